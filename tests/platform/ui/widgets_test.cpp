/*
 * Checks the standard widgets by operating them from code as a player would. Calls that stand for
 * player input return whether the widget could be operated, and refuse when it is inactive or not
 * interactable; the setters take a value, limit it and notify listeners only when the stored
 * result changes. Most tests record what the listeners heard and compare the whole sequence, so a
 * missing or extra notification fails.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/ui.h"
#include "support/engine_fixture.h"

namespace ww {
namespace {

class ButtonTest : public test::EngineTest {
protected:
    void SetUp() override {
        canvas = UI::CreateCanvas("HUD");
        button = UI::CreateButton("StartButton", canvas, "Start");
    }
    GameObject* canvas = nullptr;
    Button* button = nullptr;
};

TEST_F(ButtonTest, ClickRunsListenersInTheOrderTheyWereAdded) {
    std::vector<int> calls;
    button->onClick.AddListener([&] { calls.push_back(1); });
    button->onClick.AddListener([&] { calls.push_back(2); });
    button->onClick.AddListener([&] { calls.push_back(3); });
    EXPECT_TRUE(button->Click());
    EXPECT_EQ(calls, (std::vector<int>{1, 2, 3}));

    button->onClick.RemoveAllListeners();
    // The result tells whether the button was usable, not whether a listener ran.
    EXPECT_TRUE(button->Click());  // runs, with nothing to run
    EXPECT_EQ(calls.size(), 3u);
}

TEST_F(ButtonTest, ClickDoesNothingWhenTheButtonCannotBeOperated) {
    struct Case {
        const char* what;
        // A plain function pointer, so the lambdas in the table cannot capture; the button and its
        // canvas come in as arguments, the canvas for the case that switches off the parent.
        void (*makeUnusable)(Button&, GameObject& canvas);
    };
    // The last case clicks after Destroy but before the next step, when the object still exists
    // and only waits for removal.
    const Case cases[] = {
        {"not interactable", [](Button& b, GameObject&) { b.interactable = false; }},
        {"object inactive", [](Button& b, GameObject&) { b.gameObject()->SetActive(false); }},
        {"parent inactive", [](Button&, GameObject& c) { c.SetActive(false); }},
        {"component disabled", [](Button& b, GameObject&) { b.SetEnabled(false); }},
        {"being destroyed", [](Button& b, GameObject&) { Destroy(b.gameObject()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own canvas, so one spoiled button cannot affect the next. Destroy is
        // deferred, which is why a step follows it at the end of the loop.
        GameObject* root = UI::CreateCanvas("Panel");
        Button* b = UI::CreateButton("Go", root, "Go");
        int clicks = 0;
        b->onClick.AddListener([&] { ++clicks; });
        c.makeUnusable(*b, *root);
        EXPECT_FALSE(b->Click());
        EXPECT_EQ(clicks, 0);
        Destroy(root);
        Step();
    }
}

TEST_F(ButtonTest, AListenerMayRemoveListenersAndDestroyTheButtonWhileTheClickRuns) {
    int later = 0;
    button->onClick.AddListener([&] {
        // This clears the list the click is running through, including the listener itself. The
        // second listener must still run, so Click has to work on a copy.
        button->onClick.RemoveAllListeners();
        Destroy(button->gameObject());
    });
    button->onClick.AddListener([&] { ++later; });
    EXPECT_TRUE(button->Click());
    EXPECT_EQ(later, 1);  // the list was taken as it stood when clicked
    // The pointer can still be used, since the object is only removed by the step below, but a
    // button waiting for removal refuses clicks.
    EXPECT_FALSE(button->Click());
    Step();
    EXPECT_EQ(UI::Find<Button>("StartButton"), nullptr);
}

TEST_F(ButtonTest, TheLabelIsTheTextBelowTheButton) {
    ASSERT_NE(button->label(), nullptr);
    EXPECT_EQ(button->label()->text, "Start");
}

class ValueWidgetTest : public test::EngineTest {
protected:
    // Member initialisers run before SetUp, so the engine must be ready as soon as the EngineTest
    // constructor is done.
    GameObject* canvas = UI::CreateCanvas("Settings");
};

TEST_F(ValueWidgetTest, ToggleNotifiesOnlyRealChangesAndTheClickFlipsIt) {
    Toggle* toggle = UI::Create<Toggle>("Music", canvas);
    std::vector<bool> heard;
    toggle->onValueChanged.AddListener([&](bool on) { heard.push_back(on); });
    // A toggle starts off, so this is silent. Then SetIsOn reports true and the click false; the
    // next line turns it on again unheard, and the refused click leaves it on.
    toggle->SetIsOn(false);  // unchanged
    toggle->SetIsOn(true);
    EXPECT_TRUE(toggle->Click());
    toggle->SetIsOnWithoutNotify(true);
    toggle->interactable = false;
    EXPECT_FALSE(toggle->Click());
    EXPECT_EQ(heard, (std::vector<bool>{true, false}));
    EXPECT_TRUE(toggle->isOn());
}

TEST_F(ValueWidgetTest, SliderKeepsItsValueInRangeAndRoundsWholeNumbers) {
    Slider* slider = UI::Create<Slider>("Volume", canvas);
    // Set before the listener is attached, so the recorded list holds only the changes made below.
    slider->SetRange(0, 10);
    std::vector<float> heard;
    slider->onValueChanged.AddListener([&](float v) { heard.push_back(v); });
    struct Case {
        float set;
        float expected;
    };
    // Listeners get the limited value, not the requested one: 12 is heard as 10 and -3 as 0.
    for (Case c : {Case{4.5f, 4.5f}, Case{12, 10}, Case{-3, 0}}) {
        slider->SetValue(c.set);
        EXPECT_FLOAT_EQ(slider->value(), c.expected) << "set " << c.set;
    }
    slider->SetWholeNumbers(true);
    // 6.6 rounds to 7, and 7 on a range of 0 to 10 is 0.7 normalised.
    EXPECT_TRUE(slider->DragTo(6.6f));
    EXPECT_FLOAT_EQ(slider->value(), 7);
    EXPECT_FLOAT_EQ(slider->normalizedValue(), 0.7f);
    // This counts as a change of value, so the 5 is heard as well.
    slider->SetRange(0, 5);  // shrinking the range pulls the value in
    EXPECT_FLOAT_EQ(slider->value(), 5);
    EXPECT_EQ(heard, (std::vector<float>{4.5f, 10, 0, 7, 5}));
}

TEST_F(ValueWidgetTest, DropdownClampsItsChoiceToTheOptions) {
    Dropdown* dropdown = UI::Create<Dropdown>("Language", canvas);
    // Without options there is nothing selected to name, so the caption is empty.
    EXPECT_EQ(dropdown->captionText(), "");
    dropdown->AddOptions({"English", "Portuguese"});
    std::vector<int> heard;
    dropdown->onValueChanged.AddListener([&](int v) { heard.push_back(v); });
    EXPECT_TRUE(dropdown->Choose(1));
    EXPECT_EQ(dropdown->captionText(), "Portuguese");
    // 7 becomes 1, which is already chosen, so nobody is told. The -1 below becomes 0 and is
    // heard.
    dropdown->SetValue(7);  // clamped to the last option: no change
    dropdown->SetValue(-1);
    EXPECT_EQ(heard, (std::vector<int>{1, 0}));
    dropdown->ClearOptions();
    EXPECT_EQ(dropdown->value(), 0);
}

TEST_F(ValueWidgetTest, InputFieldSubmitCutsToTheLimitAndEndsTheEdit) {
    InputField* field = UI::Create<InputField>("Code", canvas);
    field->characterLimit = 6;
    std::string ended;
    field->onEndEdit.AddListener([&](const std::string& t) { ended = t; });
    // Eight letters against a limit of six: the text is cut first, and the listener gets the cut
    // version.
    EXPECT_TRUE(field->Submit("ABCDEFGH"));
    EXPECT_EQ(field->text, "ABCDEF");
    EXPECT_EQ(ended, "ABCDEF");
    field->gameObject()->SetActive(false);
    // An inactive field refuses the input and keeps its earlier text.
    EXPECT_FALSE(field->Submit("XYZ"));
    EXPECT_EQ(field->text, "ABCDEF");
}

TEST_F(ValueWidgetTest, ImageFillAmountStaysBetweenZeroAndOne) {
    Image* image = UI::Create<Image>("FastWaveFill", canvas);
    struct Case {
        float set;
        float expected;
    };
    // One value inside the range and one beyond each end: 1.5 is stored as 1 and -0.1 as 0.
    for (Case c : {Case{0.25f, 0.25f}, Case{1.5f, 1}, Case{-0.1f, 0}}) {
        image->SetFillAmount(c.set);
        EXPECT_FLOAT_EQ(image->fillAmount(), c.expected) << "set " << c.set;
    }
}

}  // namespace
}  // namespace ww
