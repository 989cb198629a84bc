/*
 * Drives MySound through a fixed-step engine and checks what reaches the audio backend. Most tests
 * build a sound with MakeSound, play it, step the engine by frames and then read the voices that
 * the recording backend has kept, in the order they started. A voice keeps its settings at the
 * start apart from later pitch changes, which lets the tests tell the random pitch of a play from
 * the game speed applied afterwards. Frame counts assume 60 frames per real second, so waits in
 * game time shrink or grow with Time::timeScale.
 */
#include "profile/my_sound.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/engine/engine.h"
#include "platform/engine/random.h"
#include "platform/engine/time.h"
#include "platform/services/services.h"
#include "support/engine_fixture.h"

namespace ww {
namespace {

constexpr const char* kClip = "Enemy die";

class MySoundTest : public test::EngineTest {
protected:
    // A fixed seed makes the drawn pitches, and so the checks on their spread, the same on every
    // run.
    void SetUp() override { Random::InitState(2024); }
    void TearDown() override {
        // The engine is torn down while the recording backend is still installed; resetting the
        // services first would take it away from sources that may still be using it.
        EngineTest::TearDown();
        Services::ResetToDefaults();
    }
    // A sound object as the scenes build one: a child of its owner with an
    // effects source and the player, which finds the source itself.
    MySound* MakeSound(float length, GameObject* owner = nullptr) {
        GameObject* object = GameObject::Create("Die sound", owner ? &owner->transform() : nullptr);
        // The position checks further down count on this offset: an owner at (5, 0, 8) puts the
        // sound at (5, 1, 8).
        object->transform().localPosition = {0, 1, 0};
        auto* source = object->AddComponent<AudioSource>();
        source->clip = {kClip, length};
        source->volume = 0.6f;
        source->spatialBlend = 1;
        source->outputAudioMixerGroup = AudioMixer::kSfxGroup;
        // Added last, because the source must already be on the object for the player to find it.
        return object->AddComponent<MySound>();
    }
    // Reads the pitch each voice started with, so a later change to the game speed does not show
    // up here.
    std::vector<float> StartedPitches() const {
        std::vector<float> out;
        for (const auto& v : audio.voices()) out.push_back(v.started.pitch);
        return out;
    }
    int PlayingVoices() const {
        return int(std::count_if(audio.voices().begin(), audio.voices().end(),
                                 [&](const auto& v) { return audio.IsVoicePlaying(v.id); }));
    }

