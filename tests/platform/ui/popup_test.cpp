/*
 * Checks pop-ups from template to disposal. PopupManager builds one by template name and hands it
 * over hidden; the caller fills in texts, pictures and button actions by zero-based index, then
 * shows it. Clicks run the actions, and a pop-up that has been hidden is destroyed once its
 * closing animation is over. Bad names and indexes are logged as errors and do not crash.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/log.h"
#include "platform/ui/ui.h"
#include "support/engine_fixture.h"

namespace ww {
namespace {

using PopupTest = test::EngineTest;

TEST_F(PopupTest, EachTemplateHasItsTextsPicturesAndButtons) {
    struct Case {
        const char* name;
        int texts, images, buttons;
    };
    // The names are lookup keys, so their spelling has to match the registered templates letter
    // for letter. The numbers are texts, images and buttons, in that order.
    const Case cases[] = {
        {"2 buttons", 2, 1, 2},     {"2 buttons simplier", 2, 0, 2}, {"3 buttons", 2, 1, 3},
        {"Special offer", 6, 3, 2}, {"Simple menssage", 1, 0, 1},    {"ShowUnlocked", 1, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Popup* popup = PopupManager::GetPopup(c.name);
        // Fatal on purpose, as the lines below dereference the pointer.
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->templateName, c.name);
        EXPECT_EQ(popup->textCount(), c.texts);
        EXPECT_EQ(popup->imageCount(), c.images);
        EXPECT_EQ(popup->buttonCount(), c.buttons);
        EXPECT_FALSE(popup->isVisible());  // the caller fills it first
        EXPECT_FALSE(popup->gameObject()->activeSelf());
        for (int i = 0; i < popup->imageCount(); ++i)
            EXPECT_EQ(popup->image(i)->color, Color::clear())
                << "a picture left unset shows nothing";
    }
}

TEST_F(PopupTest, AFilledPopupShowsItsTextsAndRunsTheActionOfTheClickedButton) {
    std::vector<std::string> calls;
    // A Ref is held because the pop-up is destroyed before the test ends: the handle then tests
    // false, where a raw pointer would dangle.
    Ref<Popup> popup = PopupManager::GetPopup("2 buttons simplier");
    popup->SetButtonText(0, "Yes");
    popup->SetButtonText(1, "No");
    popup->SetTexts({"Main menu", "Are you sure?"});
    popup->SetButtonAction(0, [&] { calls.push_back("main menu"); });
    // The action captures its own copy of the handle. Copies do not keep the pop-up alive, as the
    // last check shows.
    popup->SetButtonAction(1, [&, popup] {
        calls.push_back("close");
        popup->Hide();
    });
    popup->Show();
    EXPECT_TRUE(popup->isVisible());
    EXPECT_EQ(popup->text(0), "Main menu");
    EXPECT_EQ(popup->text(1), "Are you sure?");
    EXPECT_EQ(popup->buttonText(0), "Yes");
    EXPECT_EQ(popup->buttonText(1), "No");

    EXPECT_TRUE(popup->ClickButton(0));
    // Template buttons are objects named "Button " plus their index, so the lookup by name reaches
    // the second one, whose action hides the pop-up.
    EXPECT_TRUE(UI::Click("Button 1"));
    EXPECT_EQ(calls, (std::vector<std::string>{"main menu", "close"}));

    // Once hidden, the pop-up goes away; the handle reads empty.
    StepSeconds(0.5f);
    EXPECT_FALSE(popup);
}

TEST_F(PopupTest, SetButtonActionReplacesAndAddButtonActionAppends) {
    std::vector<int> calls;
    Popup* popup = PopupManager::GetPopup("Special offer");
    popup->SetButtonAction(0, [&] { calls.push_back(1); });
    popup->SetButtonAction(0, [&] { calls.push_back(2); });
    // The second Set has dropped the action pushing 1, and this adds to what is left, so a single
    // click gives 2, then 3.
    popup->AddButtonAction(0, [&] { calls.push_back(3); });
    // A click on a pop-up that is not shown is refused, so it must be shown first, here without
    // animation.
    popup->Show(false);
    popup->ClickButton(0);
    EXPECT_EQ(calls, (std::vector<int>{2, 3}));
}

TEST_F(PopupTest, PicturesTakeTheSpriteAndColourOfAnotherImage) {
    Image* icon = UI::Create<Image>("DiamondsIcon", UI::CreateCanvas("HUD"));
    icon->sprite = "diamond";
    icon->color = Color::red();
    Popup* popup = PopupManager::GetPopup("ShowUnlocked");
    // An unset picture is fully transparent, so the colour has to arrive along with the sprite for
    // anything to be seen.
    popup->SetImage(0, icon);
    EXPECT_EQ(popup->image(0)->sprite, "diamond");
    EXPECT_EQ(popup->image(0)->color, Color::red());
}

TEST_F(PopupTest, AButtonOfAHiddenPopupDoesNothing) {
    int calls = 0;
    Popup* popup = PopupManager::GetPopup("2 buttons");
    popup->SetButtonAction(0, [&] { ++calls; });
    // The pop-up was never shown, so even a button with an action refuses the click.
    EXPECT_FALSE(popup->ClickButton(0));
    EXPECT_EQ(calls, 0);
}

TEST_F(PopupTest, ASimpleMessageClosesWithoutAnyActionSet) {
    Ref<Popup> popup = PopupManager::GetPopup("Simple menssage");
    popup->SetText(0, "You won 20 diamonds");
    popup->Show(false);
    // With no action set the button closes the pop-up by itself, and the click still counts as
    // done. isVisible() turns false at once, while the object lasts until the animation ends.
    EXPECT_TRUE(popup->ClickButton(0));
    EXPECT_FALSE(popup->isVisible());
    StepSeconds(UIView::kDefaultAnimationSeconds +
                0.1f);  // the close animates, then the pop-up goes
    EXPECT_FALSE(popup);
}

TEST_F(PopupTest, UnknownTemplatesAndIndexesAreLoggedAndIgnored) {
    LogCapture log;
    EXPECT_EQ(PopupManager::GetPopup("4 buttons"), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "4 buttons"));

    Popup* popup = PopupManager::GetPopup("Simple menssage");
    popup->SetText(1, "no such text");
    popup->SetButtonAction(3, [] {});
    // The three errors are the unknown template, the text index 1 (only 0 exists) and the button
    // index 3. The count is taken before the two calls below, so it says nothing about whether
    // those log.
    EXPECT_EQ(log.Count(LogLevel::Error), 3);
    EXPECT_EQ(popup->text(1), "");
    EXPECT_FALSE(popup->ClickButton(3));
}

TEST_F(PopupTest, RegisteredTemplatesCanBeFetched) {
    // A template is just a set of counts under a name, and zero images is a valid count. GetPopup
    // then builds it by name like the built-in ones.
    PopupManager::RegisterTemplate("Test 4 buttons", {.texts = 1, .images = 0, .buttons = 4});
    Popup* popup = PopupManager::GetPopup("Test 4 buttons");
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->buttonCount(), 4);
}

}  // namespace
}  // namespace ww
