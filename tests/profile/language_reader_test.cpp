#include "profile/language_reader.h"

#include <gtest/gtest.h>

#include "language_test_support.h"
#include "platform/engine/log.h"

namespace ww {
namespace {

using test::TextDocument;

TextResource Resource(std::string text, std::string file = "/texts/Lang/ENG.xml") {
    return TextResource{"Lang/ENG", std::move(file), std::move(text)};
}

class LanguageReaderTest : public ::testing::Test {
protected:
    void SetUp() override { LanguageResources::ForgetReports(); }
    void TearDown() override { LanguageResources::ForgetReports(); }
};

struct LineBreakCase {
    const char* stored;    // as written in the file
    const char* expected;  // as the player reads it
};

TEST_F(LanguageReaderTest, BackslashNInAValueBecomesALineBreak) {
    const LineBreakCase cases[] = {
        {"one\\ntwo", "one\ntwo"},
        {"\\n", "\n"},
        {"a\\nb\\nc", "a\nb\nc"},
        {"\\n\\n", "\n\n"},
        {"ends with \\", "ends with \\"},
        {"back\\slash", "back\\slash"},
        {"\\\\n", "\\\n"},  // a backslash, then the pair
        {"no break", "no break"},
        {"N\\N", "N\\N"},  // only a lower-case n counts
    };
    for (const auto& c : cases) {
        LanguageReader reader(Resource(TextDocument({{"English", {{"k", c.stored}}}})), "English");
        ASSERT_TRUE(reader.isLoaded()) << c.stored;
        EXPECT_EQ(reader.getString("k"), c.expected) << "stored as: " << c.stored;
    }
}

TEST_F(LanguageReaderTest, OnlyTheBlockOfTheLanguageIsReadWhateverTheTagNames) {
    const std::string xml =
        "<Anything>"
        "  <Portuguese><s name=\"yes\">Sim</s><s name=\"onlypt\">Só</s></Portuguese>"
        "  <English><string name=\"yes\">Yes</string><item name=\"no\">No</item></English>"
        "</Anything>";
    struct Case {
        const char* language;
        std::vector<std::string> keys;
        const char* yes;
    } cases[] = {
        {"English", {"no", "yes"}, "Yes"},
        {"Portuguese", {"onlypt", "yes"}, "Sim"},
    };
    for (const auto& c : cases) {
        LanguageReader reader(Resource(xml), c.language);
        EXPECT_TRUE(reader.isLoaded());
        EXPECT_EQ(reader.Keys(), c.keys) << c.language;
        EXPECT_EQ(reader.getString("yes"), c.yes) << c.language;
    }
}

TEST_F(LanguageReaderTest, ValuesKeepTheirSpacesAndDecodeEntities) {
    LanguageReader reader(Resource(TextDocument({{"English",
                                                  {{"version", "Version "},
                                                   {"space", " "},
                                                   {"amp", "Tom &amp; Ann &lt;3"},
                                                   {"empty", ""}}}})),
                          "English");
    EXPECT_EQ(reader.getString("version"), "Version ");
    EXPECT_EQ(reader.getString("space"), " ");
    EXPECT_EQ(reader.getString("amp"), "Tom & Ann <3");
    EXPECT_TRUE(reader.HasKey("empty"));
    EXPECT_EQ(reader.getString("empty"), "");
}

TEST_F(LanguageReaderTest, AMissingKeyGivesEmptyTextAndAnErrorNamingIt) {
    LanguageReader reader(Resource(TextDocument({{"English", {{"yes", "Yes"}}}})), "English");
    LogCapture log;
    EXPECT_EQ(reader.getString("nodiamonts"), "");
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "\"nodiamonts\""));
    EXPECT_EQ(reader.getString(""), "");
    EXPECT_EQ(log.Count(LogLevel::Error), 2);
}

TEST_F(LanguageReaderTest, ADocumentWithoutTheLanguageBlockIsReportedWithTheLanguage) {
    LogCapture log;
    LanguageReader reader(Resource(TextDocument({{"English", {{"yes", "Yes"}}}})), "Portuguese");
    EXPECT_FALSE(reader.isLoaded());
    EXPECT_TRUE(reader.XML_Strings.empty());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Portuguese"));
}

TEST_F(LanguageReaderTest, MalformedXmlIsReportedOnceWithTheFileName) {
    const char* documents[] = {
        "<Texts><English><text name=\"yes\">Yes</English></Texts>",  // unclosed element
        "<Texts><English><text name=\"yes>Yes</text></English></Texts>",
        "",
        "just words",
    };
    for (const char* text : documents) {
        LanguageResources::ForgetReports();
        LogCapture log;
        const std::string file = "/somewhere/Lang/broken.xml";
        LanguageReader first(Resource(text, file), "English");
        LanguageReader second(Resource(text, file), "English");
        EXPECT_FALSE(first.isLoaded()) << text;
        EXPECT_TRUE(first.XML_Strings.empty()) << text;
        EXPECT_EQ(log.Count(LogLevel::Error), 1) << text;
        EXPECT_TRUE(log.Contains(LogLevel::Error, file)) << text;
    }
}

TEST_F(LanguageReaderTest, ARepeatedKeyKeepsItsFirstTextAndIsReported) {
    LogCapture log;
    LanguageReader reader(
        Resource(TextDocument({{"English", {{"yes", "Yes"}, {"no", "No"}, {"yes", "Yep"}}}})),
        "English");
    EXPECT_EQ(reader.getString("yes"), "Yes");
    EXPECT_EQ(reader.Keys().size(), 2u);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "\"yes\""));
}

TEST_F(LanguageReaderTest, AnEntryWithoutANameIsSkippedAndReported) {
    LogCapture log;
    LanguageReader reader(
        Resource("<T><English><text>orphan</text><text name=\"yes\">Yes</text></English></T>"),
        "English");
    EXPECT_EQ(reader.Keys(), std::vector<std::string>{"yes"});
    EXPECT_TRUE(log.Contains(LogLevel::Error, "without a name"));
}

TEST_F(LanguageReaderTest, AKeysOnlyTableAnswersWithTheKeyAndLogsNothing) {
    LanguageReader reader = LanguageReader::KeysOnly();
    LogCapture log;
    EXPECT_EQ(reader.getString("nocoins"), "nocoins");
    EXPECT_FALSE(reader.HasKey("nocoins"));
    EXPECT_EQ(log.lines().size(), 0u);
}

}  // namespace
}  // namespace ww
