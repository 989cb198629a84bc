// The accessibility options: how they are saved, read back from damaged
// text, and applied at once.
#include "settings/accessibility.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/services/key_value_store.h"
#include "platform/ui/layout.h"
#include "platform/ui/ui.h"
#include "settings/settings_panel.h"
#include "support/engine_fixture.h"

namespace ww::test {
namespace {

// Each test runs against an in-memory key-value store, so a saved record can be planted as text
// before the code reads it, or compared as text after a change. The record is one colon-separated
// string, and a change made through Set or the panel's controls rewrites the whole of it. The
// current options and the canvas scale are static, so they are shared beyond any one object.
class AccessibilityTest : public EngineTest {
protected:
    void SetUp() override { store = &Services::Install(std::make_unique<MemoryKeyValueStore>()); }
    void TearDown() override {
        // The engine goes down first, while this test's store is still installed; the reset comes
        // last and ends the use of the store pointer.
        EngineTest::TearDown();
        Services::ResetToDefaults();
    }
    MemoryKeyValueStore* store = nullptr;
};

TEST_F(AccessibilityTest, SavedTextIsReadFieldByFieldWithDamagedFieldsAtTheirDefaults) {
    struct Case {
        const char* saved;
        AccessibilityOptions expected;
    };
    const Case cases[] = {
        {"True:150:120:False:True:False:", {true, 150, 120, false, true, false}},
        {"false:200:150:TRUE:false:true:", {false, 200, 150, true, false, true}},
        {"", {}},
        {"True", {true, 100, 100, false, false, false}},
        {"True:999:-5:", {true, 200, 100, false, false, false}},  // clamped to the ranges
        {"True:big:1e3:yes:", {true, 100, 100, false, false, false}},
        {":::::::::::", {}},
    };
    for (const Case& c : cases) {
        // A number that can't be read gives the default, while one out of range goes to the nearer
        // limit: "big" becomes 100 but 999 becomes 200. "1e3" must give 100, so it is not taken as
        // 1000, which would clamp to 200.
        EXPECT_EQ(AccessibilityOptions::Decode(c.saved), c.expected) << c.saved;
        EXPECT_EQ(AccessibilityOptions::Decode(c.expected.Encode()), c.expected) << c.saved;
    }
}

TEST_F(AccessibilityTest, AChangeIsSavedAndAppliedAtOnce) {
    int told = 0;
    Subscription<> listening(Accessibility::onChanged, [&] { ++told; });
    AccessibilityOptions options;
    options.uiScalePercent = 150;
    options.colorBlindPalette = true;
    Accessibility::Set(options);
    EXPECT_EQ(told, 1);
    EXPECT_EQ(store->GetString(Accessibility::prefsKey), "True:150:100:False:False:False:");
    EXPECT_FLOAT_EQ(Canvas::userScale, 1.5f);
    EXPECT_NE(Accessibility::SignalColor(Signal::Foe), Color::red());

    // Reset must leave the stored text alone, otherwise Load would have nothing to bring back and
    // the comparison would fail.
    Accessibility::Reset();
    Accessibility::Load();  // a new run reads what was saved
    EXPECT_EQ(Accessibility::options(), options);
}

TEST_F(AccessibilityTest, TheUiGrowsOnlyAsFarAsTheWindowCanShowIt) {
    Canvas canvas;  // reference 1920 x 1080, matched by height
    struct Case {
        Vec2 screen;
        float userScale, expected;
    };
    // At 1280 x 720 the base factor is 720 / 1080 = 2/3, and doubling it would give 4/3, but the
    // result stops at 1. The capped rows all equal width / 1280, as in 800 / 1280 = 0.625.
    for (const Case& c :
         {Case{{1280, 720}, 1, 2.0f / 3}, Case{{1280, 720}, 2, 1}, Case{{1920, 1080}, 1.2f, 1.2f},
          Case{{1920, 1080}, 2, 1.5f}, Case{{2560, 1440}, 2, 2}, Case{{800, 600}, 2, 0.625f}}) {
        Canvas::userScale = c.userScale;
        EXPECT_NEAR(canvas.ScaleFactor(c.screen), c.expected, 1e-4)
            << c.screen.x << "x" << c.screen.y << " at " << c.userScale;
    }
    // The scale is static and would otherwise carry over into later tests.
    Canvas::userScale = 1;
}

TEST_F(AccessibilityTest, ThePanelShowsTheSavedOptionsAndSavesEachChange) {
    store->SetString(Accessibility::prefsKey, "False:120:100:True:False:False:");
    GameObject* canvas = UI::CreateCanvas("Menu");
    SettingsPanelParts parts = BuildSettingsPanel(canvas);
    Step();
    parts.panel->SetActive(true);
    auto* scale = UI::Find<Slider>("Access ui scale");
    ASSERT_NE(scale, nullptr);
    // The slider counts in steps of ten percent, so 120 is shown as 12 and dragging to 20 saves
    // 200.
    EXPECT_EQ(scale->value(), 12);
    EXPECT_EQ(UI::TextOf("Access ui scale value"), "120 %");
    EXPECT_TRUE(UI::Find<Toggle>("Access shake")->isOn());

    ASSERT_TRUE(UI::Find<Toggle>("Access flashing")->Click());
    ASSERT_TRUE(scale->DragTo(20));
    EXPECT_EQ(store->GetString(Accessibility::prefsKey), "False:200:100:True:True:False:");
    EXPECT_TRUE(Accessibility::options().reducedFlashing);
    EXPECT_EQ(UI::TextOf("Access ui scale value"), "200 %");
}

}  // namespace
}  // namespace ww::test
