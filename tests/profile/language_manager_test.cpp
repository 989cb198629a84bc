/*
 * Checks how LanguageManager picks a language, loads its table and answers GetText. On creation a
 * manager takes the stored "lang" value or, without one, the device locale, opens the matching
 * table into langReader and notifies onLanguageChange; GetText then answers through the static
 * instance. One manager is live at a time, so loops over cases destroy theirs immediately before
 * creating the next. Problems with files are reported once until LanguageResources::ForgetReports
 * is called, so cases that count reports must clear that memory first.
 */
#include <gtest/gtest.h>

#include "language_test_support.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/services/loading_screen.h"

namespace ww {
namespace {

using LanguageManagerTest = test::LanguageTest;

TEST_F(LanguageManagerTest, LooksTextsUpInTheLanguageAskedFor) {
    WriteStandardTables();
    struct Case {
        const char* language;
        const char* key;
        const char* expected;
    } cases[] = {
        {"English", "yes", "Yes"},           {"English", "wave", "Wave"},
        {"English", "two", "first\nsecond"}, {"Portuguese", "yes", "Sim"},
        {"Portuguese", "wave", "Onda"},      {"Portuguese", "two", "primeira\nsegunda"},
        {"Klingon", "yes", "Yes"},  // any other language reads the English texts
    };
    LanguageManager* manager = CreateManager();
    // One manager goes through all the cases, so each call must replace the table left by the one
    // before; "yes" goes from "Yes" to "Sim" and back to "Yes" for the last case.
    for (const auto& c : cases) {
        manager->OpenLocalXML(c.language);
        ASSERT_NE(manager->langReader, nullptr);
        // The name is kept as it was asked for, so "Klingon" stays the current language although
        // its texts are the English ones.
        EXPECT_EQ(manager->currentLanguage, c.language);
        EXPECT_EQ(LanguageManager::GetText(c.key), c.expected) << c.language << " " << c.key;
    }
}

TEST_F(LanguageManagerTest, EmptyAndMissingKeysFollowCanBeNull) {
    WriteStandardTables();
    CreateManager();
    struct Case {
        const char* key;
        bool canBeNull;
        const char* expected;
        int errors;
    } cases[] = {
        {"", true, "", 0},   // answered at once, the table is not asked
        {"", false, "", 1},  // the table is asked and logs the missing key
        {"absent", true, "", 0}, {"absent", false, "", 1},
        {"yes", true, "Yes", 0}, {"yes", false, "Yes", 0},
    };
    for (const auto& c : cases) {
        // A new capture for each case starts its count at zero.
        LogCapture log;
        EXPECT_EQ(LanguageManager::GetText(c.key, c.canBeNull), c.expected)
            << "'" << c.key << "' canBeNull=" << c.canBeNull;
        // canBeNull decides whether an absent key counts as an error; the returned text is empty
        // either way.
        EXPECT_EQ(log.Count(LogLevel::Error), c.errors)
            << "'" << c.key << "' canBeNull=" << c.canBeNull;
        if (c.errors) {
            // The message quotes the key, so for the empty key this looks for a pair of quotes
            // with nothing between them.
            EXPECT_TRUE(log.Contains(LogLevel::Error, "\"" + std::string(c.key) + "\""));
        }
    }
}

TEST_F(LanguageManagerTest, WithoutAManagerOrATableTheAnswerIsErro) {
    WriteStandardTables();
    EXPECT_EQ(LanguageManager::GetText("yes"), "Erro");
    EXPECT_EQ(LanguageManager::GetText("yes", true), "Erro");
    EXPECT_EQ(LanguageManager::GetText("", false), "Erro");
    // An empty key that may be null is answered before the manager is consulted, which is why this
    // is not "Erro" like the line above.
    EXPECT_EQ(LanguageManager::GetText("", true), "");  // nothing to look up at all

    LanguageManager* manager = CreateManager();
    EXPECT_EQ(LanguageManager::GetText("yes"), "Yes");
    // The instance stays set while its table goes, so GetText has to check for both.
    manager->langReader.reset();
    EXPECT_EQ(LanguageManager::GetText("yes"), "Erro");

    // Loads the table again so that the "Erro" at the end can come from the missing manager alone.
    manager->OpenLocalXML("English");
    DestroyImmediate(manager->gameObject());
    // The static pointer must be cleared along with the object, since GetText and the next manager
    // both go by it.
    EXPECT_EQ(LanguageManager::instance, nullptr);
    EXPECT_EQ(LanguageManager::GetText("yes"), "Erro");
}

TEST_F(LanguageManagerTest, FirstStartTakesTheDeviceLanguageWithoutSavingIt) {
    WriteStandardTables();
    struct Case {
        const char* locale;
        const char* language;
        const char* yes;
    } cases[] = {
        {"pt-BR", "Portuguese", "Sim"},
        {"pt_PT", "Portuguese", "Sim"},
        {"pt_BR.UTF-8", "Portuguese", "Sim"},
        {"pt", "Portuguese", "Sim"},
        {"Portuguese", "Portuguese", "Sim"},  // the locale service's own name
        {"en_US", "English", "Yes"},
        {"en_GB.UTF-8", "English", "Yes"},
        {"English", "English", "Yes"},
        {"fr_FR", "English", "Yes"},
        {"ptx", "English", "Yes"},  // not the pt language
        {"C", "English", "Yes"},
        {"", "English", "Yes"},
    };
    for (const auto& c : cases) {
        // Must come before CreateManager, because the locale is looked at during creation. The
        // cases show that pt counts as a whole language code, alone or followed by a region after
        // "-" or "_": "pt_BR.UTF-8" gives Portuguese and "ptx" gives English.
        SetDeviceLocale(c.locale);
        LanguageManager* manager = CreateManager();
        EXPECT_EQ(manager->currentLanguage, c.language) << "locale '" << c.locale << "'";
        EXPECT_EQ(LanguageManager::GetText("yes"), c.yes) << "locale '" << c.locale << "'";
        // With nothing stored, the next start looks at the device again, so a changed device
        // language is followed until the player makes a choice.
        EXPECT_FALSE(store->HasKey("lang")) << "locale '" << c.locale << "'";
        DestroyImmediate(manager->gameObject());
    }
}

TEST_F(LanguageManagerTest, ASavedChoiceWinsOverTheDeviceLanguage) {
    WriteStandardTables();
    struct Case {
        const char* saved;
        const char* locale;
        const char* language;
        const char* yes;
    } cases[] = {
        {"English", "pt_BR", "English", "Yes"},
        {"Portuguese", "en_US", "Portuguese", "Sim"},
        {"Portuguese", "pt_PT", "Portuguese", "Sim"},
        // Neither language: English texts, the stored value kept as it is.
        {"Deutsch", "pt_BR", "Deutsch", "Yes"},
    };
    // Each round overwrites the stored value and the locale, then creates a new manager, as a
    // fresh start of the game would.
    for (const auto& c : cases) {
        store->SetString("lang", c.saved);
        SetDeviceLocale(c.locale);
        LanguageManager* manager = CreateManager();
        EXPECT_EQ(manager->currentLanguage, c.language) << c.saved;
        // For "Deutsch" with a pt_BR device the result is "Yes": a stored value that matches no
        // table leads to English, not to the device's Portuguese.
        EXPECT_EQ(LanguageManager::GetText("yes"), c.yes) << c.saved;
        EXPECT_EQ(store->GetString("lang"), c.saved);
        DestroyImmediate(manager->gameObject());
    }
}

TEST_F(LanguageManagerTest, SelectingAnotherLanguageSavesItAndTheReloadedMenuUsesIt) {
    WriteStandardTables();
    int menuLoads = 0;
    // Has to be registered before the first load. The counter is captured by reference, which is
    // fine as the scene is loaded and stepped within this test.
    engine->scenes().Register("Main menu", [&] {
        ++menuLoads;
        CreateManager();
    });
    engine->scenes().LoadScene("Main menu");
    // No Step is needed: the builder has run and the manager has its table when LoadScene returns.
    // A fatal check, because the instance is dereferenced below.
    ASSERT_NE(LanguageManager::instance, nullptr);
    EXPECT_EQ(LanguageManager::GetText("yes"), "Yes");

    // Stores the language and starts the loading screen on the menu. The scene is rebuilt during
    // the following steps, so the loading state can be observed in between.
    LanguageManager::instance->SelectLanguage("Portuguese");
    EXPECT_EQ(store->GetString("lang"), "Portuguese");
    EXPECT_EQ(Services::loadingScreen().targetScene(), "Main menu");
    EXPECT_TRUE(Services::loadingScreen().isLoading());
    Step(10);
    EXPECT_EQ(menuLoads, 2);
    // Reads instance again instead of keeping a pointer from before the reload, because the
    // rebuilt menu has created its own manager.
    EXPECT_EQ(LanguageManager::instance->currentLanguage, "Portuguese");
    EXPECT_EQ(LanguageManager::GetText("yes"), "Sim");
}

TEST_F(LanguageManagerTest, SelectingTheLanguageInUseDoesNothing) {
    WriteStandardTables();
    int menuLoads = 0;
    engine->scenes().Register("Main menu", [&] {
        ++menuLoads;
        CreateManager();
    });
    engine->scenes().LoadScene("Main menu");
    // English is what the manager picked on its own at this start, so it is in use although
    // nothing was stored.
    LanguageManager::instance->SelectLanguage("English");
    // Gives a reload the same number of frames as in the test above, so one that was wrongly
    // started would show up in menuLoads.
    Step(10);
    EXPECT_FALSE(store->HasKey("lang"));
    EXPECT_FALSE(Services::loadingScreen().isLoading());
    EXPECT_EQ(menuLoads, 1);
}

TEST_F(LanguageManagerTest, ASecondManagerRemovesItselfAndLeavesTheFirstAlone) {
    WriteStandardTables();
    LanguageManager* first = CreateManager("First");
    store->SetString("lang", "Portuguese");  // the second would pick this up if it ran
    LanguageManager* second = CreateManager("Second");
    // Tracks the object through its destruction and tests false afterwards. The raw pointer must
    // not be used after the Step below.
    Ref<GameObject> secondObject(second->gameObject());
    EXPECT_EQ(LanguageManager::instance, first);
    // The surplus manager must not open a table at all, as that would also notify the listeners
    // with its language.
    EXPECT_EQ(second->langReader, nullptr);
    // The removal is completed here, and it must leave instance pointing at the first manager.
    Step();
    EXPECT_FALSE(secondObject);
    EXPECT_EQ(LanguageManager::instance, first);
    EXPECT_EQ(LanguageManager::GetText("yes"), "Yes");
}

TEST_F(LanguageManagerTest, LoadingATableNotifiesListeners) {
    WriteStandardTables();
    std::vector<std::string> heard;
    // Subscribed before the manager exists, so the load during its creation is heard as well. The
    // vector is declared first and therefore outlives the subscription that writes to it.
    Subscription<const std::string&> listening(
        LanguageManager::onLanguageChange, [&](const std::string& language) {
            // Looking up a text inside the callback proves the order: the new table is in place
            // before listeners are told. Notifying too early would record "Portuguese:Yes".
            heard.push_back(language + ":" + LanguageManager::GetText("yes"));
        });
    LanguageManager* manager = CreateManager();
    manager->OpenLocalXML("Portuguese");
    EXPECT_EQ(heard, (std::vector<std::string>{"English:Yes", "Portuguese:Sim"}));
}

TEST_F(LanguageManagerTest, AMissingPortugueseFileFallsBackToEnglishAndIsReportedOnce) {
    // Writes the English file alone, leaving the Portuguese one absent.
    WriteFile("Lang/ENG", test::TextDocument({{"English", {{"yes", "Yes"}}}}));
    store->SetString("lang", "Portuguese");
    LogCapture log;
    // Two managers in a row stand for two scenes. Each tries the missing file, so the memory of
    // what was reported has to outlive a manager.
    for (int scene = 0; scene < 2; ++scene) {
        LanguageManager* manager = CreateManager();
        EXPECT_EQ(manager->currentLanguage, "Portuguese");
        EXPECT_EQ(LanguageManager::GetText("yes"), "Yes");
        DestroyImmediate(manager->gameObject());
    }
    const std::string file = LanguageResources::FileOf("Lang/PT").string();
    EXPECT_TRUE(log.Contains(LogLevel::Error, file));
    int mentions = 0;
    // The comparison yields 0 or 1, so this adds up the lines that mention the file.
    for (const LogLine& line : log.lines()) mentions += line.text.find(file) != std::string::npos;
    EXPECT_EQ(mentions, 1);
}

TEST_F(LanguageManagerTest, AFileWithoutTheLanguagesBlockFallsBackToEnglish) {
    struct Case {
        const char* language;
        // The entries in the wrong places carry a question mark, as in "Yes?" and "Sim?", so a
        // text taken from the wrong file or block would be told apart from the expected one.
        std::vector<std::pair<std::string, test::TextEntries>> english;     // Lang/ENG
        std::vector<std::pair<std::string, test::TextEntries>> portuguese;  // Lang/PT
        const char* yes;                                                    // what the player reads
        const char* missingBlock;
    } cases[] = {
        // PT.xml holds a copy of the English block only: English rather than blanks.
        {"Portuguese",
         {{"English", {{"yes", "Yes"}}}},
         {{"English", {{"yes", "Yes?"}}}},
         "Yes",
         "Portuguese"},
        // An empty Portuguese file (no block at all) likewise.
        {"Portuguese", {{"English", {{"yes", "Yes"}}}}, {}, "Yes", "Portuguese"},
        // No English block either: the keys themselves.
        {"Portuguese", {{"Portuguese", {{"yes", "Sim?"}}}}, {}, "yes", "English"},
        {"English",
         {{"Portuguese", {{"yes", "Sim"}}}},
         {{"Portuguese", {{"yes", "Sim"}}}},
         "yes",
         "English"},
    };
    for (const auto& c : cases) {
        // The same file names and languages come back in several cases; without this, a report
        // made in one case would be held back in the next and the count would be 0.
        LanguageResources::ForgetReports();
        WriteFile("Lang/ENG", test::TextDocument(c.english));
        WriteFile("Lang/PT", test::TextDocument(c.portuguese));
        store->SetString("lang", c.language);
        LogCapture log;
        for (int scene = 0; scene < 2; ++scene) {
            LanguageManager* manager = CreateManager();
            ASSERT_NE(manager->langReader, nullptr);
            EXPECT_EQ(manager->currentLanguage, c.language);
            EXPECT_EQ(LanguageManager::GetText("yes"), c.yes) << c.language << " " << c.yes;
            DestroyImmediate(manager->gameObject());
        }
        int mentions = 0;
        // Counts just the report about missingBlock. In the third case both files lack their own
        // block, since PT is empty and ENG holds Portuguese, and the English one is the one
        // counted.
        for (const LogLine& line : log.lines())
            mentions += line.text.find("no texts for language " + std::string(c.missingBlock)) !=
                        std::string::npos;
        EXPECT_EQ(mentions, 1) << c.language << " " << c.yes << ": reported once for two scenes";
    }
}

TEST_F(LanguageManagerTest, AMalformedFileIsReportedWithItsNameAndTheGameKeepsGoing) {
    struct Case {
        const char* brokenResource;
        const char* language;
        const char* yes;  // what the player reads afterwards
        bool reported;    // whether the broken file had to be read
    } cases[] = {
        {"Lang/PT", "Portuguese", "Yes", true},    // English instead
        {"Lang/ENG", "Portuguese", "Sim", false},  // not needed for Portuguese
        {"Lang/ENG", "English", "yes", true},      // nothing readable: the keys themselves
    };
    for (const auto& c : cases) {
        LanguageResources::ForgetReports();
        // Both good files are written first and one is then overwritten, so whatever the previous
        // case broke is whole again. In the other order the broken file would be replaced by a
        // good one.
        WriteStandardTables();
        // The closing tag does not match its opening tag and the root is left open, so the
        // document cannot be parsed although a text is visible in it.
        WriteFile(c.brokenResource, "<Texts><English><text name=\"yes\">Yes</tex></English>");
        store->SetString("lang", c.language);
        LogCapture log;
        LanguageManager* manager = CreateManager();
        EXPECT_EQ(LanguageManager::GetText("yes"), c.yes) << c.brokenResource << " " << c.language;
        // Compares with the flag instead of just looking for the report, so the middle case also
        // proves that a broken English file stays silent while Portuguese is in use.
        EXPECT_EQ(
            log.Contains(LogLevel::Error, LanguageResources::FileOf(c.brokenResource).string()),
            c.reported)
            << c.brokenResource << " " << c.language;
        DestroyImmediate(manager->gameObject());
    }
}

TEST_F(LanguageManagerTest, WithNoTextFilesAtAllLabelsShowTheirKeys) {
    LogCapture log;
    CreateManager();
    // With nothing readable the key itself is the answer, so buttons and labels remain
    // distinguishable instead of going blank or showing "Erro".
    EXPECT_EQ(LanguageManager::GetText("nocoins"), "nocoins");
    // A table of this kind holds no entries, so a lookup that allows absence finds nothing and
    // gives an empty text instead of the key.
    EXPECT_EQ(LanguageManager::GetText("nocoins", true), "");
    EXPECT_TRUE(log.Contains(LogLevel::Error, LanguageResources::FileOf("Lang/ENG").string()));
}

}  // namespace
}  // namespace ww
