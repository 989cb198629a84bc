// The OpenAL backend on a loopback device: what is played is in the mix,
// with the mixer's groups, pitch, loops, overlaps and placement heard.
#include "platform/openal/openal_audio.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/log.h"
#include "platform/openal/clips.h"
#include "platform/render/render.h"
#include "platform/services/services.h"
#include "support/engine_fixture.h"

namespace ww {
namespace {

constexpr int kRate = OpenAlAudio::kSampleRate;
// Mean square of a mix with a sound in it is far above this; of silence, 0.
constexpr double kAudible = 1e-6;

int Frames(double seconds) {
    return int(std::lround(seconds * kRate));
}

// Mean square of one channel (0 left, 1 right) or of both (-1).
double Energy(const std::vector<float>& stereo, int channel = -1) {
    double sum = 0;
    std::size_t count = 0;
    for (std::size_t i = 0; i < stereo.size(); ++i) {
        if (channel >= 0 && int(i % 2) != channel) continue;
        sum += double(stereo[i]) * stereo[i];
        ++count;
    }
    return count ? sum / double(count) : 0;
}

VoiceSettings Effect(std::string name) {
    VoiceSettings s;
    s.clip = {std::move(name), 1};
    s.group = AudioMixer::kSfxGroup;
    return s;
}

class LoopbackTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string why;
        if (!OpenAlAudio::LoopbackAvailable(why))
            GTEST_SKIP() << "the OpenAL loopback device is not available here: " << why;
        audio = OpenAlAudio::Open(OpenAlAudio::Output::Loopback);
        ASSERT_TRUE(audio);
    }
    std::vector<float> Render(double seconds) { return audio->Render(Frames(seconds)); }
    // Seconds of mixing until the voice ends, in steps of 10 ms.
    double SecondsUntilEnd(VoiceId voice, double limit = 5) {
        double played = 0;
        while (audio->IsVoicePlaying(voice) && played < limit) {
            Render(0.01);
            played += 0.01;
        }
        return played;
    }
    std::unique_ptr<OpenAlAudio> audio;
};

TEST_F(LoopbackTest, NothingPlayedIsSilence) {
    EXPECT_EQ(Energy(Render(0.2)), 0);
}

// Every sound the game names is heard in the first moments of its play.
TEST_F(LoopbackTest, EveryNamedClipSounds) {
    for (std::string_view name : sounds::ClipNames()) {
        SCOPED_TRACE(std::string(name));
        const VoiceId voice = audio->StartVoice(Effect(std::string(name)));
        EXPECT_TRUE(audio->IsVoicePlaying(voice));
        EXPECT_GT(Energy(Render(0.3)), kAudible);
        audio->StopVoice(voice);
        EXPECT_FALSE(audio->IsVoicePlaying(voice));
        EXPECT_EQ(Energy(Render(0.05)), 0) << "a stopped voice is silent at once";
    }
}

TEST_F(LoopbackTest, AVoiceEndsWithItsSynthesisedSound) {
    const float seconds = audio->ClipSeconds("Cannon shot");
    const VoiceId voice = audio->StartVoice(Effect("Cannon shot"));
    EXPECT_NEAR(SecondsUntilEnd(voice), seconds, 0.03);
    EXPECT_EQ(Energy(Render(0.1)), 0);
}

// The effects muted at -80 dB are silent while the music plays on.
TEST_F(LoopbackTest, MutedEffectsAreSilentWhileMusicSounds) {
    ASSERT_TRUE(audio->mixer().SetFloat("sfxvolume", AudioMixer::kMinDecibels));
    VoiceSettings music = Effect("Music");
    music.group = AudioMixer::kMusicGroup;
    music.loop = true;
    const VoiceId effect = audio->StartVoice(Effect("Cannon shot"));
    EXPECT_EQ(Energy(Render(0.3)), 0) << "muted effect";
    EXPECT_TRUE(audio->IsVoicePlaying(effect)) << "muted is not stopped";
    audio->StartVoice(music);
    EXPECT_GT(Energy(Render(0.3)), kAudible) << "music";
}

// Group volumes are decibels: -20 dB is a tenth of the amplitude, a
// hundredth of the energy, whatever the group (and the master above them).
TEST_F(LoopbackTest, GroupDecibelsScaleTheAmplitude) {
    struct Case {
        std::string group, parameter;
    };
    audio->mixer().AddGroup("UI", AudioMixer::kMasterGroup, "uivolume");
    for (const Case& c : {Case{AudioMixer::kSfxGroup, "sfxvolume"},
                          Case{AudioMixer::kMusicGroup, "musicvolume"}, Case{"UI", "uivolume"}}) {
        SCOPED_TRACE(c.group);
        VoiceSettings s = Effect("Gate hit");
        s.group = c.group;
        ASSERT_TRUE(audio->mixer().SetFloat(c.parameter, 0));
        audio->StartVoice(s);
        const double full = Energy(Render(0.3));
        Render(1);
        ASSERT_TRUE(audio->mixer().SetFloat(c.parameter, -20));
        audio->StartVoice(s);
        const double quiet = Energy(Render(0.3));
        Render(1);
        EXPECT_NEAR(quiet / full, 0.01, 0.002);
    }
}

