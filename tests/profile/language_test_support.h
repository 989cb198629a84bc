/*
 * Builds small XML text tables in a temporary folder and points the static language classes and
 * the installed services at test versions for the length of one test. A test writes its tables,
 * picks a locale if the default will not do, and then creates the manager on a fresh game object.
 * What SetUp changes is process-wide, so TearDown has to put it back before the next test runs.
 */
#pragma once
// Shared set-up of the text tests: a private folder of text resources, an
// in-memory store and a fixed device locale.
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/game_object.h"
#include "platform/services/key_value_store.h"
#include "platform/services/locale.h"
#include "platform/services/services.h"
#include "profile/language_manager.h"
#include "profile/language_resources.h"
#include "support/engine_fixture.h"

namespace ww::test {

using TextEntries = std::vector<std::pair<std::string, std::string>>;

// A document in the game's layout with one block per language given.
inline std::string TextDocument(const std::vector<std::pair<std::string, TextEntries>>& blocks) {
    std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Texts>\n";
    for (const auto& [language, entries] : blocks) {
        xml += "  <" + language + ">\n";
        // Keys and values go in unescaped, so a text holding an ampersand or an angle bracket must
        // be passed in already escaped.
        for (const auto& [key, value] : entries)
            xml += "    <text name=\"" + key + "\">" + value + "</text>\n";
        xml += "  </" + language + ">\n";
    }
    return xml + "</Texts>\n";
}

class LanguageTest : public EngineTest {
protected:
    void SetUp() override {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "wallwatch-lang-XXXXXX").string();
        // mkdtemp fills in the six X characters in place, so dir can be taken from pattern only
        // after this call.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        LanguageResources::SetDirectory(dir);
        LanguageResources::ForgetReports();
        // Services owns the store; this pointer is only borrowed and is not to be used after
        // TearDown resets the services.
        store = &Services::Install(std::make_unique<MemoryKeyValueStore>());
        SetDeviceLocale("en_US.UTF-8");
    }
    void TearDown() override {
        // The base class goes first: the check below expects the manager's object to be gone
        // already.
        EngineTest::TearDown();
        EXPECT_EQ(LanguageManager::instance, nullptr) << "the manager outlived its object";
        Services::ResetToDefaults();
        LanguageResources::SetDirectory({});
        LanguageResources::ForgetReports();
        std::filesystem::remove_all(dir);
    }

    void SetDeviceLocale(std::string localeName) {
        Services::Install(std::make_unique<FixedLocale>(std::move(localeName)));
    }
    void WriteFile(const std::string& resource, const std::string& content) {
        std::filesystem::path file = LanguageResources::FileOf(resource);
        // Names such as Lang/ENG contain a folder, which must exist before the stream can create
        // the file.
        std::filesystem::create_directories(file.parent_path());
        // The temporary stream closes at the end of the statement, so the content is on disk
        // before the next call reads it.
        std::ofstream(file, std::ios::binary) << content;
    }
    // Lang/ENG with an English block and Lang/PT with a Portuguese one.
    void WriteTables(const TextEntries& english, const TextEntries& portuguese) {
        WriteFile("Lang/ENG", TextDocument({{"English", english}}));
        WriteFile("Lang/PT", TextDocument({{"Portuguese", portuguese}}));
    }
    void WriteStandardTables() {
        // The doubled backslash puts a backslash and the letter n into the file, not a line break.
        WriteTables({{"yes", "Yes"}, {"wave", "Wave"}, {"two", "first\\nsecond"}},
                    {{"yes", "Sim"}, {"wave", "Onda"}, {"two", "primeira\\nsegunda"}});
    }
    static LanguageManager* CreateManager(const std::string& name = "Language") {
        return GameObject::Create(name)->AddComponent<LanguageManager>();
    }

    std::filesystem::path dir;
    KeyValueStore* store = nullptr;
};

}  // namespace ww::test
