// What an audio output must do for the sources: voices (one per playing AudioSource: a main clip plus
// one-shots mixed on top), their parameters, and the listener. Two implementations: OpenAL (a real
// device) and a null backend that keeps the same state from a clock. A Voice belongs to the backend that
// made it and is owned by it (destroyVoice, or the backend's end); an AudioSource holds one while enabled.
// Main thread only.
#pragma once

#include <functional>
#include <memory>

#include "engine/audio/audio_clip.h"
#include "engine/core/math.h"

namespace sky {

class AudioBackend;

struct VoiceParams {
    float gain = 1.0f;
    float pitch = 1.0f;
    bool loop = false;
    bool spatial = false;    // positioned relative to the listener; otherwise heard as is
    Vec3 position{};
    float minDistance = 5.0f;    // full volume inside this distance
    float maxDistance = 200.0f;  // no further fading beyond it
};

struct Voice {
    explicit Voice(AudioBackend* b) : owner(b) {}
    virtual ~Voice() = default;
    AudioBackend* owner;
    int oneShotsStarted = 0;
};

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual const char* name() const = 0;
    virtual bool real() const = 0;  // sound reaches a device

    virtual Voice* createVoice() = 0;
    virtual void destroyVoice(Voice* v) = 0;  // stops it first
    // Plays `clip` as the voice's main sound from its start (replacing what it played).
    virtual void play(Voice& v, const AudioClipRef& clip, const VoiceParams& p) = 0;
    virtual void stop(Voice& v) = 0;  // the main sound and every one-shot
    virtual bool isPlaying(Voice& v) = 0;
    virtual void playOneShot(Voice& v, const AudioClipRef& clip, float volumeScale, const VoiceParams& p) = 0;
    virtual int oneShotsPlaying(Voice& v) = 0;
    virtual void setParams(Voice& v, const VoiceParams& p) = 0;
    // Seconds left of the main sound (0 when stopped; a looping one reports its clip length).
    virtual float remaining(Voice& v) = 0;

    virtual void setListener(float gain, Vec3 position, Vec3 forward, Vec3 up) = 0;
    virtual float listenerGain() const = 0;
    // Once a frame: frees finished one-shots.
    virtual void update() {}
};

// Clock in seconds for the null backend (unscaled engine time: sound ignores the time scale).
using AudioClock = std::function<double()>;
std::unique_ptr<AudioBackend> makeNullBackend(AudioClock clock);
// nullptr when no device can be opened (`why` says why). `quietDrivers` keeps OpenAL's and alsa-lib's
// own messages off the terminal (the caller logs the outcome itself).
std::unique_ptr<AudioBackend> makeOpenALBackend(std::string& why, bool quietDrivers = false);

}  // namespace sky
