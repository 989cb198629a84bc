/*
 * Tests how an AudioSource drives voices in the audio service. The fixture installs a
 * RecordingAudio, which logs what a voice started with, its later changes and whether it was cut,
 * and the tests check that log beside the source's own answers. Play and PlayOneShot reach the
 * service at once, while later edits to pitch, volume or position go out with the next frame, so a
 * test must call Step before looking for them. The service is global, so the fixture puts the
 * default back after each test. The closing tests cover swapping services and the silent default.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/engine/engine.h"
#include "platform/engine/time.h"
#include "platform/services/services.h"
#include "support/engine_fixture.h"

namespace ww {
namespace {

class AudioSourceTest : public test::EngineTest {
protected:
    // The engine is torn down while the recording service is still installed, and the reset comes
    // last. Nothing may use the audio member after it, because that no longer refers to the
    // installed service.
    void TearDown() override {
        EngineTest::TearDown();
        Services::ResetToDefaults();
    }
    // The clip is set after AddComponent, when the component already sits on an active object; the
    // play-on-awake test therefore builds its object by hand.
    AudioSource* MakeSource(const std::string& name, AudioClip clip, Transform* parent = nullptr) {
        auto* source = GameObject::Create(name, parent)->AddComponent<AudioSource>();
        source->clip = std::move(clip);
        return source;
    }
    // Call this once a voice has been started: the expectation records a failure but does not
    // return, and front() needs an element. Stopped voices stay in the list, so one that was cut
    // still counts.
    const RecordingAudio::Voice& OnlyVoice() {
        EXPECT_EQ(audio.voices().size(), 1u);
        return audio.voices().front();
    }

    // GoogleTest builds a new fixture for each test, so this initializer gives each one an empty
    // log. Services takes ownership; the member is just a reference.
    RecordingAudio& audio = Services::Install(std::make_unique<RecordingAudio>());
};

// ---------------------------------------------------------------- starting

struct StartCase {
    const char* what;
    float volume, pitch;
    bool loop;
    float spatialBlend;
    const char* group;
};

// WithParamInterface rather than TestWithParam: AudioSourceTest already brings in ::testing::Test,
// and a second copy of that base would be ambiguous.
class AudioSourceStarts : public AudioSourceTest,
                          public ::testing::WithParamInterface<StartCase> {};

TEST_P(AudioSourceStarts, AVoiceWithTheSourcesFieldsAndItsObjectsWorldPosition) {
    const StartCase& c = GetParam();
    GameObject* owner = GameObject::Create("Tower");
    owner->transform().localPosition = {10, 0, -4};
    AudioSource* source = MakeSource("Shot", {"Cannon shot", 0.8f}, &owner->transform());
    // The voice must get the world position, not this local one: {10, 0, -4} + {0, 2, 1} = {10, 2,
    // -3}.
    source->transform().localPosition = {0, 2, 1};
    source->volume = c.volume;
    source->pitch = c.pitch;
    source->loop = c.loop;
    source->spatialBlend = c.spatialBlend;
    source->outputAudioMixerGroup = c.group;

    source->Play();

    const RecordingAudio::Voice& v = OnlyVoice();
    EXPECT_EQ(v.started.clip, (AudioClip{"Cannon shot", 0.8f}));
    EXPECT_FLOAT_EQ(v.started.volume, c.volume);
    EXPECT_FLOAT_EQ(v.started.pitch, c.pitch);
    EXPECT_EQ(v.started.loop, c.loop);
    EXPECT_FLOAT_EQ(v.started.spatialBlend, c.spatialBlend);
    EXPECT_LT(glm::distance(v.started.position, Vec3{10, 2, -3}), 1e-5f);
    EXPECT_EQ(v.started.group, c.group);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_EQ(source->playCount(), 1);
}

INSTANTIATE_TEST_SUITE_P(Fields, AudioSourceStarts,
                         ::testing::Values(StartCase{"flat effect", 1, 1, false, 0, "SFX"},
                                           StartCase{"placed effect", 0.4f, 1.3f, false, 1, "SFX"},
                                           StartCase{"music", 0.7f, 1, true, 0, "Music"},
                                           StartCase{"master", 0.2f, 0.5f, false, 0.5f, ""}),
                         [](const auto& info) {
                             // GoogleTest wants letters, digits and underscores in a case name, so
                             // "flat effect" becomes "flat_effect".
                             std::string name = info.param.what;
                             for (char& ch : name)
                                 if (ch == ' ') ch = '_';
                             return name;
                         });

TEST_F(AudioSourceTest, NothingStartsWithoutAClipOrWhileTheSourceIsOff) {
    AudioSource* noClip = MakeSource("Silent", {});
    noClip->Play();
    AudioSource* disabled = MakeSource("Disabled", {"Tick", 0.1f});
    disabled->SetEnabled(false);
    disabled->Play();
    AudioSource* inactive = MakeSource("Inactive", {"Tick", 0.1f});
    inactive->gameObject()->SetActive(false);
    inactive->Play();
    // A one-shot brings its own clip, so here the inactive object is what holds it back.
    inactive->PlayOneShot({"Tick", 0.1f});
    EXPECT_TRUE(audio.voices().empty());
    EXPECT_FALSE(noClip->isPlaying() || disabled->isPlaying() || inactive->isPlaying());
}

TEST_F(AudioSourceTest, PlayOnAwakePlaysEachTimeTheSourceIsEnabled) {
    GameObject* object = GameObject::Create("Ambience");
    // Switched off first, so that clip and playOnAwake are set before the component is first
    // enabled.
    object->SetActive(false);
    auto* source = object->AddComponent<AudioSource>();
    source->clip = {"Birds", 3};
    source->playOnAwake = true;
    EXPECT_TRUE(audio.voices().empty()) << "not before its object is active";
    object->SetActive(true);
    EXPECT_EQ(audio.voices().size(), 1u);
    // Going inactive cuts the voice, so the second activation starts a new one rather than
    // resuming it.
    object->SetActive(false);
    EXPECT_TRUE(audio.voices().front().stopped);
    object->SetActive(true);
    EXPECT_EQ(audio.voices().size(), 2u);
}

// ---------------------------------------------------------------- timing

struct LengthCase {
    float pitch;
    float clipLength;
    // clipLength / pitch * 60: a 1 s clip at pitch 1.5 takes 40 frames.
    int framesToEnd;  // at 60 frames per real second
};

class AudioVoiceLength : public AudioSourceTest,
                         public ::testing::WithParamInterface<LengthCase> {};

TEST_P(AudioVoiceLength, EndsWhenTheClipHasPlayedThroughAtItsPitchInRealTime) {
    const LengthCase& c = GetParam();
    Time::timeScale = 3;  // the game speed does not move a voice: only its pitch does
    AudioSource* source = MakeSource("Effect", {"Hit", c.clipLength});
    source->pitch = c.pitch;
    source->Play();
    // One frame short of the end. A voice that followed the game speed of 3 would have ended after
    // a third of the frames.
    Step(c.framesToEnd - 1);
    EXPECT_TRUE(source->isPlaying());
    // time() is the position in the clip, not the time elapsed: 14 frames at pitch 2 give 14 / 60
    // * 2 = 0.467 s.
    EXPECT_NEAR(source->time(), (c.framesToEnd - 1) / 60.0f * c.pitch, 1e-4);
    Step();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(source->time(), 0);
    EXPECT_FALSE(audio.voices().front().stopped) << "it ended, nobody cut it";
}

INSTANTIATE_TEST_SUITE_P(Pitches, AudioVoiceLength,
                         ::testing::Values(LengthCase{1, 0.5f, 30}, LengthCase{2, 0.5f, 15},
                                           LengthCase{0.5f, 0.5f, 60}, LengthCase{1.5f, 1, 40}));

// What has played so far must be counted at the old pitch. The voice ends after 16 + 88 = 104
// frames; applying pitch 0.5 to the whole clip would make it 120.
TEST_F(AudioSourceTest, APitchChangedMidwayPlaysTheRestAtTheNewSpeed) {
    AudioSource* source = MakeSource("Effect", {"Whoosh", 1});
    source->Play();
    Step(15);  // a quarter of the clip at pitch 1
    source->pitch = 0.5f;
    Step();  // sent in this frame's LateUpdate: 16 frames played at pitch 1
    // The other 44 frames' worth of clip take 88 frames at pitch 0.5.
    Step(87);
    EXPECT_TRUE(source->isPlaying());
    Step();
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, ALoopingVoiceGoesRoundItsClipUntilStopped) {
    AudioSource* source = MakeSource("Music", {"Battle theme", 1});
    source->loop = true;
    source->Play();
    // Two full rounds and half of a third: 2.5 s in a 1 s clip reads as 0.5.
    StepSeconds(2.5f);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(source->time(), 0.5f, 1e-3);
    source->Stop();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_TRUE(OnlyVoice().stopped);
}

// ---------------------------------------------------------------- changes

TEST_F(AudioSourceTest, ChangedFieldsReachThePlayingVoiceOncePerFrameAndOnlyWhenTheyChange) {
    GameObject* owner = GameObject::Create("Enemy");
    AudioSource* source = MakeSource("Steps", {"Steps", 10}, &owner->transform());
    source->Play();
    // Three frames without edits: a source that sent its fields regardless of change would fill
    // the lists checked below.
    Step(3);
    const RecordingAudio::Voice& v = OnlyVoice();
    EXPECT_TRUE(v.pitchChanges.empty());
    EXPECT_TRUE(v.volumeChanges.empty());
    EXPECT_TRUE(v.positionChanges.empty());

    source->pitch = 1.5f;
    source->volume = 0.25f;
    owner->transform().localPosition = {3, 0, 4};  // the owner moves: so does the sound
    EXPECT_TRUE(v.pitchChanges.empty()) << "sent with the frame, not at once";
    // The first frame sends the new values and the second must add nothing, hence exactly one
    // entry in each list.
    Step(2);
    EXPECT_EQ(v.pitchChanges, std::vector<float>{1.5f});
    EXPECT_EQ(v.volumeChanges, std::vector<float>{0.25f});
    ASSERT_EQ(v.positionChanges.size(), 1u);
    EXPECT_LT(glm::distance(v.positionChanges[0], Vec3{3, 0, 4}), 1e-5f);
    EXPECT_FLOAT_EQ(v.current.pitch, 1.5f);
}

TEST_F(AudioSourceTest, PlayRestartsTheClipAndStopsThePreviousPlay) {
    AudioSource* source = MakeSource("Effect", {"Hit", 1});
    source->Play();
    Step(10);
    // The old voice stays in the log, marked as stopped. time() now follows the new one, so it is
    // back at 0 after ten frames.
    source->Play();
    ASSERT_EQ(audio.voices().size(), 2u);
    EXPECT_TRUE(audio.voices()[0].stopped);
    EXPECT_FALSE(audio.voices()[1].stopped);
    EXPECT_NEAR(source->time(), 0, 1e-6);
    EXPECT_EQ(source->playCount(), 2);
}

TEST_F(AudioSourceTest, OneShotsSoundBesideThePlayFollowItAndStopWithIt) {
    AudioSource* source = MakeSource("Catapult", {"Creak", 2});
    source->volume = 0.8f;
    source->Play();
    // A one-shot's volume is its own scale times the source's: 0.5 * 0.8 = 0.4. The scale defaults
    // to 1.
    source->PlayOneShot({"Throw", 1}, 0.5f);
    source->PlayOneShot({"Throw", 1});
    ASSERT_EQ(audio.voices().size(), 3u);
    EXPECT_FLOAT_EQ(audio.voices()[1].started.volume, 0.4f);
    EXPECT_FLOAT_EQ(audio.voices()[2].started.volume, 0.8f);
    EXPECT_FALSE(audio.voices()[1].started.loop);

    // The scale stays with the voice, so this change reaches the first one-shot as 0.5 * 0.4 =
    // 0.2. Pitch has no such scale and is passed on as it is.
    source->volume = 0.4f;
    source->pitch = 2;
    Step();
    EXPECT_EQ(audio.voices()[1].volumeChanges, std::vector<float>{0.2f});
    EXPECT_EQ(audio.voices()[2].pitchChanges, std::vector<float>{2});
    source->Play();  // restarting the play leaves the one-shots alone
    EXPECT_TRUE(audio.voices()[0].stopped);
    EXPECT_FALSE(audio.voices()[1].stopped);

    // Unlike Play, which replaces the main voice alone, Stop ends the one-shots too.
    source->Stop();
    EXPECT_FALSE(source->isPlaying());
    for (const auto& v : audio.voices()) EXPECT_TRUE(v.stopped) << v.started.clip.name;
}

// isPlaying counts one-shots, while time() follows the main voice and stays 0. The 0.5 s clip is
// over after 10 + 20 frames.
TEST_F(AudioSourceTest, AOneShotAloneKeepsTheSourcePlayingButHasNoPlayTime) {
    AudioSource* source = MakeSource("Bow", {});
    source->PlayOneShot({"Release", 0.5f});
    Step(10);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_EQ(source->time(), 0);
    Step(20);
    EXPECT_FALSE(source->isPlaying());
}

// ---------------------------------------------------------------- switching off

struct EndCase {
    const char* what;
    bool keepPlayingOnDestroy;
    bool loop;
    bool destroyOwner;  // else the source's own object
    // Whether the voice is stopped rather than left to finish. A kept loop is cut all the same, as
    // it would otherwise never end.
    bool expectCut;
};

class AudioSourceDestroyed : public AudioSourceTest,
                             public ::testing::WithParamInterface<EndCase> {};

TEST_P(AudioSourceDestroyed, StopsItsVoiceUnlessToldToKeepPlaying) {
    const EndCase& c = GetParam();
    GameObject* owner = GameObject::Create("Scarecrow");
    AudioSource* source = MakeSource("Break", {"Break", 1}, &owner->transform());
    source->keepPlayingOnDestroy = c.keepPlayingOnDestroy;
    source->loop = c.loop;
    source->Play();
    Step(6);
    // Destroy is carried out by the following Step. The source is gone after that, so the checks
    // go through the recorded voice.
    Destroy(c.destroyOwner ? owner : source->gameObject());
    Step();
    const RecordingAudio::Voice& v = OnlyVoice();
    EXPECT_EQ(v.stopped, c.expectCut);
    EXPECT_EQ(audio.IsVoicePlaying(v.id), !c.expectCut);
    if (!c.expectCut) {
        // Six of the clip's 60 frames are over, so one more second is ample. The voice still does
        // not count as stopped, because it ran out by itself.
        StepSeconds(1);  // let go, it still ends with its clip
        EXPECT_FALSE(audio.IsVoicePlaying(v.id));
        EXPECT_FALSE(OnlyVoice().stopped);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, AudioSourceDestroyed,
                         ::testing::Values(EndCase{"plain", false, false, false, true},
                                           EndCase{"plain_with_owner", false, false, true, true},
                                           EndCase{"kept", true, false, false, false},
                                           EndCase{"kept_with_owner", true, false, true, false},
                                           EndCase{"kept_but_looping", true, true, false, true}),
                         [](const auto& info) { return std::string(info.param.what); });

// keepPlayingOnDestroy covers the destruction of the game object, be it the source's own or its
// parent. Disabling, deactivating or removing just the component cuts the voice regardless.
TEST_F(AudioSourceTest, DisablingOrDeactivatingStopsEvenAKeptSource) {
    AudioSource* disabled = MakeSource("A", {"Hit", 1});
    AudioSource* deactivated = MakeSource("B", {"Hit", 1});
    AudioSource* componentOnly = MakeSource("C", {"Hit", 1});
    for (AudioSource* s : {disabled, deactivated, componentOnly}) {
        s->keepPlayingOnDestroy = true;
        s->Play();
    }
    disabled->SetEnabled(false);
    deactivated->gameObject()->SetActive(false);
    Destroy(componentOnly);  // the source goes, its object stays
    Step();
    ASSERT_EQ(audio.voices().size(), 3u);
    for (const auto& v : audio.voices()) EXPECT_TRUE(v.stopped);
}

// ---------------------------------------------------------------- the service

TEST(AudioServiceInstall, SilentByDefaultReplacedByInstallAndBackAfterReset) {
    Services::ResetToDefaults();
    // A dynamic_cast of a pointer yields null when the type does not match, which tells the two
    // services apart.
    EXPECT_NE(dynamic_cast<SilentAudio*>(&Services::audio()), nullptr);
    EXPECT_EQ(dynamic_cast<RecordingAudio*>(&Services::audio()), nullptr);
    RecordingAudio& recording = Services::Install(std::make_unique<RecordingAudio>());
    EXPECT_EQ(&Services::audio(), &recording);
    Services::ResetToDefaults();
    EXPECT_EQ(dynamic_cast<RecordingAudio*>(&Services::audio()), nullptr);
    Services::ResetToDefaults();
}

// Both voices are the first of their service and may carry the same id, so an id alone does not
// identify a voice. The source must also notice that its service was replaced; otherwise old would
// report the new voice as its own and its Stop would cut it.
TEST_F(AudioSourceTest, AVoiceOfAReplacedServiceIsNeverTakenForOneOfTheNewService) {
    AudioSource* old = MakeSource("Old", {"Drone", 5});
    old->Play();
    // From here on the fixture's audio member is not the installed service, so the test looks at
    // fresh instead.
    RecordingAudio& fresh = Services::Install(std::make_unique<RecordingAudio>());
    AudioSource* other = MakeSource("New", {"Drone", 5});
    other->Play();
    EXPECT_TRUE(other->isPlaying());
    EXPECT_FALSE(old->isPlaying()) << "its service is gone";
    old->Stop();
    EXPECT_FALSE(fresh.voices().front().stopped);
    EXPECT_TRUE(other->isPlaying());
}

// No engine runs here: SilentAudio goes by Time::unscaledTime, which the test moves by hand and
// resets at both ends because it is global.
TEST(SilentAudio, VoicesLastTheirClipAndEndedOnesAreForgotten) {
    Time::Reset();
    SilentAudio audio;
    VoiceSettings tick, theme;
    tick.clip = {"Tick", 0.1f};
    theme.clip = {"Theme", 10};
    VoiceId shortOne = audio.StartVoice(tick);
    VoiceId longOne = audio.StartVoice(theme);
    EXPECT_NE(shortOne, longOne);
    EXPECT_EQ(audio.playingVoiceCount(), 2u);
    // Past the end of the 0.1 s tick but well inside the 10 s theme.
    Time::unscaledTime += 0.2;
    EXPECT_FALSE(audio.IsVoicePlaying(shortOne));
    EXPECT_TRUE(audio.IsVoicePlaying(longOne));
    EXPECT_NEAR(audio.VoiceTime(longOne), 0.2f, 1e-5);
    audio.StopVoice(longOne);
    EXPECT_FALSE(audio.IsVoicePlaying(longOne));
    EXPECT_EQ(audio.VoiceTime(longOne), 0);
    audio.SetVoicePitch(longOne, 3);  // on an ended voice: nothing
    // Neither the voice that ran out nor the one that was stopped is still counted.
    EXPECT_EQ(audio.playingVoiceCount(), 0u);
    Time::Reset();
}

}  // namespace
}  // namespace ww
