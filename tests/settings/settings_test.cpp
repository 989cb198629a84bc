// The settings panel as the player uses it: the saved choices, the marks,
// the graphics quality, the water, and what a fresh install starts with.
#include <gtest/gtest.h>

#include <memory>

#include "platform/audio/audio.h"
#include "platform/input/haptics.h"
#include "platform/render/quality.h"
#include "platform/render/render.h"
#include "platform/services/key_value_store.h"
#include "platform/ui/ui.h"
#include "settings/audio_settings.h"
#include "settings/button_toogle.h"
#include "settings/settings_panel.h"
#include "settings/video_settings.h"
#include "settings/video_settings_loader.h"
#include "support/engine_fixture.h"

namespace ww::test {
namespace {

// The tests plant a choice in an in-memory store or make it through the widgets, then check its
// effect where it lands: mixer volume, haptic requests, quality level or material. Components read
// their saved values when they start or when the panel opens, so the store has to be filled before
// that point. A frame step after building objects lets them start, and one after destroying them
// clears the way for the next case.
float Decibels(const char* param) {
    // A start value that no expectation uses, so a parameter the mixer doesn't know can't pass for
    // 0 dB.
    float value = 1234;
    EXPECT_TRUE(Services::audio().mixer().GetFloat(param, value));
    return value;
}

// Activity is taken through the whole hierarchy, so a mark under a closed panel counts as not
// shown, and so does a name that finds no image.
bool Shown(const char* name) {
    GameObject* object = nullptr;
    if (auto* image = UI::Find<Image>(name)) object = image->gameObject();
    return object && object->activeInHierarchy();
}

class SettingsTest : public EngineTest {
protected:
    void SetUp() override { store = &Services::Install(std::make_unique<MemoryKeyValueStore>()); }
    void TearDown() override {
        // Engine objects are torn down while the test's services are still in place; only then do
        // the defaults return.
        EngineTest::TearDown();
        Services::ResetToDefaults();
    }
    // The panel on a menu canvas, opened, one frame later.
    SettingsPanelParts OpenPanel() {
        GameObject* canvas = UI::CreateCanvas("Menu");
        SettingsPanelParts parts = BuildSettingsPanel(canvas);
        AddSettingsButton(canvas, parts, {0.5f, 0.9f}, {}, {200, 80});
        // The panel and its button get a frame to start before the click, and the opened panel
        // gets another before a test looks at it.
        Step();
        EXPECT_TRUE(UI::Click("Settings open"));
        Step();
        return parts;
    }

