// Sound sources and the listener. A source plays its clip (looping or once) and one-shots; the global
// listener volume scales everything that is heard. Backends: OpenAL, or a null backend for headless runs
// that keeps the same state (is playing, time left, one-shots) so tests can read it. A source can only
// play while it is enabled and its object active; deactivation stops it. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/io/fields.h"

namespace sky {

template <class T> class ClassBuilder;
struct VoiceParams;

class AudioSource : public Component {
public:
    #define AUDIO_SOURCE_FIELDS(F)                                                         \
        F(AudioClipRef, clip)                                                              \
        F(float, volume, 1.0f)                                                             \
        F(float, pitch, 1.0f)                                                              \
        F(bool, loop, false)                                                               \
        F(bool, playOnAwake, false) /* plays `clip` whenever the source becomes enabled */ \
        F(bool, spatial, false) /* 3D position relative to the listener */                 \
        F(float, minDistance, 5.0f) /* spatial: full volume up to here, then fading */     \
        F(float, maxDistance, 200.0f)
    SKY_FIELDS(AUDIO_SOURCE_FIELDS)

    void play();
    void stop();                // the clip and every one-shot of this source
    void playOneShot(const AudioClipRef& clip, float volumeScale = 1.0f);
    // One-shot of a named clip asset ("sounds/coin"): the form scene bindings can call.
    void playOneShotNamed(const std::string& assetName);
    bool isPlaying() const;
    float remainingTime() const;     // seconds left of the clip (its length when looping)
    int oneShotCount() const { return oneShots_; }  // one-shots started since creation
    int oneShotsPlaying() const;
    void setVolume(float v) { volume = v; }
    void setPitch(float p) { pitch = p; }

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;
    static void reflect(ClassBuilder<AudioSource>& b);
    void* voice = nullptr;  // backend state: the backend's Voice while the source has one

    // Engine internals (the audio module) --------------------------------------------------------
    VoiceParams params() const;
    void pushParams();
    void dropVoice() { voice = nullptr; }  // the backend that owned it is gone

private:
    bool canPlay(const char* what);
    void releaseVoice();
    int oneShots_ = 0;
};

class AudioListener : public Component {
public:
    // Volume of everything heard, 0..1: the current engine's global listener volume (1 in a new engine).
    static float globalVolume();
    static void setGlobalVolume(float v);

    // Listeners created in the current engine's running scenes (the audio module picks the one that hears).
    static const std::vector<Ref<AudioListener>>& all();

    void awake() override;
    void onDestroy() override;
    static void reflect(ClassBuilder<AudioListener>& b);
};

// Registers AudioSource and AudioListener (idempotent).
void registerAudioComponents();

}  // namespace sky
