// The OpenAL backend: one device and context (the system default device), one AL buffer per clip
// (kept while the backend lives: clips are shared assets), one AL source per voice plus pooled sources
// for one-shots. A clip whose samples are still being made counts as playing from the moment it is
// asked for and starts once a frame's update finds it made.
#include <AL/al.h>
#include <AL/alc.h>

#if defined(__linux__) && !defined(__ANDROID__)
#include <dlfcn.h>
#endif

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/audio_backend.h"

namespace sky {

namespace {

constexpr size_t kMaxPooledSources = 64;

// Our world has +x right, +y up, +z forward (left-handed); OpenAL's is right-handed, so z flips.
Vec3 toAL(Vec3 v) { return {v.x, v.y, -v.z}; }

struct ALVoice : Voice {
    using Voice::Voice;
    ALuint source = 0;
    AudioClipRef clip;
    float pitch = 1;
    std::vector<ALuint> shots;
    // Sounds asked for before their clip was made.
    bool waiting = false;  // the main clip
    VoiceParams params;    // the main clip's latest parameters
    struct Shot {
        AudioClipRef clip;
        VoiceParams params;
    };
    std::vector<Shot> waitingShots;
};

class OpenALBackend final : public AudioBackend {
public:
    OpenALBackend(ALCdevice* dev, ALCcontext* ctx) : device_(dev), context_(ctx) {
        alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    }
    ~OpenALBackend() override {
        alcMakeContextCurrent(context_);
        for (auto& v : voices_) release(*v);
        voices_.clear();
        if (!pool_.empty()) alDeleteSources(ALsizei(pool_.size()), pool_.data());
        for (auto& [clip, entry] : buffers_) alDeleteBuffers(1, &entry.buffer);
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(context_);
        alcCloseDevice(device_);
    }

    const char* name() const override { return "openal"; }
    bool real() const override { return true; }

    Voice* createVoice() override {
        auto v = std::make_unique<ALVoice>(this);
        v->source = takeSource();
        voices_.push_back(std::move(v));
        return voices_.back().get();
    }
    void destroyVoice(Voice* v) override {
        auto it = std::find_if(voices_.begin(), voices_.end(), [v](auto& p) { return p.get() == v; });
        if (it == voices_.end()) return;
        release(**it);
        voices_.erase(it);
    }

    void play(Voice& v, const AudioClipRef& clip, const VoiceParams& p) override {
        auto& a = static_cast<ALVoice&>(v);
        if (!a.source) return;
        alSourceStop(a.source);
        alSourcei(a.source, AL_BUFFER, 0);
        a.clip = clip;
        a.params = p;
        a.waiting = clip && !clip->ready();
        if (a.waiting) {
            clip->prepare();
            return;
        }
        ALuint buf = bufferFor(clip);
        if (!buf) return;
        alSourcei(a.source, AL_BUFFER, ALint(buf));
        setParams(v, p);
        alSourcePlay(a.source);
    }
    void stop(Voice& v) override {
        auto& a = static_cast<ALVoice&>(v);
        if (a.source) alSourceStop(a.source);
        for (ALuint s : a.shots) giveBack(s);
        a.shots.clear();
        a.waiting = false;
        a.waitingShots.clear();
    }
    bool isPlaying(Voice& v) override {
        auto& a = static_cast<ALVoice&>(v);
        return a.source && (a.waiting || state(a.source) == AL_PLAYING);
    }
    void playOneShot(Voice& v, const AudioClipRef& clip, float volumeScale, const VoiceParams& p) override {
        auto& a = static_cast<ALVoice&>(v);
        ++a.oneShotsStarted;
        VoiceParams q = p;
        q.loop = false;
        q.gain = p.gain * volumeScale;
        if (clip && !clip->ready()) {
            clip->prepare();
            a.waitingShots.push_back({clip, q});
            return;
        }
        startShot(a, clip, q);
    }
    void startShot(ALVoice& a, const AudioClipRef& clip, const VoiceParams& q) {
        ALuint buf = bufferFor(clip);
        if (!buf) return;
        ALuint s = takeSource();
        if (!s) return;
        applyParams(s, q);
        alSourcei(s, AL_BUFFER, ALint(buf));
        alSourcePlay(s);
        a.shots.push_back(s);
    }
    int oneShotsPlaying(Voice& v) override {
        auto& a = static_cast<ALVoice&>(v);
        reap(a);
        return int(a.shots.size() + a.waitingShots.size());
    }
    void setParams(Voice& v, const VoiceParams& p) override {
        auto& a = static_cast<ALVoice&>(v);
        a.pitch = p.pitch;
        a.params = p;
        for (auto& w : a.waitingShots) {
            float gain = w.params.gain;
            w.params = p;
            w.params.loop = false;
            w.params.gain = gain;
        }
        if (a.source) applyParams(a.source, p);
        for (ALuint s : a.shots) {
            // One-shots follow the source's position and pitch; their own gain was set when they started.
            VoiceParams q = p;
            q.loop = false;
            applyParams(s, q, false);
        }
    }
    float remaining(Voice& v) override {
        auto& a = static_cast<ALVoice&>(v);
        if (!isPlaying(v) || !a.clip) return 0;
        if (a.waiting) return a.params.loop ? a.clip->length() : a.clip->length() / std::max(0.01f, a.pitch);
        ALint looping = 0;
        alGetSourcei(a.source, AL_LOOPING, &looping);
        if (looping) return a.clip->length();
        ALfloat off = 0;
        alGetSourcef(a.source, AL_SEC_OFFSET, &off);
        return std::max(0.0f, a.clip->length() - off) / std::max(0.01f, a.pitch);
    }