// Twice the speed: the voice ends in half the time.
TEST_F(LoopbackTest, PitchTwoHalvesTheLength) {
    VoiceSettings slow = Effect("Break sound");
    VoiceSettings fast = slow;
    fast.pitch = 2;
    const double atOne = SecondsUntilEnd(audio->StartVoice(slow));
    const double atTwo = SecondsUntilEnd(audio->StartVoice(fast));
    EXPECT_NEAR(atOne, audio->ClipSeconds("Break sound"), 0.03);
    EXPECT_NEAR(atTwo / atOne, 0.5, 0.03);
}

TEST_F(LoopbackTest, PitchChangesWhilePlaying) {
    const VoiceId voice = audio->StartVoice(Effect("Break sound"));
    Render(0.2);
    audio->SetVoicePitch(voice, 2);
    // 0.2 s at pitch 1 leaves (length - 0.2) of the clip, played twice as fast.
    const double expected = (audio->ClipSeconds("Break sound") - 0.2) / 2;
    EXPECT_NEAR(SecondsUntilEnd(voice), expected, 0.03);
}

// A game at speed 0 holds its effects: silent, still playing, and they go
// on from where they were once the speed comes back.
TEST_F(LoopbackTest, PitchZeroHoldsTheVoice) {
    const VoiceId voice = audio->StartVoice(Effect("Cannon shot"));
    Render(0.1);
    audio->SetVoicePitch(voice, 0);
    EXPECT_EQ(Energy(Render(2)), 0);
    EXPECT_TRUE(audio->IsVoicePlaying(voice));
    EXPECT_NEAR(audio->VoiceTime(voice), 0.1, 0.02);
    audio->SetVoicePitch(voice, 1);
    EXPECT_GT(Energy(Render(0.2)), kAudible);
}

TEST_F(LoopbackTest, ALoopingVoiceKeepsSounding) {
    VoiceSettings once = Effect("Coins count");
    VoiceSettings looping = once;
    looping.loop = true;
    const float length = audio->ClipSeconds("Coins count");
    const VoiceId single = audio->StartVoice(once);
    Render(length * 4);
    EXPECT_FALSE(audio->IsVoicePlaying(single));
    EXPECT_EQ(Energy(Render(length)), 0);
    const VoiceId voice = audio->StartVoice(looping);
    Render(length * 4 + 0.01);
    EXPECT_TRUE(audio->IsVoicePlaying(voice));
    EXPECT_GT(Energy(Render(length)), kAudible);
    EXPECT_LT(audio->VoiceTime(voice), length) << "time is within the current loop";
}

// Two plays of one effect a moment apart are both heard.
TEST_F(LoopbackTest, QuickPlaysOfOneClipOverlap) {
    audio->StartVoice(Effect("Arrow hit"));
    Render(0.02);
    const double one = Energy(Render(0.2));
    Render(1);
    const VoiceId first = audio->StartVoice(Effect("Arrow hit"));
    Render(0.02);
    const VoiceId second = audio->StartVoice(Effect("Arrow hit"));
    EXPECT_TRUE(audio->IsVoicePlaying(first));
    EXPECT_TRUE(audio->IsVoicePlaying(second));
    EXPECT_GT(Energy(Render(0.2)), one * 1.3);
}

// A placed voice is heard from the listener's side: left of an ear facing
// +z is -x; turned around, the same voice is on the right.
TEST_F(LoopbackTest, PlacedVoiceIsLouderOnItsSide) {
    struct Case {
        Vec3 position, forward;
        int louder;  // 0 left, 1 right
    };
    const Case cases[] = {{{-10, 0, 0}, kForward, 0},
                          {{10, 0, 0}, kForward, 1},
                          {{-10, 0, 0}, -kForward, 1},
                          {{0, 0, 10}, kRight, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "at " << c.position.x << "," << c.position.z);
        audio->SetListener({0, 0, 0}, c.forward, kUp);
        VoiceSettings s = Effect("Cannon shot");
        s.spatialBlend = 1;
        s.position = c.position;
        audio->StartVoice(s);
        const std::vector<float> mix = Render(0.3);
        EXPECT_GT(Energy(mix, c.louder), 2 * Energy(mix, 1 - c.louder));
        Render(1.5);
    }
}

