/*
 * Checks how remotely configured values end up in a label's text, using a fake service whose
 * answer the test decides. A test typically stores values in the fake, builds a label holding a
 * placeholder, lets the service answer, then steps frames until the component has rewritten the
 * label. The static helpers that read a value as text and replace the placeholder are also called
 * directly. The service and the downloaded values are global, so the fixture resets them around
 * each test.
 */
#include "tuning/remote_config_text.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/engine/engine.h"
#include "platform/services/remote_config.h"
#include "platform/ui/widgets.h"
#include "profile/translated_text.h"
#include "profile/translated_text_mesh.h"
#include "support/engine_fixture.h"
#include "tuning/remote_config_downloader.h"

namespace ww {
namespace {

// Stands in for a translation that lands in the label when the scene starts.
class WritesLabelAtStart : public Component {
public:
    std::string text;
    void Start() override { GetComponent<Text>()->text = text; }
};

class RemoteConfigTextTest : public test::EngineTest {
protected:
    void SetUp() override {
        RemoteConfigDownloader::ClearValues();
        // Services takes ownership of the fake; `config` is a borrowed pointer for scripting it
        // and must not be used once TearDown has reset the services.
        config = &Services::Install(std::make_unique<FakeRemoteConfig>());
    }
    void TearDown() override {
        // The scene goes first, while the fake is still installed, so components being torn down
        // do not meet a replaced service.
        EngineTest::TearDown();
        Services::ResetToDefaults();
        RemoteConfigDownloader::ClearValues();
    }
    // A label "Label" with `text`, showing `key` read as `type` in place of "{v}".
    Text* CreateLabel(std::string text, std::string key, RemoteConfigText::varType type) {
        GameObject* object = GameObject::Create("Label");
        Text* label = object->AddComponent<Text>();
        label->text = std::move(text);
        // The fields are filled in after AddComponent, so these tests rely on the component
        // reading them no earlier than the next Step.
        auto* remote = object->AddComponent<RemoteConfigText>();
        remote->stringToReplace = "{v}";
        remote->remoteConfigString = std::move(key);
        remote->type = type;
        return label;
    }

