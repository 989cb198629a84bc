/*
 * Tests how the mixer turns decibel parameters into linear gains for its tree of groups. A
 * parameter is set and read by its own name, while a gain is asked for by group name and
 * multiplies up through the parents to "Master"; volumeChanged reports a change by group name. The
 * first and last tests use the mixer owned by an audio service, the others a bare AudioMixer. The
 * last one replaces the global service, so it resets it before and after.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/services/services.h"

namespace ww {
namespace {

TEST(AudioMixer, TheGamesMixerExposesTheMusicAndEffectsVolumesAtZeroDecibels) {
    RecordingAudio audio;
    AudioMixer& mixer = audio.mixer();
    EXPECT_TRUE(mixer.HasGroup("Master"));
    EXPECT_TRUE(mixer.HasGroup("Music"));
    EXPECT_TRUE(mixer.HasGroup("SFX"));
    for (const char* parameter : {"musicvolume", "sfxvolume"}) {
        // A start value other than 0 shows that GetFloat really wrote the result.
        float db = 123;
        EXPECT_TRUE(mixer.GetFloat(parameter, db)) << parameter;
        EXPECT_EQ(db, 0) << parameter;
    }
    // A failed read must leave the caller's variable alone.
    float untouched = 7;
    EXPECT_FALSE(mixer.GetFloat("mastervolume", untouched)) << "the master is not exposed";
    EXPECT_FALSE(mixer.GetFloat("", untouched));
    EXPECT_EQ(untouched, 7);
}

struct DecibelCase {
    float set;
    float reads;  // after clamping
    float gain;
};

class AudioMixerDecibels : public ::testing::TestWithParam<DecibelCase> {};

TEST_P(AudioMixerDecibels, AParameterHoldsItsDecibelsAndTheGroupPlaysAtTheirGain) {
    const DecibelCase& c = GetParam();
    AudioMixer mixer;
    ASSERT_TRUE(mixer.AddGroup("Music", "Master", "musicvolume"));
    ASSERT_TRUE(mixer.AddGroup("SFX", "Master", "sfxvolume"));
    EXPECT_TRUE(mixer.SetFloat("musicvolume", c.set));
    float db = 999;
    ASSERT_TRUE(mixer.GetFloat("musicvolume", db));
    EXPECT_EQ(db, c.reads);
    EXPECT_NEAR(mixer.GroupGain("Music"), c.gain, 1e-6);
    EXPECT_EQ(mixer.GroupGain("SFX"), 1) << "the other group is untouched";
    EXPECT_EQ(mixer.GroupGain("Master"), 1);
}

// The gain is 10^(dB / 20), so -20 gives 0.1. Values are clamped to -80..20 first: 40 reads back
// as 20 and gives 10. The floor is exact silence: -80 gives 0 where the formula would give 0.0001,
// while -79 still follows the formula.
INSTANTIATE_TEST_SUITE_P(
    Levels, AudioMixerDecibels,
    ::testing::Values(DecibelCase{0, 0, 1}, DecibelCase{-6.0206f, -6.0206f, 0.5f},
                      DecibelCase{-20, -20, 0.1f}, DecibelCase{-79, -79, 0.000112202f},
                      DecibelCase{-80, -80, 0},  // muted is silent
                      DecibelCase{-200, -80, 0}, DecibelCase{6.0206f, 6.0206f, 2},
                      DecibelCase{40, 20, 10}));

TEST(AudioMixer, AGroupsGainIsTheProductOfItsOwnAndEveryGroupAboveIt) {
    AudioMixer mixer;
    ASSERT_TRUE(mixer.AddGroup("SFX", "Master", "sfxvolume"));
    ASSERT_TRUE(mixer.AddGroup("Troops", "SFX", "troopsvolume"));
    mixer.SetFloat("sfxvolume", -6.0206f);
    mixer.SetFloat("troopsvolume", -20);
    // 0.5 from "SFX" times 0.1 from "Troops" itself.
    EXPECT_NEAR(mixer.GroupGain("Troops"), 0.05f, 1e-6);
    EXPECT_NEAR(mixer.GroupGain("SFX"), 0.5f, 1e-6);
    mixer.SetFloat("sfxvolume", -80);
    EXPECT_EQ(mixer.GroupGain("Troops"), 0) << "muting the effects mutes every group under them";
    EXPECT_EQ(mixer.GroupGain(""), 1) << "no group: the master";
    EXPECT_EQ(mixer.GroupGain("No such group"), 1);
}

TEST(AudioMixer, GroupsAndParametersAreUniqueAndHangUnderAKnownParent) {
    AudioMixer mixer;
    EXPECT_TRUE(mixer.AddGroup("Music", "Master", "musicvolume"));
    EXPECT_FALSE(mixer.AddGroup("Music", "Master")) << "name taken";
    EXPECT_FALSE(mixer.AddGroup("Ambience", "Master", "musicvolume")) << "parameter taken";
    EXPECT_FALSE(mixer.AddGroup("Ambience", "Nowhere"));
    EXPECT_FALSE(mixer.AddGroup("", "Master"));
    // The refused calls left nothing behind, so the name is still free for the next line.
    EXPECT_FALSE(mixer.HasGroup("Ambience"));
    EXPECT_TRUE(mixer.AddGroup("Ambience", "Music"));  // not exposed
    EXPECT_FALSE(mixer.SetFloat("", -10)) << "an unexposed group has no parameter";
    // A parameter's name is not derived from its group's name.
    EXPECT_FALSE(mixer.SetFloat("ambiencevolume", -10));
    EXPECT_EQ(mixer.GroupGain("Ambience"), 1);
}

TEST(AudioMixer, EveryChangeOfAnExposedVolumeIsAnnouncedWithItsGroup) {
    AudioMixer mixer;
    mixer.AddGroup("Music", "Master", "musicvolume");
    mixer.AddGroup("SFX", "Master", "sfxvolume");
    std::vector<std::string> changed;
    // Declared after the mixer and the list, so it unsubscribes before either is destroyed.
    Subscription<const std::string&> sub(mixer.volumeChanged,
                                         [&](const std::string& g) { changed.push_back(g); });
    mixer.SetFloat("sfxvolume", -80);
    mixer.SetFloat("sfxvolume", -80);  // no change
    mixer.SetFloat("musicvolume", -3);
    mixer.SetFloat("nothing", -3);
    EXPECT_EQ(changed, (std::vector<std::string>{"SFX", "Music"}));
}

TEST(AudioMixer, AnInstalledServiceBringsAFreshMixer) {
    Services::ResetToDefaults();
    // Muting the outgoing service's mixer means that a volume carried over to the new one would
    // read -80 below, not 0.
    Services::audio().mixer().SetFloat("musicvolume", -80);
    // Install takes ownership and returns a reference to the installed object, whose mixer is
    // compared by address below.
    RecordingAudio& recording = Services::Install(std::make_unique<RecordingAudio>());
    float db = 1;
    ASSERT_TRUE(Services::audio().mixer().GetFloat("musicvolume", db));
    EXPECT_EQ(db, 0);
    EXPECT_EQ(&Services::audio().mixer(), &recording.mixer());
    Services::ResetToDefaults();
}

}  // namespace
}  // namespace ww
