// Audio on both backends: real OpenAL (OpenAL Soft's null output, so no sound hardware is needed) and
// the null backend. Source state (play, stop, loop, one-shots, deactivation), the global listener volume
// and a switched-off listener; clip ends on the null backend's clock; the synthesised clips and their
// asset names; a source set up from a scene file.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <future>

#include "engine/audio/audio_module.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/synth.h"
#include "engine/io/assets.h"
#include "../tween/sim_world.h"

using namespace simtest;
using sky::AudioListener;
using sky::AudioOptions;
using sky::AudioSource;

namespace {

// Before any device is opened: OpenAL Soft's null driver mixes into nothing.
const bool kNullDriver = (setenv("ALSOFT_DRIVERS", "null", 0), true);

sky::AudioClipRef toneClip(float seconds) {
    auto c = std::make_shared<sky::AudioClip>();
    c->name = "tone";
    c->sampleRate = 22050;
    c->samples.resize(size_t(seconds * c->sampleRate));
    for (size_t i = 0; i < c->samples.size(); ++i) c->samples[i] = int16_t(8000 * std::sin(0.05 * double(i)));
    return c;
}

struct AudioWorld : World {
    explicit AudioWorld(AudioOptions::Backend b = AudioOptions::Backend::Null) {
        sky::registerAudioComponents();
        AudioOptions o;
        o.backend = b;
        sky::installAudio(*engine, o);
        AudioListener::setGlobalVolume(1.0f);
    }
    ~AudioWorld() { AudioListener::setGlobalVolume(1.0f); }
    sky::AudioBackend& backend() { return engine->module<sky::AudioModule>()->backend(); }
    AudioSource* source(float clipSeconds = 2.0f) {
        auto* s = scene->create("Speaker")->addComponent<AudioSource>();
        s->clip = toneClip(clipSeconds);
        return s;
    }
};

class AudioBackends : public ::testing::TestWithParam<AudioOptions::Backend> {
protected:
    void SetUp() override {
        w = std::make_unique<AudioWorld>(GetParam());
        if (GetParam() == AudioOptions::Backend::OpenAL && !w->backend().real())
            GTEST_SKIP() << "no OpenAL device here (even the null driver failed to open)";
    }
    std::unique_ptr<AudioWorld> w;
};

TEST_P(AudioBackends, SourceStatePlayStopLoopOneShots) {
    AudioSource* s = w->source(2.0f);
    EXPECT_FALSE(s->isPlaying());
    s->play();
    EXPECT_TRUE(s->isPlaying());
    EXPECT_GT(s->remainingTime(), 1.5f);
    EXPECT_LE(s->remainingTime(), 2.0f);
    s->stop();
    EXPECT_FALSE(s->isPlaying());

    s->loop = true;
    s->play();
    w->frames(3);
    EXPECT_TRUE(s->isPlaying());

    s->playOneShot(toneClip(1.0f), 0.5f);
    s->playOneShot(toneClip(1.0f));
    EXPECT_EQ(s->oneShotCount(), 2);
    EXPECT_EQ(s->oneShotsPlaying(), 2);
    s->stop();  // the clip and its one-shots
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(s->oneShotsPlaying(), 0);

    s->play();
    s->object().setActive(false);  // deactivated objects fall silent
    EXPECT_FALSE(s->isPlaying());
    s->play();  // and can't play until active again
    EXPECT_FALSE(s->isPlaying());
    EXPECT_TRUE(w->logged("AudioSource on '/Speaker' can't play while it is disabled or its object inactive"));
    s->object().setActive(true);
    s->play();
    EXPECT_TRUE(s->isPlaying());
}

TEST_P(AudioBackends, GlobalListenerVolumeAndASwitchedOffListener) {
    AudioListener::setGlobalVolume(0.25f);
    EXPECT_FLOAT_EQ(w->backend().listenerGain(), 0.25f);  // at once, not only next frame
    AudioListener::setGlobalVolume(3.0f);
    EXPECT_FLOAT_EQ(AudioListener::globalVolume(), 1.0f);
    AudioListener::setGlobalVolume(0.5f);

    auto* cam = w->scene->create("Camera");
    auto* listener = cam->addComponent<AudioListener>();
    w->frames(1);
    EXPECT_FLOAT_EQ(w->backend().listenerGain(), 0.5f);
    listener->setEnabled(false);  // paused: nothing is heard
    w->frames(1);
    EXPECT_FLOAT_EQ(w->backend().listenerGain(), 0.0f);
    listener->setEnabled(true);
    w->frames(1);
    EXPECT_FLOAT_EQ(w->backend().listenerGain(), 0.5f);
    cam->setActive(false);  // a listener on an inactive camera doesn't mute the scene
    w->frames(1);
    EXPECT_FLOAT_EQ(w->backend().listenerGain(), 0.5f);
    w->engine->input().queueFocus(false);  // the window in the background: nothing is heard ...
    w->frames(1);
    EXPECT_FLOAT_EQ(w->backend().listenerGain(), 0.0f);
    EXPECT_FLOAT_EQ(AudioListener::globalVolume(), 0.5f);
    w->engine->input().queueFocus(true);  // ... until it comes back, at the volume it had
    w->frames(1);
    EXPECT_FLOAT_EQ(w->backend().listenerGain(), 0.5f);
}

TEST_P(AudioBackends, SpatialSourcesAndPitchUpdatesRunEveryFrame) {
    auto* cam = w->scene->create("Camera");
    cam->addComponent<AudioListener>();
    AudioSource* s = w->source(2.0f);
    s->spatial = true;
    s->loop = true;
    s->play();
    for (int i = 0; i < 10; ++i) {
        s->transform().setPosition({float(i), 0, 5});
        s->pitch = 0.8f + 0.1f * float(i);
        s->volume = 1.0f - 0.05f * float(i);
        w->frames(1);
    }
    EXPECT_TRUE(s->isPlaying());
}

// A clip whose samples a worker makes: it plays from the moment it is asked for, is heard once made,
// and the null backend never asks for its samples.
TEST_P(AudioBackends, ClipMadeLaterPlaysOnceMadeAndNotAtAllWithoutADevice) {
    struct Gate {  // holds the worker until opened; opened at the latest when the test ends
        std::promise<void> p;
        std::shared_future<void> f = p.get_future().share();
        bool opened = false;
        void open() {
            if (!opened) p.set_value();
            opened = true;
        }
        ~Gate() { open(); }
    };
    auto gate = std::make_shared<Gate>();
    auto made = std::make_shared<std::atomic<int>>(0);
    auto clip = std::make_shared<sky::AudioClip>();
    clip->sampleRate = 22050;
    clip->frames = 22050;
    clip->job = std::make_shared<sky::ClipJob>([f = gate->f, made] {
        f.wait();
        ++*made;
        std::vector<int16_t> pcm(22050);
        for (size_t i = 0; i < pcm.size(); ++i) pcm[i] = int16_t(8000 * std::sin(0.05 * double(i)));
        return pcm;
    });
    AudioSource* s = w->source();
    s->clip = clip;
    s->loop = true;
    s->play();
    s->playOneShot(clip);
    w->frames(3);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_FLOAT_EQ(s->remainingTime(), 1.0f);
    EXPECT_EQ(s->oneShotsPlaying(), 1);
    if (!w->backend().real()) {
        EXPECT_FALSE(clip->ready());
        EXPECT_EQ(*made, 0);
        return;
    }
    gate->open();
    clip->pcm();  // waits for the worker
    EXPECT_EQ(*made, 1);
    w->frames(1);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_EQ(s->oneShotsPlaying(), 1);
    s->stop();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(s->oneShotsPlaying(), 0);
}

INSTANTIATE_TEST_SUITE_P(Backends, AudioBackends,
                         ::testing::Values(AudioOptions::Backend::Null, AudioOptions::Backend::OpenAL),
                         [](const auto& info) { return info.param == AudioOptions::Backend::Null ? "Null" : "OpenAL"; });

TEST(NullAudio, ClipsEndByTheirLengthAndPitch) {
    AudioWorld w;
    AudioSource* once = w.source(0.5f);
    AudioSource* fast = w.source(0.5f);
    AudioSource* looped = w.source(0.5f);
    fast->pitch = 2.0f;
    looped->loop = true;
    for (auto* s : {once, fast, looped}) s->play();
    once->playOneShot(toneClip(0.25f));
    w.frames(6);  // 0.1 s
    EXPECT_NEAR(once->remainingTime(), 0.4f, 1e-3f);
    EXPECT_NEAR(fast->remainingTime(), 0.15f, 1e-3f);
    w.frames(15);  // 0.35 s: the fast one and the one-shot are over
    EXPECT_FALSE(fast->isPlaying());
    EXPECT_EQ(once->oneShotsPlaying(), 0);
    EXPECT_TRUE(once->isPlaying());
    w.frames(12);  // 0.55 s
    EXPECT_FALSE(once->isPlaying());
    w.frames(120);
    EXPECT_TRUE(looped->isPlaying());
}

TEST(NullAudio, SoundIgnoresTheTimeScale) {
    AudioWorld w;
    AudioSource* s = w.source(0.5f);
    s->play();
    w.engine->time().timeScale = 0;
    w.frames(40);
    EXPECT_FALSE(s->isPlaying());
}

TEST(NullAudio, HeadlessEnginesGetTheNullBackendAndSourcesWorkWithoutAModule) {
    {
        World headless(true);
        sky::installAudio(*headless.engine);
        EXPECT_STREQ(headless.engine->module<sky::AudioModule>()->backend().name(), "null");
    }
    World bare;
    sky::registerAudioComponents();
    auto* s = bare.scene->create("S")->addComponent<AudioSource>();
    s->clip = toneClip(1.0f);
    s->play();
    EXPECT_TRUE(s->isPlaying());
    s->object().setActive(false);
    EXPECT_FALSE(s->isPlaying());
}

TEST(Synth, EveryGameSoundIsMadeAudibleAndNamedAsAnAsset) {
    AudioWorld w;
    for (const char* name : {"engine", "coin", "checkpoint", "yay", "clapping", "click", "nitro", "splash",
                                "music", "helicopter", "buy", "error"}) {
        SCOPED_TRACE(name);
        auto clip = w.engine->assets().get<sky::AudioClip>(std::string("sounds/") + name);
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip, sky::synthesise(name));  // made once, shared
        EXPECT_GT(clip->length(), 0.03f);
        EXPECT_LT(clip->length(), 10.0f);
        int peak = 0;
        double energy = 0;
        const auto& samples = clip->pcm();  // made here when no device asked for them yet
        for (int16_t v : samples) {
            peak = std::max(peak, std::abs(int(v)));
            energy += double(v) * v;
        }
        EXPECT_GT(peak, 0.4 * 32767);
        EXPECT_LT(peak, 32767);  // normalised below full scale: no hard clipping
        EXPECT_GT(std::sqrt(energy / double(samples.size())), 0.03 * 32767);
        EXPECT_FLOAT_EQ(float(samples.size()) / float(clip->sampleRate), clip->length());  // known beforehand
    }
    std::string err;
    EXPECT_EQ(w.engine->assets().get<sky::AudioClip>("sounds/kazoo", &err), nullptr);
    EXPECT_NE(err.find("no sound named 'sounds/kazoo'"), std::string::npos) << err;
}

