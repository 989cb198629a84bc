/*
 * Runs the components that show translated texts inside a small engine and reads back what the
 * player would see. A test writes the tables, creates a LanguageManager, builds an object with its
 * key and calls Step so that the component starts and fills its text. Opening another language
 * then reaches the live components through LanguageManager::onLanguageChange. The manager
 * instance, that event and the store are shared, so the order of creating and destroying managers
 * decides what a label finds when it starts.
 */
#include <gtest/gtest.h>

#include "language_test_support.h"
#include "platform/engine/engine.h"
#include "platform/render/render.h"
#include "platform/ui/ui.h"
#include "profile/flag_select_language.h"
#include "profile/message.h"
#include "profile/translated_dropdown_option.h"
#include "profile/translated_text.h"
#include "profile/translated_text_mesh.h"

namespace ww {
namespace {

// Builds on the shared language fixture, which supplies the tables, the manager, the store and the
// engine step; this layer adds the label objects.
class LanguageLabelsTest : public test::LanguageTest {
protected:
    // A label object with a text and the translating component T.
    template <typename T>
    T* CreateLabel(const std::string& key, const std::string& initial = "before") {
        // The key is assigned while the scope is open, so it is in place by the time the component
        // starts on a later Step. The scope ends on return, leaving the caller to decide when that
        // Step comes.
        BuildScope scope;
        GameObject* object = GameObject::Create("Label " + key);
        object->AddComponent<Text>()->text = initial;
        T* label = object->AddComponent<T>();
        label->param = key;
        return label;
    }
};

template <typename T>
class TranslatedLabelTest : public LanguageLabelsTest {};
using LabelKinds = ::testing::Types<TranslatedText, TranslatedTextMesh>;
TYPED_TEST_SUITE(TranslatedLabelTest, LabelKinds);

// Runs once for each type in LabelKinds. The fixture is a template here, so inherited members need
// this-> and calls with explicit template arguments need the template keyword.
TYPED_TEST(TranslatedLabelTest, FillsItselfWhenItStartsAndAgainOnALanguageChange) {
    this->WriteStandardTables();
    LanguageManager* manager = this->CreateManager();
    TypeParam* label = this->template CreateLabel<TypeParam>("two");
    Text* text = label->gameObject()->template GetComponent<Text>();
    EXPECT_EQ(text->text, "before");  // not before it starts
    this->Step();
    EXPECT_EQ(label->myText.get(), text);
    EXPECT_EQ(text->text, "first\nsecond");

    // No Step follows: the label must have refreshed by the time OpenLocalXML returns.
    manager->OpenLocalXML("Portuguese");
    EXPECT_EQ(text->text, "primeira\nsegunda");
}

TYPED_TEST(TranslatedLabelTest, WithoutAManagerOrTableTheTextStaysAsItWas) {
    this->WriteStandardTables();
    // This label starts with no manager alive. GetText would answer "Erro" in that state, but the
    // label has to keep the text it was built with.
    TypeParam* orphan = this->template CreateLabel<TypeParam>("yes");
    this->Step();
    EXPECT_EQ(orphan->gameObject()->template GetComponent<Text>()->text, "before");

    LanguageManager* manager = this->CreateManager();
    // Dropped after the manager has loaded and before the second label starts, which gives a live
    // manager with nothing to look keys up in.
    manager->langReader.reset();
    TypeParam* label = this->template CreateLabel<TypeParam>("yes");
    this->Step();
    EXPECT_EQ(label->gameObject()->template GetComponent<Text>()->text, "before");
}

TYPED_TEST(TranslatedLabelTest, AMissingKeyShowsNothingAndNamesTheKey) {
    this->WriteStandardTables();
    this->CreateManager();
    TypeParam* label = this->template CreateLabel<TypeParam>("lvl99name");
    // Opened after the manager has loaded its table, so what it records comes from the label's own
    // lookup. Unlike a missing table, a missing key does replace the text, with an empty one.
    LogCapture log;
    this->Step();
    EXPECT_EQ(label->gameObject()->template GetComponent<Text>()->text, "");
    EXPECT_TRUE(log.Contains(LogLevel::Error, "\"lvl99name\""));
}

TEST_F(LanguageLabelsTest, WithoutATextLabelTheObjectsTextMeshIsTranslated) {
    WriteStandardTables();
    LanguageManager* manager = CreateManager();
    // Held by pointer so that it can be ended by delete before Step. A plain local would stay open
    // until the end of the test, with Step running inside it.
    BuildScope* scope = new BuildScope;
    GameObject* sign = GameObject::Create("Sign");
    TextMesh* mesh = sign->AddComponent<TextMesh>();
    mesh->text = "before";
    TranslatedText* label = sign->AddComponent<TranslatedText>();
    label->param = "two";
    delete scope;
    Step();
    // With no Text on the object the component falls back to the TextMesh beside it, and the
    // language change below goes to that mesh too.
    EXPECT_EQ(label->myTextMesh.get(), mesh);
    EXPECT_EQ(mesh->text, "first\nsecond");

    manager->OpenLocalXML("Portuguese");
    EXPECT_EQ(mesh->text, "primeira\nsegunda");
}

TEST_F(LanguageLabelsTest, ATextLabelWinsOverATextMeshOnTheSameObject) {
    WriteStandardTables();
    CreateManager();
    BuildScope* scope = new BuildScope;
    GameObject* object = GameObject::Create("Both");
    // The mesh is added before the Text, so a component that simply took the first label it met
    // would fail here.
    TextMesh* mesh = object->AddComponent<TextMesh>();
    mesh->text = "mesh before";
    Text* text = object->AddComponent<Text>();
    text->text = "before";
    object->AddComponent<TranslatedText>()->param = "yes";
    delete scope;
    Step();
    EXPECT_EQ(text->text, "Yes");
    EXPECT_EQ(mesh->text, "mesh before");
}

TEST_F(LanguageLabelsTest, ATextMeshWithoutATableKeepsItsText) {
    WriteStandardTables();
    struct Case {
        const char* name;
        bool manager;  // a live manager, its table dropped
    } cases[] = {{"no manager", false}, {"no table", true}};
    // The case without a manager runs first and each round cleans up after itself, so neither case
    // sees the other's objects.
    for (const auto& c : cases) {
        LanguageManager* manager = c.manager ? CreateManager() : nullptr;
        if (manager) manager->langReader.reset();
        BuildScope* scope = new BuildScope;
        GameObject* sign = GameObject::Create("Sign");
        TextMesh* mesh = sign->AddComponent<TextMesh>();
        mesh->text = "before";
        sign->AddComponent<TranslatedText>()->param = "yes";
        delete scope;
        Step();
        EXPECT_EQ(mesh->text, "before") << c.name;
        // Destroyed at once rather than at the next Step, because a manager left alive would make
        // any later one count as a second and remove itself.
        if (manager) DestroyImmediate(manager->gameObject());
        DestroyImmediate(sign);
    }
}

TEST_F(LanguageLabelsTest, ADestroyedLabelNoLongerListens) {
    WriteStandardTables();
    LanguageManager* manager = CreateManager();
    TranslatedText* label = CreateLabel<TranslatedText>("yes");
    Step();
    // Taken after Step, when the label has started and is counted, so its removal must lower the
    // number by exactly one.
    const std::size_t listening = LanguageManager::onLanguageChange.SubscriberCount();
    Destroy(label->gameObject());
    // Destroy takes effect during this Step; the subscription has to be gone by its end.
    Step();
    EXPECT_EQ(LanguageManager::onLanguageChange.SubscriberCount(), listening - 1);
    manager->OpenLocalXML("Portuguese");  // must not reach the destroyed label
}

TEST_F(LanguageLabelsTest, ADropdownShowsItsKeysTextsInOrderAndKeepsTheChoice) {
    WriteStandardTables();
    LanguageManager* manager = CreateManager();
    BuildScope* scope = new BuildScope;
    GameObject* object = GameObject::Create("Quality");
    Dropdown* drop = object->AddComponent<Dropdown>();
    // An option from before the start shows that the translated list replaces the old entries
    // instead of being added after them.
    drop->AddOptions({"stale"});
    auto* options = object->AddComponent<TranslatedDropdownOption>();
    options->OptionsKeys = {"wave", "yes", "two"};
    delete scope;
    Step();
    EXPECT_EQ(options->TranslatedKeys, (std::vector<std::string>{"Wave", "Yes", "first\nsecond"}));
    EXPECT_EQ(drop->options, options->TranslatedKeys);

    int notified = 0;
    drop->onValueChanged.AddListener([&](int) { ++notified; });
    // Indexes count from zero, so 2 is the third key, "two". After the switch the same index shows
    // "primeira\nsegunda": refilling the options must neither reset the choice nor fire
    // onValueChanged, which leaves the counter at the one call made here.
    drop->Choose(2);
    manager->OpenLocalXML("Portuguese");
    EXPECT_EQ(drop->options, (std::vector<std::string>{"Onda", "Sim", "primeira\nsegunda"}));
    EXPECT_EQ(drop->value(), 2);
    EXPECT_EQ(notified, 1);  // the player's choice only
}

class FlagTest : public LanguageLabelsTest {
protected:
    // The main menu: a manager, a label and two flags.
    void SetUp() override {
        LanguageLabelsTest::SetUp();
        WriteStandardTables();
        // The builder runs again on each load of the scene, so menuLoads counts loads and each
        // load gets a manager that reads the stored language anew. SetUp loads the menu once,
        // which is why the tests start from 1.
        engine->scenes().Register("Main menu", [this] {
            ++menuLoads;
            BuildScope scope;
            CreateManager();
            GameObject* canvas = UI::CreateCanvas("Canvas");
            Text* title = UI::Create<Text>("Title", canvas);
            title->gameObject()->AddComponent<TranslatedText>()->param = "yes";
            for (const char* language : {"English", "Portuguese"}) {
                Button* flag = UI::CreateButton(std::string("Flag ") + language, canvas, "");
                flag->gameObject()->AddComponent<FlagSelectLanguage>()->language = language;
            }
        });
        engine->scenes().LoadScene("Main menu");
        Step();
    }
    int menuLoads = 0;
};

TEST_F(FlagTest, AFlagSwitchesTheMenuToItsLanguage) {
    EXPECT_EQ(UI::TextOf("Title"), "Yes");
    ASSERT_TRUE(UI::Click("Flag Portuguese"));
    // The choice is stored within the click itself, while the reload goes through the loading
    // screen and needs the frames stepped next. The title changes because the rebuilt menu starts
    // a new label.
    EXPECT_EQ(store->GetString("lang"), "Portuguese");
    Step(10);
    EXPECT_EQ(menuLoads, 2);
    EXPECT_EQ(UI::TextOf("Title"), "Sim");

    ASSERT_TRUE(UI::Click("Flag English"));
    Step(10);
    EXPECT_EQ(menuLoads, 3);
    EXPECT_EQ(store->GetString("lang"), "English");
    EXPECT_EQ(UI::TextOf("Title"), "Yes");
}

TEST_F(FlagTest, TheFlagOfTheLanguageInUseReloadsNothing) {
    ASSERT_TRUE(UI::Click("Flag English"));
    Step(10);
    EXPECT_EQ(menuLoads, 1);
    // The first start does not store the language it picked, and choosing that same one again must
    // not store it either.
    EXPECT_FALSE(store->HasKey("lang"));
}

TEST_F(FlagTest, AFlagWhoseComponentIsGoneDoesNothing) {
    Button* english = UI::Find<Button>("Flag English");
    // Removes the component and leaves the button, which can still be clicked; the component has
    // to take its click listener away with it.
    Destroy(english->gameObject()->GetComponent<FlagSelectLanguage>());
    Step();
    EXPECT_EQ(english->onClick.listenerCount(), 0u);
    store->SetString("lang", "Portuguese");  // so that English would differ from a new manager's
    // Selecting the language in use is a no-op, so with English still current a leftover listener
    // would go unnoticed. With Portuguese current it would cause a second menu load.
    LanguageManager::instance->currentLanguage = "Portuguese";
    EXPECT_TRUE(english->Click());
    Step(10);
    EXPECT_EQ(menuLoads, 1);
}

TEST_F(LanguageLabelsTest, AMessageBoxShowsATranslatedTextAndClosesOnEnter) {
    WriteStandardTables();
    store->SetString("lang", "Portuguese");
    CreateManager();
    BuildScope* scope = new BuildScope;
    GameObject* box = GameObject::Create("Message");
    Text* text = box->AddComponent<Text>();
    Message* message = box->AddComponent<Message>();
    message->_text = text;
    // Without animation time, one Step is enough for a closing box to become invisible.
    message->animationSeconds = 0;
    delete scope;
    // Puts the box into its closed state first, so that the Enter key has nothing to act on and
    // the later calls must open it themselves.
    message->Hide(false);
    EXPECT_FALSE(message->OnEnterKey());  // nothing to close

    message->ChangeMultiLanguageMessage("two");
    EXPECT_TRUE(message->isVisible());
    EXPECT_EQ(text->text, "primeira\nsegunda");
    // This variant shows its argument as it stands, with no key lookup, even while a Portuguese
    // table is loaded.
    message->ChangeMessage("plain");
    EXPECT_EQ(text->text, "plain");

    // Returns true because there was an open box to close; the closing is complete after the next
    // Step.
    EXPECT_TRUE(message->OnEnterKey());
    Step();
    EXPECT_FALSE(message->isVisible());

    message->ChangeMultiLanguageMessage("yes");
    message->CloseButton();
    Step();
    EXPECT_FALSE(message->isVisible());
    // Closing hides the box but leaves its last text in place.
    EXPECT_EQ(text->text, "Sim");
}

TEST_F(LanguageLabelsTest, AMessageBoxWithoutAManagerSaysErro) {
    BuildScope* scope = new BuildScope;
    GameObject* box = GameObject::Create("Message");
    Message* message = box->AddComponent<Message>();
    message->_text = box->AddComponent<Text>();
    delete scope;
    // A message box differs from the labels here: they keep their old text without a manager,
    // while the box shows the answer GetText gives in that case.
    message->ChangeMultiLanguageMessage("yes");
    EXPECT_EQ(message->_text->text, "Erro");
}

}  // namespace
}  // namespace ww