    MemoryKeyValueStore* store = nullptr;
};

TEST_F(SettingsTest, AFreshInstallPlaysSoundAndMusicWithoutVibrationAndWritesNothing) {
    // The tier has to be set before the panel opens, because with no saved level the starting
    // quality is derived from it.
    QualitySettings::SetGraphicsTier(GraphicsTier::Low);
    OpenPanel();
    EXPECT_EQ(Decibels(AudioSettings::sfxParam), 0);
    EXPECT_EQ(Decibels(AudioSettings::musicParam), 0);
    EXPECT_FALSE(Shown("Settings sfx off"));
    EXPECT_FALSE(Shown("Settings music off"));
    EXPECT_FALSE(UI::Find<Toggle>("Settings vibration")->isOn());
    EXPECT_EQ(Haptics::requests(), 0);
    EXPECT_EQ(UI::Find<Slider>("Settings quality")->value(), 1) << "the low tier starts at 1";
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 1);
    // Showing a default must not save it: a key appears only once the player has made a choice.
    for (const char* key : {"audio", "vibrate", "vq"}) EXPECT_FALSE(store->HasKey(key)) << key;
}

TEST_F(SettingsTest, SavedSoundChoicesAreReadFieldByField) {
    struct Case {
        const char* saved;
        bool sfxMuted, musicMuted;
    };
    // True means muted, with sound effects first and music second. Case doesn't matter, the last
    // colon may be missing, and an absent field leaves its channel on, so "True" mutes the effects
    // only.
    for (const Case& c : {Case{"True:False:", true, false}, Case{"False:True:", false, true},
                          Case{"true:TRUE:", true, true}, Case{"False:False", false, false},
                          Case{"True", true, false}, Case{"", false, false}}) {
        store->SetString("audio", c.saved);
        GameObject* object = GameObject::Create("Settings keeper");
        object->AddComponent<AudioSettings>();
        Step();
        EXPECT_EQ(AudioSettings::IsMuted(AudioSettings::sfxParam), c.sfxMuted) << c.saved;
        EXPECT_EQ(AudioSettings::IsMuted(AudioSettings::musicParam), c.musicMuted) << c.saved;
        // The old keeper is gone before the next text is stored, so each case is read by a fresh
        // component.
        Destroy(object);
        Step();
    }
}

TEST_F(SettingsTest, TheSoundButtonsMuteAndSaveWithTheirMarks) {
    OpenPanel();
    ASSERT_TRUE(UI::Click("Settings sfx"));
    EXPECT_EQ(Decibels(AudioSettings::sfxParam), AudioSettings::kMuted);
    EXPECT_TRUE(Shown("Settings sfx off"));
    // Both fields are written on every press, so the music choice is saved as False though its
    // button was never touched. The later presses change one field each: True:True, then
    // False:True.
    EXPECT_EQ(store->GetString("audio"), "True:False:");
    ASSERT_TRUE(UI::Click("Settings music"));
    EXPECT_EQ(store->GetString("audio"), "True:True:");
    ASSERT_TRUE(UI::Click("Settings sfx"));
    EXPECT_EQ(Decibels(AudioSettings::sfxParam), 0);
    EXPECT_FALSE(Shown("Settings sfx off"));
    EXPECT_TRUE(Shown("Settings music off"));
    EXPECT_EQ(store->GetString("audio"), "False:True:");
}

TEST_F(SettingsTest, VibrationIsStoredAtOnceAndBuzzesWhenSwitchedOnOrFoundOn) {
    OpenPanel();
    auto* toggle = UI::Find<Toggle>("Settings vibration");
    ASSERT_TRUE(toggle->Click());
    // The fallback of -1 tells a missing key from a stored 0, which matters when switching off is
    // checked below.
    EXPECT_EQ(store->GetInt("vibrate", -1), 1);
    EXPECT_EQ(Haptics::requests(), 1);
    ASSERT_TRUE(UI::Click("Settings close"));
    // Requests go from 1 to 2 here because opening the panel with vibration on buzzes once,
    // without any press of the toggle.
    ASSERT_TRUE(UI::Click("Settings open"));  // reads the setting again: on, one buzz
    EXPECT_EQ(Haptics::requests(), 2);
    EXPECT_TRUE(toggle->isOn());
    ASSERT_TRUE(toggle->Click());
    EXPECT_EQ(store->GetInt("vibrate", -1), 0);
    EXPECT_EQ(Haptics::requests(), 2) << "switching off does not buzz";
}

TEST_F(SettingsTest, TheQualitySliderAppliesSavesAndNamesTheLevel) {
    // Stored before the panel opens, since the slider takes its first value from it.
    store->SetInt("vq", 3);
    OpenPanel();
    auto* slider = UI::Find<Slider>("Settings quality");
    EXPECT_EQ(slider->value(), 3) << "the saved level wins over the tier";
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 3);
    ASSERT_TRUE(slider->DragTo(0));
    EXPECT_EQ(store->GetInt("vq", -1), 0);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 0);
    EXPECT_EQ(VideoSettings::qualityLevel, 0);
    // Indexed by level, 0 to 5; the top two levels share one text key.
    const char* keys[] = {"verylowquality", "lowquality",      "medquality",
                          "highquality",    "veryhighquality", "veryhighquality"};
    for (int level = 0; level < 6; ++level)
        EXPECT_STREQ(VideoSettings::QualityTextKey(level), keys[level]);
    // Foam begins at level 3, one step above the level where the water changes its material.
    EXPECT_EQ(VideoSettings::GetFoamLevel(2), 0);
    EXPECT_EQ(VideoSettings::GetFoamLevel(3), 1);
}

TEST_F(SettingsTest, TheWaterTakesTheLowMaterialBelowLevelTwo) {
    auto low = std::make_shared<Material>("Water low");
    auto high = std::make_shared<Material>("Water high");
    // Levels 1 and 2 stand on either side of the switch: 1 still takes the low material, 2 already
    // takes the high one.
    for (int level : {0, 1, 2, 4}) {
        store->SetInt("vq", level);
        GameObject* water = GameObject::Create("Water");
        auto* renderer = water->AddComponent<MeshRenderer>();
        auto* loader = water->AddComponent<VideoSettingsLoader>();
        // The loader's fields are filled after it is added but before the step, as it picks the
        // material when it starts.
        loader->waterObjects = {Ref<MeshRenderer>(renderer)};
        loader->waterMateriaLow = low;
        loader->waterMaterialHigh = high;
        Step();
        // Pointers are compared, so the renderer must hold the very material it was given, not a
        // copy.
        EXPECT_EQ(renderer->material, level < 2 ? low : high) << "level " << level;
        Destroy(water);
        Step();
    }
}

TEST_F(SettingsTest, ACheckButtonReportsEachPressButNotASetCheck) {
    Button* button = UI::CreateButton("Auto sign-in", UI::CreateCanvas("Panel"), "");
    GameObject* check = UI::CreateWidgetObject("Check", button->gameObject());
    auto* toogle = button->gameObject()->AddComponent<ButtonToogle>();
    toogle->checkImage = check;
    std::vector<bool> reported;
    toogle->OnClickEvent = [&](bool on) { reported.push_back(on); };
    // Puts the check in a known off state, so the first press reports true and the second false.
    // Neither this call nor the later SetCheck(true) may add an entry, which is why the list ends
    // with two.
    toogle->SetCheck(false);
    Step();
    ASSERT_TRUE(button->Click());
    ASSERT_TRUE(button->Click());
    toogle->SetCheck(true);
    EXPECT_EQ(reported, (std::vector<bool>{true, false}));
    EXPECT_TRUE(check->activeSelf());
}

}  // namespace
}  // namespace ww::test