TEST(Synth, LoopsJoinWithoutAClick) {
    for (const char* name : {"engine", "music", "helicopter"}) {
        SCOPED_TRACE(name);
        auto clip = sky::synthesise(name);
        const auto& s = clip->pcm();
        // The step from the last sample back to the first is no bigger than the clip's usual steps.
        double maxStep = 0;
        for (size_t i = 1; i < s.size(); ++i) maxStep = std::max(maxStep, std::fabs(double(s[i]) - s[i - 1]));
        EXPECT_LE(std::fabs(double(s.front()) - s.back()), maxStep);
    }
}

TEST(AudioFile, SourceWithASynthesisedClipFromASceneFile) {
    AudioWorld w;
    std::string err = w.loadScene(R"({"objects": [
        {"name": "Camera", "components": [{"class": "AudioListener"}]},
        {"name": "Car", "components": [{"class": "AudioSource", "clip": "asset:sounds/engine", "loop": true,
                                        "playOnAwake": true, "volume": 0.6, "pitch": 1.2, "spatial": true}]}
    ]})");
    ASSERT_EQ(err, "");
    auto* s = w.find("/Car")->getComponent<AudioSource>();
    EXPECT_EQ(s->clip, sky::synthesise("engine"));
    w.frames(2);
    EXPECT_TRUE(s->isPlaying());
    std::string callErr;
    ASSERT_TRUE(sky::Registry::call(*s, "playOneShot", sky::Arg::ofString("sounds/coin"), callErr)) << callErr;
    EXPECT_EQ(s->oneShotCount(), 1);
    ASSERT_TRUE(sky::Registry::call(*s, "stop", {}, callErr)) << callErr;
    EXPECT_FALSE(s->isPlaying());
}

}  // namespace
