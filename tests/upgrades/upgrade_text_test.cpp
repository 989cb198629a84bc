// A label quoting an upgrade's latest step value inside a localised text.
#include "economy/upgrades/upgrade_text.h"

#include <gtest/gtest.h>

#include "platform/ui/widgets.h"
#include "upgrade_fixture.h"

namespace ww {
namespace {

// Quote is checked first as a plain function of text, placeholder and value, then through a
// component that shares an object with its label. The component must already hold the controller's
// damage upgrade, since the test never assigns it. With a blank key it quotes into the
// description, otherwise into the text of the key.
TEST(UpgradeTextQuote, ReplacesEveryPlaceholderWithTheShortestNumber) {
    struct Case {
        const char* text;
        const char* placeholder;
        float value;
        const char* expected;
    } cases[] = {{"+?v% damage", "?v", 10, "+10% damage"},
                 {"?v and ?v", "?v", 12.5f, "12.5 and 12.5"},
                 {"no mark", "?v", 3, "no mark"},
                 {"vv", "v", 0, "00"},
                 {"?v", "?v", -2.5f, "-2.5"},
                 {"kept", "", 1, "kept"}};
    for (const Case& c : cases)
        EXPECT_EQ(UpgradeText::Quote(c.text, c.placeholder, c.value), c.expected) << c.text;
    // A value that itself contains the placeholder is not replaced again.
    EXPECT_EQ(UpgradeText::Quote("1x", "1", 1), "1x");
}

class UpgradeTextTest : public test::UpgradeTest {};

TEST_F(UpgradeTextTest, FillsItsLabelFromTheKeyOrTheDescription) {
    Load("Main menu");
    GameObject* object = GameObject::Create("Upgrade text");
    Text* label = object->AddComponent<Text>();
    auto* quote = object->AddComponent<UpgradeText>();
    IncrementalUpgrade& damage = UpgradeController::instance->damageUpgrade;
    ASSERT_EQ(quote->upgrade, &damage);
    quote->replaceString = "harder";
    quote->UpdateUI();  // blank key: the description
    // The cast drops decimals, so the expected text matches the label only while the upgrade's
    // value is a whole number.
    const std::string value = std::to_string(int(damage.GetCurrentUpgradeValue()));
    EXPECT_EQ(label->text, "Every tower hits " + value + " in all your battles.");

    quote->languageKeyRef = "damageupgrade";
    quote->replaceString = "Damage";
    label->text.clear();
    quote->UpdatePriceWithDelay(0.5f);
    // A quarter second is short of the half-second delay, so the cleared label must stay empty;
    // the next step brings the total to 0.75 and the text appears.
    StepSeconds(0.25f);
    EXPECT_EQ(label->text, "");
    StepSeconds(0.5f);
    EXPECT_EQ(label->text, value);
}

}  // namespace
}  // namespace ww
