/*
 * Checks finding and clicking widgets by object name, and the life of on-screen toasts. Lookup
 * tests build a small HUD and go through the static UI functions; toast tests step the engine by
 * seconds and read the UIToast state, which is static as well. The toast history is separate from
 * what is visible and outlasts it.
 */
#include <gtest/gtest.h>

#include "platform/ui/ui.h"
#include "support/engine_fixture.h"

namespace ww {
namespace {

using LookupTest = test::EngineTest;

TEST_F(LookupTest, WidgetsAreFoundByObjectNameAnywhereInTheScene) {
    GameObject* hud = UI::CreateCanvas("HUD");
    GameObject* panel = UI::CreateWidgetObject("PreBattle", hud);
    Button* start = UI::CreateButton("StartButton", panel, "Start");
    Text* counter = UI::Create<Text>("EnemiesKilled", hud);
    counter->text = "12";
    panel->SetActive(false);  // inactive objects are found too

    EXPECT_EQ(UI::Find<Button>("StartButton"), start);
    EXPECT_EQ(UI::Find<Text>("EnemiesKilled"), counter);
    EXPECT_EQ(UI::TextOf("EnemiesKilled"), "12");
    EXPECT_EQ(UI::Find<Text>("StartButton"), nullptr);  // the label is on the child "Text"
    EXPECT_EQ(UI::Find<Button>("NoSuchButton"), nullptr);
}

TEST_F(LookupTest, ClickByNameRunsTheFirstUsableButtonOfThatName) {
    GameObject* hud = UI::CreateCanvas("HUD");
    // Both buttons share a name and the first is switched off, so Click has to pass over the first
    // match instead of giving up on it.
    Button* hidden = UI::CreateButton("Speed", hud, "1x");
    Button* shown = UI::CreateButton("Speed", hud, "1x");
    hidden->gameObject()->SetActive(false);
    int hiddenClicks = 0, shownClicks = 0;
    hidden->onClick.AddListener([&] { ++hiddenClicks; });
    shown->onClick.AddListener([&] { ++shownClicks; });

    EXPECT_TRUE(UI::Click("Speed"));
    EXPECT_EQ(shownClicks, 1);
    EXPECT_EQ(hiddenClicks, 0);

    shown->interactable = false;
    // One button is inactive and the other not interactable, so none is left to run. A name that
    // does not exist gives the same false, so the result cannot tell the two apart.
    EXPECT_FALSE(UI::Click("Speed"));
    EXPECT_FALSE(UI::Click("Nothing"));
    EXPECT_EQ(shownClicks, 1);
}

TEST_F(LookupTest, AToastIsVisibleForItsDurationInRealTime) {
    EXPECT_FALSE(UIToast::isVisible());
    UIToast::Show("nocoins", 2);
    ASSERT_TRUE(UIToast::isVisible());
    EXPECT_EQ(UIToast::current()->text, "nocoins");
    // The checks fall on either side of the 2 s duration, at 1.5 s and 2.5 s.
    StepSeconds(1.5f);
    EXPECT_TRUE(UIToast::isVisible());
    StepSeconds(1.0f);
    EXPECT_FALSE(UIToast::isVisible());
    // An expired toast stays in the history.
    ASSERT_EQ(UIToast::history().size(), 1u);
}

TEST_F(LookupTest, ANewerToastReplacesTheOneOnScreenAndToastsSurviveSceneLoads) {
    // The scene builds nothing; it only gives LoadScene a registered name to load.
    engine->scenes().Register("Main menu", [] {});
    UIToast::Show("nocoins", 3);
    StepSeconds(0.5f);
    UIToast::Show("nodiamonts", 1);
    engine->scenes().LoadScene("Main menu");
    EXPECT_EQ(UIToast::current()->text, "nodiamonts");
    // This is 2 s after the first toast, which asked for 3 s, so it would still show if it had
    // been kept waiting behind the newer one.
    StepSeconds(1.5f);  // the newer one is over; the older one does not come back
    EXPECT_FALSE(UIToast::isVisible());
    EXPECT_EQ(UIToast::history().size(), 2u);
    UIToast::Clear();
    EXPECT_TRUE(UIToast::history().empty());
}

}  // namespace
}  // namespace ww