// Within the reference distance a voice is at full volume; at 100 m an
// inverse fall-off leaves a fifth of the amplitude.
TEST_F(LoopbackTest, DistantVoicesAreQuieter) {
    auto energyAt = [&](float distance) {
        VoiceSettings s = Effect("Gate hit");
        s.spatialBlend = 1;
        s.position = {0, 0, distance};  // straight ahead
        audio->StartVoice(s);
        const double e = Energy(Render(0.3));
        Render(1);
        return e;
    };
    const double near = energyAt(5), atReference = energyAt(OpenAlAudio::kReferenceDistance);
    const double far = energyAt(100);
    EXPECT_NEAR(atReference / near, 1, 0.05);
    const double expected = std::pow(OpenAlAudio::kReferenceDistance / 100, 2);
    EXPECT_NEAR(far / near, expected, expected * 0.1);
}

// With every source busy, a new voice takes the quietest one's.
TEST_F(LoopbackTest, AFullPoolStealsTheQuietestVoice) {
    VoiceSettings loud = Effect("Music");
    loud.loop = true;
    VoiceSettings quiet = loud;
    quiet.volume = 0.05f;
    std::vector<VoiceId> voices;
    for (int i = 0; i < OpenAlAudio::kMaxVoices; ++i)
        voices.push_back(audio->StartVoice(i == 5 ? quiet : loud));
    EXPECT_EQ(audio->playingVoiceCount(), std::size_t(OpenAlAudio::kMaxVoices));
    const VoiceId late = audio->StartVoice(Effect("Arrow hit"));
    EXPECT_TRUE(audio->IsVoicePlaying(late));
    EXPECT_FALSE(audio->IsVoicePlaying(voices[5]));
    EXPECT_TRUE(audio->IsVoicePlaying(voices[0]));
    // Among equals the oldest goes: voice 0.
    const VoiceId later = audio->StartVoice(Effect("Arrow hit"));
    EXPECT_TRUE(audio->IsVoicePlaying(later));
    EXPECT_FALSE(audio->IsVoicePlaying(voices[0]));
    EXPECT_TRUE(audio->IsVoicePlaying(voices[1]));
}

TEST_F(LoopbackTest, AnUnknownClipClicksSoftlyAndIsLoggedOnce) {
    LogCapture log;
    audio->StartVoice(Effect("No such sound"));
    const double click = Energy(Render(0.1));
    audio->StartVoice(Effect("No such sound"));
    Render(0.1);
    EXPECT_GT(click, kAudible);
    int lines = 0;
    for (const LogLine& line : log.lines())
        if (line.text.find("No such sound") != std::string::npos) ++lines;
    EXPECT_EQ(lines, 1);
    EXPECT_LT(audio->ClipSeconds("No such sound"), 0.1f);
}

// ---------------------------------------------------------------- in a frame

// The engine's frame puts the ear at the main camera and keeps the mix going.
class LoopbackFrameTest : public test::EngineTest {
protected:
    void SetUp() override {
        std::string why;
        if (!OpenAlAudio::LoopbackAvailable(why))
            GTEST_SKIP() << "the OpenAL loopback device is not available here: " << why;
        audio = &Services::Install(OpenAlAudio::Open(OpenAlAudio::Output::Loopback));
        OpenAlAudio::DriveFrom(*engine);
    }
    void TearDown() override {
        test::EngineTest::TearDown();
        Services::ResetToDefaults();
    }
    OpenAlAudio* audio = nullptr;
};

TEST_F(LoopbackFrameTest, TheListenerFollowsTheMainCamera) {
    GameObject* camera = GameObject::Create("Camera");
    camera->SetTag(Camera::kMainCameraTag);
    camera->AddComponent<Camera>();
    camera->transform().SetPosition({0, 0, -50});
    camera->transform().localRotation = AngleAxis(180, kUp);  // looking at -z, +x on its left
    GameObject* speaker = GameObject::Create("Speaker");
    speaker->transform().SetPosition({10, 0, -50});
    auto* source = speaker->AddComponent<AudioSource>();
    source->clip = {"Cannon shot", 1};
    source->spatialBlend = 1;
    Step();
    source->Play();
    Step();
    const std::vector<float> mix = audio->Render(Frames(0.3));
    EXPECT_GT(Energy(mix, 0), 2 * Energy(mix, 1));
}

// Each frame mixes its own real time: a voice ends after its length of frames.
TEST_F(LoopbackFrameTest, FramesAdvanceTheMix) {
    GameObject* speaker = GameObject::Create("Speaker");
    auto* source = speaker->AddComponent<AudioSource>();
    source->clip = {"Coins", 1};
    Step();
    source->Play();
    const float length = audio->ClipSeconds("Coins");
    StepSeconds(length - 0.1f);
    EXPECT_TRUE(source->isPlaying());
    StepSeconds(0.15f);
    EXPECT_FALSE(source->isPlaying());
}

}  // namespace
}  // namespace ww
