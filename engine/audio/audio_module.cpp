#include "engine/audio/audio_module.h"

#include <algorithm>

#include "engine/audio/audio_source.h"
#include "engine/audio/synth.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/io/assets.h"

namespace sky {

namespace {
// The module installed in an engine, so sources of that engine find their backend.
struct InstalledAudio {
    AudioModule* module = nullptr;
};

double engineClock() {
    Engine* e = Engine::current();
    return e ? e->time().unscaledTime : 0.0;
}
}  // namespace

AudioModule::AudioModule(std::unique_ptr<AudioBackend> backend) : backend_(std::move(backend)) {
    if (Engine* e = Engine::current()) e->state<InstalledAudio>().module = this;
    backend_->setListener(AudioListener::globalVolume(), {}, {0, 0, 1}, {0, 1, 0});
}

AudioModule::~AudioModule() {
    // The backend frees every voice it made; sources still holding one must forget it.
    for (auto& r : sources_)
        if (auto* s = r.get()) s->dropVoice();
    sources_.clear();
    backend_.reset();
    // Another module may have taken the slot since, and its entry must stay.
    if (Engine* e = Engine::current(); e && e->state<InstalledAudio>().module == this) e->state<InstalledAudio>().module = nullptr;
}

AudioModule* AudioModule::current() {
    Engine* e = Engine::current();
    return e ? e->state<InstalledAudio>().module : nullptr;
}

AudioBackend& audioBackend() {
    if (AudioModule* m = AudioModule::current()) return m->backend();
    // Lives until the process ends, so sources played without a module can keep its voices.
    static std::unique_ptr<AudioBackend> fallback = makeNullBackend(engineClock);
    return *fallback;
}

void AudioModule::track(AudioSource& s) {
    Ref<AudioSource> r(&s);
    if (std::find(sources_.begin(), sources_.end(), r) == sources_.end()) sources_.push_back(r);
}

void AudioModule::untrack(AudioSource& s) {
    Ref<AudioSource> r(&s);
    std::erase(sources_, r);
}

float AudioModule::listenerGainNow() const {
    // Nothing is heard while the window is in the background (another window, minimised, the phone's
    // other app); the volume is back as it was once the focus returns.
    if (Engine* e = Engine::current(); e && !e->input().focused()) return 0.0f;
    bool anyOn = false, anySwitchedOff = false;
    for (auto& r : AudioListener::all()) {
        AudioListener* l = r.get();
        if (!l || !l->hasOwner() || !l->object().live() || !l->object().activeInHierarchy()) continue;
        if (l->enabled()) anyOn = true;
        else anySwitchedOff = true;
    }
    // A scene with no listener at all still hears (at the origin); switching its listener off mutes it.
    return (!anyOn && anySwitchedOff) ? 0.0f : AudioListener::globalVolume();
}

void AudioModule::placeListener() {
    Vec3 pos{}, fwd{0, 0, 1}, up{0, 1, 0};
    for (auto& r : AudioListener::all()) {
        AudioListener* l = r.get();
        // The first active listener wins; with none, the pose stays at the origin facing +z.
        if (l && l->hasOwner() && l->isActiveAndEnabled()) {
            Transform& t = l->transform();
            pos = t.position();
            fwd = t.forward();
            up = t.up();
            break;
        }
    }
    backend_->setListener(listenerGainNow(), pos, fwd, up);
}

void AudioModule::lateUpdate() {
    placeListener();
    // Must come before the loop below, which dereferences every entry without a check.
    std::erase_if(sources_, [](const Ref<AudioSource>& r) { return !r.alive(); });
    for (auto& r : sources_) r->pushParams();
    backend_->update();
}

void installAudio(Engine& engine) { installAudio(engine, AudioOptions{}); }

void installAudio(Engine& engine, const AudioOptions& options) {
    if (engine.module<AudioModule>()) return;
    std::unique_ptr<AudioBackend> backend;
    // Asking for OpenAL outright tries the device even when the engine is headless; Auto does not.
    bool wantReal = options.backend == AudioOptions::Backend::OpenAL ||
                    (options.backend == AudioOptions::Backend::Auto && !engine.config().headless);
    if (wantReal) {
        std::string why;
        backend = makeOpenALBackend(why, options.quietDrivers);
        if (!backend) engine.log().warn("Audio: " + why + "; sounds are kept silent (null backend)");
    }
    if (!backend) backend = makeNullBackend(engineClock);
    // Added before the clips are handled, because the check below asks the installed module for
    // its backend.
    engine.addModule(std::make_unique<AudioModule>(std::move(backend)));
    engine.scenarioHooks().listenerVolume = [] { return AudioListener::globalVolume(); };
    if (options.synthesiseClips) {
        putSynthesisedClips(engine.assets());
        // Only a device that is heard needs samples: made ahead on a worker, never on the main thread.
        if (engine.module<AudioModule>()->backend().real()) prepareSynthesisedClips();
    }
}

}  // namespace sky