    void setListener(float gain, Vec3 pos, Vec3 fwd, Vec3 up) override {
        gain_ = gain;
        alListenerf(AL_GAIN, gain);
        pos = toAL(pos), fwd = toAL(fwd), up = toAL(up);
        alListener3f(AL_POSITION, pos.x, pos.y, pos.z);
        ALfloat ori[6] = {fwd.x, fwd.y, fwd.z, up.x, up.y, up.z};
        alListenerfv(AL_ORIENTATION, ori);
    }
    float listenerGain() const override {
        ALfloat g = 0;
        alGetListenerf(AL_GAIN, &g);
        return g;
    }
    void update() override {
        for (auto& v : voices_) {
            reap(*v);
            startMade(*v);
        }
    }

private:
    struct BufferEntry {
        AudioClipRef clip;  // keeps the pointer key valid
        ALuint buffer = 0;
    };

    static ALint state(ALuint s) {
        ALint st = AL_STOPPED;
        alGetSourcei(s, AL_SOURCE_STATE, &st);
        return st;
    }

    static void applyParams(ALuint s, const VoiceParams& p, bool withGain = true) {
        if (withGain) alSourcef(s, AL_GAIN, std::max(0.0f, p.gain));
        alSourcef(s, AL_PITCH, clamp(p.pitch, 0.05f, 4.0f));
        alSourcei(s, AL_LOOPING, p.loop ? AL_TRUE : AL_FALSE);
        if (p.spatial) {
            alSourcei(s, AL_SOURCE_RELATIVE, AL_FALSE);
            Vec3 at = toAL(p.position);
            alSource3f(s, AL_POSITION, at.x, at.y, at.z);
            alSourcef(s, AL_REFERENCE_DISTANCE, std::max(0.01f, p.minDistance));
            alSourcef(s, AL_MAX_DISTANCE, std::max(p.minDistance, p.maxDistance));
            alSourcef(s, AL_ROLLOFF_FACTOR, 1.0f);
        } else {
            alSourcei(s, AL_SOURCE_RELATIVE, AL_TRUE);
            alSource3f(s, AL_POSITION, 0, 0, 0);
            alSourcef(s, AL_ROLLOFF_FACTOR, 0.0f);
        }
    }