    // Runs while the fixture is being constructed, so the recorder is in place before a test
    // creates its first source.
    RecordingAudio& audio = Services::Install(std::make_unique<RecordingAudio>());
};

TEST_F(MySoundTest, FieldsStartAsTheGameExpectsAndTheSourceIsFoundOnTheObject) {
    MySound* sound = MakeSound(1);
    EXPECT_EQ(sound->sounds.get(), sound->gameObject()->GetComponent<AudioSource>());
    EXPECT_TRUE(sound->newSounds.empty());
    EXPECT_FLOAT_EQ(sound->minPitch, 0.9f);
    EXPECT_FLOAT_EQ(sound->maxPitch, 1.2f);
    EXPECT_TRUE(sound->isPooled);
    EXPECT_TRUE(sound->useTimeScale);

    // A source set by the scene is kept.
    auto* elsewhere = GameObject::Create("Speaker")->AddComponent<AudioSource>();
    elsewhere->clip = {"Horn", 1};
    GameObject* object = GameObject::Create("Player");
    // This second source on the player's own object shows that the search does not override a
    // field that has been set.
    object->AddComponent<AudioSource>();
    MySound* set = nullptr;
    {
        // The field is assigned inside the build scope, as for an object built by a scene, so it
        // is set by the time the component is used.
        BuildScope scope;
        set = object->AddComponent<MySound>();
        set->sounds = elsewhere;
    }
    set->Play();
    EXPECT_EQ(set->sounds.get(), elsewhere);
    EXPECT_TRUE(elsewhere->isPlaying());
}

// ---------------------------------------------------------------- pitch per play

struct PitchRange {
    float minPitch, maxPitch;
};

class MySoundPitch : public MySoundTest, public ::testing::WithParamInterface<PitchRange> {};

TEST_P(MySoundPitch, EveryPlayDrawsAPitchAcrossTheWholeRangeEndsIncluded) {
    const PitchRange& r = GetParam();
    MySound* sound = MakeSound(1);
    sound->minPitch = r.minPitch;
    sound->maxPitch = r.maxPitch;
    constexpr int kPlays = 400;
    for (int i = 0; i < kPlays; ++i) {
        sound->Play();
        sound->sounds->Stop();  // quiet again: the next play is the main source's
    }
    // Overlapping plays draw from the same range.
    for (int i = 0; i < 20; ++i) sound->Play();
    std::vector<float> pitches = StartedPitches();
    // Each play starts exactly one voice, whichever source it lands on.
    ASSERT_EQ(pitches.size(), std::size_t(kPlays + 20));
    for (float p : pitches) {
        EXPECT_GE(p, r.minPitch);
        EXPECT_LE(p, r.maxPitch);
    }
    auto [lo, hi] = std::minmax_element(pitches.begin(), pitches.end());
    const float span = r.maxPitch - r.minPitch;
    // Both ends are checked with a band of 5 percent of the range. For 0.9 to 1.2 the lowest pitch
    // must be under 0.915 and the highest above 1.185. With 420 even draws the chance of missing a
    // band is about 0.95 to the power 420, far below one in a million.
    EXPECT_LT(*lo, r.minPitch + 0.05f * span) << "the low end is reached";
    EXPECT_GT(*hi, r.maxPitch - 0.05f * span) << "the high end is reached";
    EXPECT_EQ(sound->playCount(), kPlays + 20);
}

INSTANTIATE_TEST_SUITE_P(Ranges, MySoundPitch,
                         ::testing::Values(PitchRange{0.9f, 1.2f}, PitchRange{0.5f, 0.6f},
                                           PitchRange{1, 2}));

TEST_F(MySoundTest, TheSameSeedGivesTheSamePitches) {
    auto pitchesFor = [&](std::uint32_t seed) {
        Random::InitState(seed);
        // Drops the voices of the previous run, so that the result holds just the five pitches of
        // this seed.
        audio.Clear();
        MySound* sound = MakeSound(1);
        for (int i = 0; i < 5; ++i) {
            sound->Play();
            sound->sounds->Stop();
        }
        return StartedPitches();
    };
    std::vector<float> first = pitchesFor(11);
    EXPECT_EQ(pitchesFor(11), first);
    EXPECT_NE(pitchesFor(12), first);
}

// ---------------------------------------------------------------- overlapping plays

TEST_F(MySoundTest, ASecondPlayWhileTheFirstSoundsGoesToAnExtraSourceThatSoundsLikeTheMainOne) {
    MySound* sound = MakeSound(0.5f);
    sound->Play();
    // Five frames are about 0.08 s, well inside the half-second clip, so the main source is still
    // busy.
    Step(5);
    sound->Play();
    ASSERT_EQ(sound->newSounds.size(), 1u);
    AudioSource* extra = sound->newSounds[0].get();
    ASSERT_NE(extra, nullptr);
    EXPECT_NE(extra, sound->sounds.get());
    EXPECT_EQ(extra->gameObject(), sound->gameObject()) << "added to the sound's own object";
    EXPECT_FALSE(extra->playOnAwake);

    ASSERT_EQ(audio.voices().size(), 2u);
    EXPECT_EQ(PlayingVoices(), 2) << "both plays are heard together";
    // Voices are listed in starting order: 0 is the main play and 1 the extra one. The values
    // expected below are those MakeSound gave the main source.
    const VoiceSettings& second = audio.voices()[1].started;
    EXPECT_EQ(second.clip, (AudioClip{kClip, 0.5f}));
    EXPECT_FLOAT_EQ(second.volume, 0.6f);
    EXPECT_FLOAT_EQ(second.spatialBlend, 1);
    EXPECT_EQ(second.group, "SFX");
    EXPECT_FALSE(second.loop);
    EXPECT_TRUE(extra->isPlaying());
    EXPECT_TRUE(extra->enabled());
}

struct ExtraOffCase {
    // The frame count follows from the speed: 0.5 s times 60 frames divided by timeScale, which
    // gives 30 at normal speed, 15 at double and 60 at half.
    float timeScale;
    int framesUntilOff;  // at 60 real frames per second, for a 0.5 s clip
};

class MySoundExtraOff : public MySoundTest, public ::testing::WithParamInterface<ExtraOffCase> {};

TEST_P(MySoundExtraOff, TheExtraSourceIsSwitchedOffAfterTheClipsLengthInGameTime) {
    Time::timeScale = GetParam().timeScale;
    MySound* sound = MakeSound(0.5f);
    sound->Play();
    sound->Play();
    ASSERT_EQ(sound->newSounds.size(), 1u);
    AudioSource* extra = sound->newSounds[0].get();
    // Stops one frame short, so the two checks pin the switch-off to an exact frame. The random
    // pitch of the extra play has no part in the wait.
    Step(GetParam().framesUntilOff - 1);
    EXPECT_TRUE(extra->enabled());
    Step();
    EXPECT_FALSE(extra->enabled());
    EXPECT_FALSE(extra->isPlaying());
}

INSTANTIATE_TEST_SUITE_P(Speeds, MySoundExtraOff,
                         ::testing::Values(ExtraOffCase{1, 30}, ExtraOffCase{2, 15},
                                           ExtraOffCase{0.5f, 60}));

TEST_F(MySoundTest, ExtraSourcesAreAddedOnlyWhileEveryOneIsBusyAndReusedOnceQuiet) {
    MySound* sound = MakeSound(0.5f);
    // With no frame in between, the first play takes the main source and the next two add an extra
    // each.
    for (int i = 0; i < 3; ++i) sound->Play();
    EXPECT_EQ(sound->newSounds.size(), 2u);
    EXPECT_EQ(PlayingVoices(), 3);
    StepSeconds(1);  // all quiet, the extras switched off
    for (auto& extra : sound->newSounds) EXPECT_FALSE(extra->enabled());

    sound->Play();  // main
    sound->Play();  // an idle extra, switched on again
    EXPECT_EQ(sound->newSounds.size(), 2u) << "no new source while one is idle";
    EXPECT_EQ(PlayingVoices(), 2);
    // Every idle extra is switched on; the last of them is the one that plays.
    EXPECT_TRUE(sound->newSounds[0]->enabled());
    EXPECT_FALSE(sound->newSounds[0]->isPlaying());
    EXPECT_TRUE(sound->newSounds[1]->isPlaying());
    // The main source and two extras: idle sources stay on the object and are used again.
    EXPECT_EQ(sound->gameObject()->GetComponents<AudioSource>().size(), 3u);
}

TEST_F(MySoundTest, AnExtraSourceTakenForALaterPlayIsNotCutOffByTheEarlierPlaysEnd) {
    // At half speed the main source plays at pitch 0.5 (twice the clip's
    // length) while the extra source's wait lasts two lengths in real time.
    Time::timeScale = 0.5f;
    MySound* sound = MakeSound(0.5f);
    sound->Play();
    sound->Play();
    ASSERT_EQ(sound->newSounds.size(), 1u);
    // At pitch 0.9 the half-second clip lasts 0.56 s, so any extra play is over by 0.6 s. Its wait
    // of 0.5 s in game time takes 1 s at half speed.
    StepSeconds(0.6f);  // the extra play is over (pitch 0.9 or more), its wait is not
    AudioSource* extra = sound->newSounds[0].get();
    ASSERT_FALSE(extra->isPlaying());
    // The main source must still be busy here, or the next play would go to it and the extra would
    // not be reused.
    ASSERT_TRUE(sound->sounds->isPlaying());
    sound->Play();  // takes the idle extra
    ASSERT_EQ(sound->newSounds.size(), 1u);
    // The later play began at 0.6 s and lasts at least 0.5 / 1.2, about 0.42 s, so it runs past
    // 1.0 s, the moment the earlier wait ends. Were that wait still allowed to switch the source
    // off, the play would be cut short just before its end.
    StepSeconds(0.4f);  // the first extra play's wait ends here
    EXPECT_TRUE(extra->enabled());
    EXPECT_TRUE(extra->isPlaying()) << "the later play is still heard";
    EXPECT_FALSE(audio.voices().back().stopped);
}

// ---------------------------------------------------------------- game speed

class MySoundSpeed : public MySoundTest, public ::testing::WithParamInterface<float> {};

TEST_P(MySoundSpeed, AfterItsFirstFrameTheMainPlayRunsAtTheGameSpeed) {
    const float speed = GetParam();
    Time::timeScale = speed;
    MySound* sound = MakeSound(2);
    sound->Play();
    // Read before the first step, while the voice still has the pitch drawn for it.
    const float random = audio.voices()[0].started.pitch;
    EXPECT_GE(random, 0.9f);
    EXPECT_LE(random, 1.2f);
    Step();
    EXPECT_FLOAT_EQ(sound->sounds->pitch, speed);
    EXPECT_FLOAT_EQ(audio.voices()[0].current.pitch, speed);
    // The clip plays out at the game speed: 2 s of clip take 2 / speed real seconds.
    const int framesLeft = int((2 - random / 60) / speed * 60);
    // The count above takes off the part of the clip heard in the first frame at the random pitch.
    // With a random pitch of 1 and speed 2 it is int(59.5) = 59, so the clip must still sound
    // after 57 more frames and be over after 61. The two frames on each side absorb rounding.
    Step(framesLeft - 2);
    EXPECT_TRUE(sound->sounds->isPlaying());
    Step(4);
    EXPECT_FALSE(sound->sounds->isPlaying());
    // The stopped flag marks a voice that was cut off; one that runs to its end leaves it false.
    EXPECT_FALSE(audio.voices()[0].stopped);
}

TEST_P(MySoundSpeed, WithoutUseTimeScaleThePlayKeepsItsRandomPitch) {
    Time::timeScale = GetParam();
    MySound* sound = MakeSound(2);
    sound->useTimeScale = false;
    sound->Play();
    const float random = audio.voices()[0].started.pitch;
    Step(30);
    EXPECT_FLOAT_EQ(sound->sounds->pitch, random);
    // The list records changes made after the start, so an empty one means the pitch was never
    // touched again.
    EXPECT_TRUE(audio.voices()[0].pitchChanges.empty());
}

TEST_P(MySoundSpeed, ExtraPlaysKeepTheirRandomPitch) {
    Time::timeScale = GetParam();
    MySound* sound = MakeSound(2);
    sound->Play();
    sound->Play();
    Step(10);
    ASSERT_EQ(audio.voices().size(), 2u);
    EXPECT_TRUE(audio.voices()[1].pitchChanges.empty());
    // One entry after ten frames: the main source goes over to the game speed once and stays
    // there.
    EXPECT_EQ(audio.voices()[0].pitchChanges, std::vector<float>{GetParam()});
}

// Speed 1 is a real case too, since the random pitch must still give way to exactly 1.
INSTANTIATE_TEST_SUITE_P(Speeds, MySoundSpeed, ::testing::Values(0.5f, 1.0f, 2.0f));

// Plays the sound from its own Update, which runs before the sound's.
class PlaysInUpdate : public Component {
public:
    Ref<MySound> sound;
    bool play = false;
    void Update() override {
        if (play && sound) sound->Play();
        // Cleared on every update, so setting the flag gives at most one play.
        play = false;
    }
};

TEST_F(MySoundTest, ARandomPitchHoldsForTheWholeFrameOfItsPlay) {
    // Created before the sound, because the test depends on this Update running first within a
    // frame.
    auto* player = GameObject::Create("Player")->AddComponent<PlaysInUpdate>();
    MySound* sound = MakeSound(2);
    // Double speed lies outside the random range of 0.9 to 1.2, so a pitch of 2 can only come from
    // the game speed.
    Time::timeScale = 2;
    Step();
    player->sound = sound;
    player->play = true;
    Step();  // played in this frame, before the sound's own Update
    ASSERT_EQ(audio.voices().size(), 1u);
    EXPECT_TRUE(audio.voices()[0].pitchChanges.empty());
    EXPECT_NE(sound->sounds->pitch, 2);
    Step();
    EXPECT_EQ(audio.voices()[0].pitchChanges, std::vector<float>{2});
}

// ---------------------------------------------------------------- changing the pitch

TEST_F(MySoundTest, ChangePitchSetsAtOnceOrMovesLinearlyOverGameTime) {
    Time::timeScale = 2;
    MySound* sound = MakeSound(1);
    sound->ChangePitch(1.5f);
    EXPECT_FLOAT_EQ(sound->sounds->pitch, 1.5f);

    sound->ChangePitch(0.5f, 1);  // 1 s of game time: 30 frames at double speed
    // The timed change leaves the pitch alone until a frame has passed.
    EXPECT_FLOAT_EQ(sound->sounds->pitch, 1.5f);
    // Half of the 30 frames: 1.5 has moved halfway to 0.5, which is 1.0.
    Step(15);
    EXPECT_NEAR(sound->sounds->pitch, 1.0f, 1e-4);
    // After 29 of 30 frames one thirtieth of the way is left, hence 0.5 + 1/30.
    Step(14);
    EXPECT_NEAR(sound->sounds->pitch, 0.5f + 1.0f / 30, 1e-4);
    Step();
    EXPECT_EQ(sound->sounds->pitch, 0.5f) << "exactly the target at the end";
    Step(10);
    EXPECT_EQ(sound->sounds->pitch, 0.5f);
    // The change must end its own routine once it reaches the target. Nothing was played here, and
    // the pitch rests at 0.5 instead of following the game speed of 2.
    EXPECT_EQ(engine->routineCount(), 0u);
}

TEST_F(MySoundTest, ALaterPitchChangeReplacesOneUnderWay) {
    MySound* sound = MakeSound(1);
    sound->ChangePitch(3, 1);
    Step(30);
    sound->ChangePitch(0.8f);
    // Long enough for the first change to have reached 3 if it were still running.
    Step(60);
    EXPECT_FLOAT_EQ(sound->sounds->pitch, 0.8f);
    sound->ChangePitch(2, 0.5f);
    // Ten of 30 frames take the pitch a third of the way from 0.8 to 2, to about 1.2, where the
    // next change sets out.
    Step(10);
    sound->ChangePitch(1, 0.5f);  // from wherever the first change had got to
    Step(60);
    EXPECT_FLOAT_EQ(sound->sounds->pitch, 1);
}

// ---------------------------------------------------------------- PlayOnDestroy

struct DeathCase {
    // Becomes part of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* what;
    bool isPooled;
    bool ownerDestroyed;  // else deactivated, as the pool does
    // True only for a pooled sound whose owner still exists, since a destroyed owner leaves
    // nothing to return to.
    bool backUnderOwner;  // else the sound object is destroyed after the clip
};

class MySoundDeath : public MySoundTest, public ::testing::WithParamInterface<DeathCase> {};

TEST_P(MySoundDeath, TheSoundIsHeardToItsEndAfterTheOwnerIsGone) {
    const DeathCase& c = GetParam();
    GameObject* owner = GameObject::Create("Enemy");
    owner->transform().localPosition = {5, 0, 8};
    MySound* sound = MakeSound(0.5f, owner);
    sound->isPooled = c.isPooled;
    // A Ref turns false once its object is destroyed, which a raw pointer could not show. The raw
    // sound pointer is therefore used below only in the case where the object survives.
    Ref<GameObject> soundObject = sound->gameObject();
    Step();

    // Must come before the owner goes: the call takes the sound out from under it, and a child
    // left there would fall silent with its owner.
    sound->PlayOnDestroy();
    if (c.ownerDestroyed)
        Destroy(owner);
    else
        owner->SetActive(false);
    EXPECT_EQ(soundObject->transform().parent(), nullptr);
    EXPECT_LT(glm::distance(soundObject->transform().position(), Vec3{5, 1, 8}), 1e-5f)
        << "it stays where the owner died";
    ASSERT_EQ(audio.voices().size(), 1u);
    EXPECT_LT(glm::distance(audio.voices()[0].started.position, Vec3{5, 1, 8}), 1e-5f);

    // Leaves two of the clip's 30 frames, so the sound should still be heard here.
    Step(28);
    ASSERT_TRUE(soundObject);
    EXPECT_TRUE(soundObject->activeInHierarchy());
    EXPECT_TRUE(audio.IsVoicePlaying(audio.voices()[0].id)) << "audible after the owner is gone";
    Step(2);  // the clip's length in real time
    // The voice must have run out by itself before its object went back under an inactive owner or
    // was destroyed.
    EXPECT_FALSE(audio.voices()[0].stopped);
    if (c.backUnderOwner) {
        ASSERT_TRUE(soundObject);
        EXPECT_EQ(soundObject->transform().parent(), &owner->transform());
        // The old local offset is restored; keeping the world position instead would leave the
        // sound away from its owner at the next death.
        EXPECT_LT(glm::distance(soundObject->transform().localPosition, Vec3{0, 1, 0}), 1e-5f);
        EXPECT_FALSE(sound->isAwayFromOwner());
    } else {
        EXPECT_FALSE(soundObject) << "nothing is left behind";
    }
}

INSTANTIATE_TEST_SUITE_P(Owners, MySoundDeath,
                         ::testing::Values(DeathCase{"pooled", true, false, true},
                                           DeathCase{"pooled_owner_destroyed", true, true, false},
                                           DeathCase{"not_pooled", false, true, false},
                                           DeathCase{"not_pooled_owner_kept", false, false, false}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST_F(MySoundTest, APlainPlayFallsSilentWithItsDeactivatedOwner) {
    GameObject* owner = GameObject::Create("Enemy");
    MySound* sound = MakeSound(0.5f, owner);
    sound->Play();
    // Unlike PlayOnDestroy, Play leaves the sound under its owner, so switching the owner off
    // reaches the source as well.
    owner->SetActive(false);
    Step();
    ASSERT_EQ(audio.voices().size(), 1u);
    EXPECT_TRUE(audio.voices()[0].stopped);
}

TEST_F(MySoundTest, APooledEnemyThatDiesTwiceIsHeardAtEachDeathAndHasItsSoundBackBetween) {
    GameObject* owner = GameObject::Create("Enemy");
    MySound* sound = MakeSound(0.5f, owner);
    const Vec3 deaths[] = {{2, 0, 3}, {-7, 0, 12}};
    for (const Vec3& at : deaths) {
        owner->SetActive(true);  // out of the pool
        owner->transform().localPosition = at;
        Step();
        // On the second pass this proves that the sound came back after the first death.
        EXPECT_EQ(sound->transform().parent(), &owner->transform());
        sound->PlayOnDestroy();
        owner->SetActive(false);  // back into the pool
        StepSeconds(0.5f);
    }
    ASSERT_EQ(audio.voices().size(), 2u);
    for (int i = 0; i < 2; ++i) {
        // Each voice has to start at its own death, (2, 1, 3) and then (-7, 1, 12), and not where
        // the sound was left before.
        EXPECT_LT(glm::distance(audio.voices()[i].started.position, deaths[i] + Vec3{0, 1, 0}),
                  1e-5f);
        EXPECT_FALSE(audio.voices()[i].stopped);
    }
    EXPECT_EQ(sound->transform().parent(), &owner->transform());
}

TEST_F(MySoundTest, ADeathSoonAfterTheLastStartsAtTheNewPlaceWithoutLosingTheOwner) {
    GameObject* owner = GameObject::Create("Enemy");
    MySound* sound = MakeSound(1, owner);
    owner->transform().localPosition = {1, 0, 0};
    sound->PlayOnDestroy();
    Step(10);
    // The sound is detached at this point and does not move along, so the second call has to bring
    // it to the owner's new place, still knowing the owner although it is no longer the parent.
    owner->transform().localPosition = {9, 0, 0};  // reused at once
    sound->PlayOnDestroy();
    ASSERT_EQ(audio.voices().size(), 2u) << "the first is still heard: an extra source";
    EXPECT_LT(glm::distance(audio.voices()[1].started.position, Vec3{9, 1, 0}), 1e-5f);
    EXPECT_EQ(sound->transform().parent(), nullptr);
    // Covers the full second of the later play; only then is the sound back under its owner.
    StepSeconds(1);
    EXPECT_EQ(sound->transform().parent(), &owner->transform());
}

TEST_F(MySoundTest, ASoundOnTheOwnerItselfOutlivesTheOwnersDestruction) {
    GameObject* owner = GameObject::Create("Scarecrow");
    auto* source = owner->AddComponent<AudioSource>();
    source->clip = {"Break", 0.5f};
    MySound* sound = owner->AddComponent<MySound>();
    // Sound and owner are one object here, so there is no child to move away. After Destroy the
    // test looks only at the recorded voice and no longer touches sound or source.
    sound->PlayOnDestroy();
    Destroy(owner);
    Step();
    ASSERT_EQ(audio.voices().size(), 1u);
    EXPECT_FALSE(audio.voices()[0].stopped);
    EXPECT_TRUE(audio.IsVoicePlaying(audio.voices()[0].id));
    StepSeconds(0.5f);
    EXPECT_FALSE(audio.IsVoicePlaying(audio.voices()[0].id));
}

}  // namespace
}  // namespace ww

namespace ww {
namespace {

// A backend whose sounds last longer than the scenes declare them (the
// synthesised clips know their own lengths).
class LongerSounds : public SilentAudio {
public:
    // Four times the declared length, so 0.5 s becomes 2 s and the two lengths cannot be confused.
    float ClipLength(const AudioClip& clip) override { return clip.length * 4; }
};

TEST_F(MySoundTest, AnExtraSourceWaitsForTheBackendsOwnLengthOfTheSound) {
    // Takes the recorder's place as the installed backend, so this test must not use the fixture's
    // audio reference from here on.
    Services::Install(std::make_unique<LongerSounds>());
    MySound* sound = MakeSound(0.5f);  // sounds for 2 s
    Step();
    sound->Play();
    sound->Play();  // the first still sounds: an extra source
    ASSERT_EQ(sound->newSounds.size(), 1u);
    AudioSource* extra = sound->newSounds[0].get();
    ASSERT_NE(extra, nullptr);
    // One second is past the declared length but within the backend's two. The text on each check
    // below describes the failure, not the expected result.
    StepSeconds(1);
    EXPECT_TRUE(extra->enabled()) << "switched off at the declared half second";
    StepSeconds(1.5f);
    EXPECT_FALSE(extra->enabled()) << "kept after the sound's own two seconds";
}

}  // namespace
}  // namespace ww
