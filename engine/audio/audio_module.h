// The audio module: owns the backend (OpenAL on a real device; the null backend headless or when no
// device opens), gives playing sources their voices, and once a frame (late update, after the cameras
// moved) pushes source volumes, pitches and positions and places the listener at the enabled
// AudioListener. installAudio also puts the synthesised clips into the asset registry. Main thread only.
#pragma once

#include <memory>
#include <vector>

#include "engine/audio/audio_backend.h"
#include "engine/core/engine.h"

namespace sky {

class AudioSource;

struct AudioOptions {
    enum class Backend { Auto, OpenAL, Null };
    // Auto: null when the engine is headless, else OpenAL with the null backend as the fallback.
    Backend backend = Backend::Auto;
    bool synthesiseClips = true;  // put "sounds/<name>" clips into the asset registry
    // Keep OpenAL's "AL lib: (EE) ..." and alsa-lib's "ALSA lib ..." lines off the terminal; a missing
    // device is still logged once by the module.
    bool quietDrivers = false;
};

class AudioModule final : public EngineModule {
public:
    explicit AudioModule(std::unique_ptr<AudioBackend> backend);
    ~AudioModule() override;
    const char* name() const override { return "audio"; }

    AudioBackend& backend() { return *backend_; }
    // The installed module of the current engine, or nullptr.
    static AudioModule* current();

    void lateUpdate() override;
    // Listener gain and pose from the global volume and the enabled AudioListener (part of lateUpdate).
    void placeListener();

    // Sources with a voice from this backend (they leave on disable).
    void track(AudioSource& s);
    void untrack(AudioSource& s);
    // The gain the listener gets this frame: the global volume, or 0 while every listener in the scene
    // is switched off (pause).
    float listenerGainNow() const;

private:
    std::unique_ptr<AudioBackend> backend_;
    std::vector<Ref<AudioSource>> sources_;
};

// The backend sources use: the installed module's, or a process-wide null backend when none is installed.
AudioBackend& audioBackend();

void installAudio(Engine& engine);
void installAudio(Engine& engine, const AudioOptions& options);

}  // namespace sky
