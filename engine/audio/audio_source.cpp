/*
 * Plays a main clip and one-shots through a backend voice, made on the first play and kept until
 * the source is disabled or destroyed. Once made, the voice is driven through the backend that
 * owns it, whichever module is installed by then; without one, the queries answer as silent. The
 * audio module tracks a source only if its own backend made the voice, and then pushes params()
 * every frame. The listener volume and the list of listeners live in engine state.
 */
#include "engine/audio/audio_source.h"

#include <algorithm>

#include "engine/audio/audio_backend.h"
#include "engine/audio/audio_module.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/io/assets.h"
#include "engine/io/field_types.h"
#include "engine/io/registry.h"

namespace sky {

namespace {
// The engine's listener volume and the listeners of its running scenes.
struct ListenerState {
    float volume = 1.0f;
    std::vector<Ref<AudioListener>> listeners;
};

ListenerState& listenerState() { return engine().state<ListenerState>(); }

// The cast is unchecked, so `voice` may hold only null or what createVoice() returned.
Voice* voiceOf(const AudioSource& s) { return static_cast<Voice*>(s.voice); }
}  // namespace

// AudioSource -----------------------------------------------------------------------------------------

VoiceParams AudioSource::params() const {
    VoiceParams p;
    p.gain = std::max(0.0f, volume);
    p.pitch = pitch;
    p.loop = loop;
    p.spatial = spatial;
    p.minDistance = minDistance;
    p.maxDistance = maxDistance;
    // Sources that are not spatial leave the position at its default of zero.
    if (spatial && hasOwner()) p.position = transform().position();
    return p;
}

void AudioSource::pushParams() {
    if (Voice* v = voiceOf(*this)) v->owner->setParams(*v, params());
}

// Refusing here keeps a disabled source from taking a voice that would then stay with it after
// onDisable() has passed.
bool AudioSource::canPlay(const char* what) {
    if (isActiveAndEnabled()) return true;
    logWarn(std::string("AudioSource on '") + (hasOwner() ? object().path() : std::string("?")) + "' can't " + what +
            " while it is disabled or its object inactive; enable it first");
    return false;
}

void AudioSource::play() {
    if (!canPlay("play")) return;
    if (!voice) {
        AudioBackend& b = audioBackend();
        voice = b.createVoice();
        // A voice from the fallback backend is not tracked, so no module pushes its parameters
        // each frame; it gets them with each play call.
        if (auto* m = AudioModule::current(); m && &m->backend() == &b) m->track(*this);
    }
    Voice* v = voiceOf(*this);
    v->owner->play(*v, clip, params());
}

void AudioSource::stop() {
    if (Voice* v = voiceOf(*this)) v->owner->stop(*v);
}

void AudioSource::playOneShot(const AudioClipRef& c, float volumeScale) {
    if (!canPlay("play a one-shot")) return;
    // Counts accepted requests, before the backend has looked at the clip.
    ++oneShots_;
    if (!voice) {
        AudioBackend& b = audioBackend();
        voice = b.createVoice();
        if (auto* m = AudioModule::current(); m && &m->backend() == &b) m->track(*this);
    }
    Voice* v = voiceOf(*this);
    v->owner->playOneShot(*v, c, volumeScale, params());
}

void AudioSource::playOneShotNamed(const std::string& assetName) {
    std::string err;
    auto c = engine().assets().get<AudioClip>(assetName, &err);
    // The lookup comes before the enabled check in playOneShot(), so a wrong name is logged even
    // while the source is disabled.
    if (!c) {
        logError("AudioSource on '" + object().path() + "': no sound '" + assetName + "' (" + err + ")");
        return;
    }
    playOneShot(c);
}

bool AudioSource::isPlaying() const {
    Voice* v = voiceOf(*this);
    return v && v->owner->isPlaying(*v);
}

float AudioSource::remainingTime() const {
    Voice* v = voiceOf(*this);
    return v ? v->owner->remaining(*v) : 0.0f;
}

int AudioSource::oneShotsPlaying() const {
    Voice* v = voiceOf(*this);
    return v ? v->owner->oneShotsPlaying(*v) : 0;
}

void AudioSource::releaseVoice() {
    Voice* v = voiceOf(*this);
    if (!v) return;
    // Only the module whose backend made the voice can be tracking this source. Leaving its list
    // comes before destroyVoice(), while v->owner can still be read.
    if (auto* m = AudioModule::current(); m && &m->backend() == v->owner) m->untrack(*this);
    v->owner->destroyVoice(v);
    // Null makes the second release, from onDestroy() after onDisable(), do nothing and lets a
    // later play() make a new voice.
    voice = nullptr;
}

void AudioSource::onEnable() {
    if (playOnAwake && clip) play();
}

void AudioSource::onDisable() { releaseVoice(); }

void AudioSource::onDestroy() { releaseVoice(); }

void AudioSource::reflect(ClassBuilder<AudioSource>& b) {
    SKY_REFLECT_FIELDS(b, AUDIO_SOURCE_FIELDS);
    // Callers of the playOneShot op pass an asset name, not a clip reference.
    b.op("play", &AudioSource::play)
        .op("stop", &AudioSource::stop)
        .op("playOneShot", &AudioSource::playOneShotNamed)
        .op("setVolume", &AudioSource::setVolume)
        .op("setPitch", &AudioSource::setPitch);
}

// AudioListener ---------------------------------------------------------------------------------------

float AudioListener::globalVolume() { return listenerState().volume; }

void AudioListener::setGlobalVolume(float v) {
    listenerState().volume = clamp(v, 0.0f, 1.0f);
    if (auto* m = AudioModule::current()) m->placeListener();  // heard at once, not from the next frame
}

// Dead references are purged on each call. The result is the shared list itself, so a listener
// that wakes or is destroyed during a caller's loop changes it under that loop.
const std::vector<Ref<AudioListener>>& AudioListener::all() {
    auto& listeners = listenerState().listeners;
    std::erase_if(listeners, [](const Ref<AudioListener>& r) { return !r.alive(); });
    return listeners;
}

// Listed from awake, not from enable: listenerGainNow() must see switched-off listeners to tell a
// muted scene from one with no listener at all.
void AudioListener::awake() { listenerState().listeners.push_back(Ref<AudioListener>(this)); }

void AudioListener::onDestroy() { std::erase(listenerState().listeners, Ref<AudioListener>(this)); }

void AudioListener::reflect(ClassBuilder<AudioListener>& b) {}

void registerAudioComponents() {
    Registry::get().add<AudioSource>("AudioSource");
    Registry::get().add<AudioListener>("AudioListener");
}

}  // namespace sky
