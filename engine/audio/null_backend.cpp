// The null backend: no sound, same state. A voice remembers when it started and how fast it plays, so
// "is playing" and the time left follow the clip length on the engine's unscaled clock.
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/audio/audio_backend.h"

namespace sky {

namespace {

struct NullVoice : Voice {
    using Voice::Voice;
    AudioClipRef clip;
    bool playing = false;
    bool loop = false;
    float pitch = 1;
    double head = 0;      // seconds of clip played
    // Clock reading up to which head and the shots' time left are settled; advance() moves it
    // forward.
    double lastTime = 0;
    struct Shot { double left; };  // seconds of clip time left
    std::vector<Shot> shots;
};

class NullBackend final : public AudioBackend {
public:
    explicit NullBackend(AudioClock clock) : clock_(std::move(clock)) {}
    const char* name() const override { return "null"; }
    bool real() const override { return false; }

    Voice* createVoice() override {
        voices_.push_back(std::make_unique<NullVoice>(this));
        auto* v = voices_.back().get();
        // Starting from the current time keeps the first advance() from counting clock time that
        // passed before the voice existed.
        v->lastTime = clock_ ? clock_() : 0.0;
        return v;
    }
    void destroyVoice(Voice* v) override {
        // The backend owns its voices, so this frees the voice; a pointer it doesn't hold erases
        // nothing.
        std::erase_if(voices_, [v](const std::unique_ptr<NullVoice>& p) { return p.get() == v; });
    }

    void play(Voice& v, const AudioClipRef& clip, const VoiceParams& p) override {
        // Settle the elapsed time at the old pitch before replacing it. One-shots already running
        // carry on.
        auto& n = advance(v);
        n.clip = clip;
        n.playing = clip && clip->length() > 0;
        n.loop = p.loop;
        // The floor keeps the division in remaining() away from zero.
        n.pitch = std::max(0.01f, p.pitch);
        n.head = 0;
    }
    void stop(Voice& v) override {
        auto& n = advance(v);
        n.playing = false;
        n.head = 0;
        n.shots.clear();
    }
    bool isPlaying(Voice& v) override { return advance(v).playing; }
    void playOneShot(Voice& v, const AudioClipRef& clip, float, const VoiceParams& p) override {
        auto& n = advance(v);
        // Counted even when the clip is null or empty and no shot is stored.
        ++n.oneShotsStarted;
        if (clip && clip->length() > 0) n.shots.push_back({clip->length()});
        n.pitch = std::max(0.01f, p.pitch);
    }
    int oneShotsPlaying(Voice& v) override { return int(advance(v).shots.size()); }
    void setParams(Voice& v, const VoiceParams& p) override {
        auto& n = advance(v);
        n.loop = p.loop;
        n.pitch = std::max(0.01f, p.pitch);
    }
    float remaining(Voice& v) override {
        auto& n = advance(v);
        if (!n.playing || !n.clip) return 0;
        double len = n.clip->length();
        // Only the non-looping branch is divided by pitch: a 10 s clip at head 4 and pitch 2 has 3
        // s left, but 10 when looping.
        return float(n.loop ? len : std::max(0.0, len - n.head) / n.pitch);
    }
    void setListener(float gain, Vec3, Vec3, Vec3) override { gain_ = gain; }
    float listenerGain() const override { return gain_; }

private:
    // State is brought up to date lazily, whenever a voice is played, changed or queried. With
    // pitch 2 and 1.5 s since the last call, 3 s of clip have played: a 2 s loop starting at head
    // 0 wraps to 1, while a non-looping one stops. Without a clock, time stays at 0 and nothing
    // progresses.
    NullVoice& advance(Voice& v) {
        auto& n = static_cast<NullVoice&>(v);
        double now = clock_ ? clock_() : 0.0;
        double played = std::max(0.0, now - n.lastTime) * n.pitch;
        n.lastTime = now;
        if (n.playing && n.clip) {
            double len = n.clip->length();
            n.head += played;
            if (n.head >= len) {
                if (n.loop && len > 0) n.head = std::fmod(n.head, len);
                else { n.playing = false; n.head = 0; }
            }
        }
        // One-shots share the voice's single pitch, so a pitch change also alters how fast running
        // shots end.
        for (auto& s : n.shots) s.left -= played;
        std::erase_if(n.shots, [](const NullVoice::Shot& s) { return s.left <= 0; });
        return n;
    }
    AudioClock clock_;
    float gain_ = 1.0f;
    std::vector<std::unique_ptr<NullVoice>> voices_;
};

}  // namespace

std::unique_ptr<AudioBackend> makeNullBackend(AudioClock clock) {
    return std::make_unique<NullBackend>(std::move(clock));
}

}  // namespace sky
