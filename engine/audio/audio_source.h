// Sound sources and the listener. A source plays its clip (looping or once) and one-shots; the global
// listener volume scales everything that is heard. Backends: OpenAL, or a null backend for headless runs
// that keeps the same state (is playing, positions) so tests can read it.
#pragma once

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"

namespace sky {

template <class T> class ClassBuilder;

class AudioSource : public Component {
public:
    AudioClipRef clip;
    float volume = 1.0f;
    float pitch = 1.0f;
    bool loop = false;
    bool playOnAwake = false;
    bool spatial = false;  // 3D position relative to the listener

    void play();
    void stop();
    void playOneShot(const AudioClipRef& clip, float volumeScale = 1.0f);
    bool isPlaying() const;
    void setVolume(float v) { volume = v; }
    void setPitch(float p) { pitch = p; }

    static void reflect(ClassBuilder<AudioSource>& b);
    void* voice = nullptr;  // backend state
};

class AudioListener : public Component {
public:
    // Volume of everything heard, 0..1 (the engine's global listener volume).
    static float globalVolume();
    static void setGlobalVolume(float v);

    static void reflect(ClassBuilder<AudioListener>& b);
};

}  // namespace sky