    // Starts what waited for its clip once the clip is made.
    void startMade(ALVoice& a) {
        if (a.waiting && a.clip->ready()) {
            a.waiting = false;
            if (ALuint buf = bufferFor(a.clip)) {
                alSourcei(a.source, AL_BUFFER, ALint(buf));
                applyParams(a.source, a.params);
                alSourcePlay(a.source);
            }
        }
        std::erase_if(a.waitingShots, [&](const ALVoice::Shot& w) {
            if (!w.clip->ready()) return false;
            startShot(a, w.clip, w.params);
            return true;
        });
    }

    // The clip's AL buffer, made from its samples (which must be made already) at its first use.
    ALuint bufferFor(const AudioClipRef& clip) {
        if (!clip || clip->sampleRate <= 0) return 0;
        auto it = buffers_.find(clip.get());
        if (it != buffers_.end()) return it->second.buffer;
        const std::vector<int16_t>& pcm = clip->pcm();
        if (pcm.empty()) return 0;
        ALuint b = 0;
        alGenBuffers(1, &b);
        if (alGetError() != AL_NO_ERROR) return 0;
        alBufferData(b, AL_FORMAT_MONO16, pcm.data(), ALsizei(pcm.size() * sizeof(int16_t)), clip->sampleRate);
        if (alGetError() != AL_NO_ERROR) { alDeleteBuffers(1, &b); return 0; }
        buffers_[clip.get()] = {clip, b};
        return b;
    }

    ALuint takeSource() {
        if (!pool_.empty()) {
            ALuint s = pool_.back();
            pool_.pop_back();
            return s;
        }
        alGetError();
        ALuint s = 0;
        alGenSources(1, &s);
        return alGetError() == AL_NO_ERROR ? s : 0;  // out of sources: that sound is skipped
    }
    void giveBack(ALuint s) {
        alSourceStop(s);
        alSourcei(s, AL_BUFFER, 0);
        if (pool_.size() < kMaxPooledSources) pool_.push_back(s);
        else alDeleteSources(1, &s);
    }
    void reap(ALVoice& v) {
        std::erase_if(v.shots, [this](ALuint s) {
            if (state(s) == AL_PLAYING) return false;
            giveBack(s);
            return true;
        });
    }
    void release(ALVoice& v) {
        stop(v);
        if (v.source) giveBack(v.source);
        v.source = 0;
    }

    ALCdevice* device_;
    ALCcontext* context_;
    float gain_ = 1.0f;
    std::vector<std::unique_ptr<ALVoice>> voices_;
    std::vector<ALuint> pool_;
    std::unordered_map<const AudioClip*, BufferEntry> buffers_;
};

#if defined(__linux__) && !defined(__ANDROID__)
void ignoreAlsaMessage(const char*, int, const char*, int, const char*, ...) {}
#endif

// OpenAL Soft reads its log level when a device is first opened (an explicit ALSOFT_LOGLEVEL wins), and
// loads alsa-lib on its own; loading the same alsa-lib first lets us hand it a handler that drops its
// messages (no link to it: where it is missing there is nothing to silence).
void quietenDrivers() {
#if defined(__linux__) && !defined(__ANDROID__)
    setenv("ALSOFT_LOGLEVEL", "0", 0);
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    if (void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL)) {
        using SetHandler = int (*)(Handler);
        if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"))) set(&ignoreAlsaMessage);
        // Kept loaded: OpenAL uses this same copy, and the handler must stay in place.
    }
#endif
}

}  // namespace

std::unique_ptr<AudioBackend> makeOpenALBackend(std::string& why, bool quietDrivers) {
    if (quietDrivers) quietenDrivers();
    ALCdevice* dev = alcOpenDevice(nullptr);
    if (!dev) {
        why = "no audio device could be opened";
        return nullptr;
    }
    ALCcontext* ctx = alcCreateContext(dev, nullptr);
    if (!ctx || !alcMakeContextCurrent(ctx)) {
        if (ctx) alcDestroyContext(ctx);
        alcCloseDevice(dev);
        why = "the audio device refused a context";
        return nullptr;
    }
    return std::make_unique<OpenALBackend>(dev, ctx);
}

}  // namespace sky