    FakeRemoteConfig* config = nullptr;
};

TEST_F(RemoteConfigTextTest, WaitsForTheServiceThenReplacesThePlaceholder) {
    Text* label = CreateLabel("Win {v} diamonds", "DiamontsPerUser", RemoteConfigText::INT);
    config->SetInt("DiamontsPerUser", 1500);
    Step(3);
    EXPECT_EQ(label->text, "Win {v} diamonds") << "no answer yet";
    config->Answer(ConfigRequestStatus::Success);
    Step();
    EXPECT_EQ(label->text, "Win 1500 diamonds");
}

TEST_F(RemoteConfigTextTest, AMissingIntegerKeyShowsZeroWhateverTheTuningDefault) {
    // The downloader holds its own default of 2000 after the failed request, yet the label shows
    // 0: the text comes from the service's answer for the key, not from the downloader's field.
    GameObject::Create("Remote config")->AddComponent<RemoteConfigDownloader>();
    Text* label = CreateLabel("Win {v} diamonds", "DiamontsPerUser", RemoteConfigText::INT);
    config->Answer(ConfigRequestStatus::Failed);
    Step();
    EXPECT_EQ(RemoteConfigDownloader::DiamontsPerUser, 2000);
    EXPECT_EQ(label->text, "Win 0 diamonds");
}

TEST_F(RemoteConfigTextTest, EachKindIsReadAndWrittenAsText) {
    struct Case {
        RemoteConfigText::varType type;
        const char* key;
        const char* shown;
    };
    config->SetInt("count", 12);
    config->SetFloat("ratio", 1.25f);
    config->SetFloat("whole", 3.0f);
    config->SetString("name", "Knight");
    // A whole float loses its decimals (3.0 gives "3"), a missing string leaves "[]", and "Knight"
    // read as an integer gives 0.
    const Case cases[] = {
        {RemoteConfigText::INT, "count", "12"},    {RemoteConfigText::FLOAT, "ratio", "1.25"},
        {RemoteConfigText::FLOAT, "whole", "3"},   {RemoteConfigText::STRING, "name", "Knight"},
        {RemoteConfigText::FLOAT, "missing", "0"}, {RemoteConfigText::STRING, "missing", ""},
        {RemoteConfigText::INT, "name", "0"},
    };
    std::vector<Text*> labels;
    // Labels are created in the order of the cases, so index i pairs them below; one answer then
    // serves them all.
    for (const Case& c : cases) labels.push_back(CreateLabel("[{v}]", c.key, c.type));
    config->Answer(ConfigRequestStatus::Success);
    Step();
    for (std::size_t i = 0; i < labels.size(); ++i)
        EXPECT_EQ(labels[i]->text, std::string("[") + cases[i].shown + "]") << cases[i].key;
}

TEST_F(RemoteConfigTextTest, AnUnknownKindGivesTheEmptyText) {
    config->SetInt("count", 12);
    // ValueText needs no component and no Answer: the stored 12 is readable at once, and only the
    // kind decides the result.
    EXPECT_EQ(RemoteConfigText::ValueText("count", 7), "");
    EXPECT_EQ(RemoteConfigText::ValueText("count", RemoteConfigText::INT), "12");
}

TEST_F(RemoteConfigTextTest, EveryOccurrenceIsReplacedAndAnEmptyPlaceholderReplacesNothing) {
    EXPECT_EQ(RemoteConfigText::ReplaceAll("{v} and {v}{v}", "{v}", "7"), "7 and 77");
    // The search must resume after the inserted text. Rescanning it would find a new "a" each time
    // and never end.
    EXPECT_EQ(RemoteConfigText::ReplaceAll("aaa", "a", "aa"), "aaaaaa");
    EXPECT_EQ(RemoteConfigText::ReplaceAll("no mark", "{v}", "7"), "no mark");
    EXPECT_EQ(RemoteConfigText::ReplaceAll("text", "", "7"), "text");
}

// Which translating component, if any, shares the label's object.
enum class Translation { None, Text, TextMesh };

TEST_F(RemoteConfigTextTest, ATranslatedLabelIsReadOneFrameLater) {
    config->SetInt("DiamontsPerUser", 2000);
    // The answer arrives before any label exists, so waiting for the service cannot explain the
    // delay seen here.
    config->Answer(ConfigRequestStatus::Success);
    auto make = [&](const char* name, Translation translation) {
        GameObject* object = GameObject::Create(name);
        Text* label = object->AddComponent<Text>();
        label->text = "untranslated";
        if (translation == Translation::Text) object->AddComponent<TranslatedText>();
        if (translation == Translation::TextMesh) object->AddComponent<TranslatedTextMesh>();
        auto* remote = object->AddComponent<RemoteConfigText>();
        remote->stringToReplace = "{v}";
        remote->remoteConfigString = "DiamontsPerUser";
        remote->type = RemoteConfigText::INT;
        // Added last, so that its Start overwrites the label after RemoteConfigText has started.
        // Only a component that waits a frame sees "Win {v}"; the plain one has already taken
        // "untranslated", which holds no placeholder, and puts it back.
        object->AddComponent<WritesLabelAtStart>()->text = "Win {v}";
        return label;
    };
    Text* translated = make("Translated", Translation::Text);
    Text* translatedMesh = make("Translated mesh", Translation::TextMesh);
    Text* plain = make("Plain", Translation::None);
    Step(3);
    EXPECT_EQ(translated->text, "Win 2000");
    EXPECT_EQ(translatedMesh->text, "Win 2000") << "a scene text translates itself the same way";
    EXPECT_EQ(plain->text, "untranslated") << "taken before the late writer, then written back";
}

}  // namespace
}  // namespace ww
