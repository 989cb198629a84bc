/*
 * Feeds LanguageReader with documents held in memory and checks what it keeps, repairs and
 * reports. The constructor parses the text, takes the block named after the language, turns its
 * entries into texts and stores them for getString, HasKey and Keys. Reports are made during
 * construction, so a LogCapture that should see them has to exist before the reader.
 * LanguageResources remembers which problems of a file were already reported, so tests that reuse
 * a file name clear that memory between cases.
 */
#include "profile/language_reader.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "language_test_support.h"
#include "platform/engine/log.h"

namespace ww {
namespace {

using test::TextDocument;

// Nothing is read from the given path; it is the name that reports carry and by which repeated
// ones are recognised. Tests about reporting pass their own, the others share the default.
TextResource Resource(std::string text, std::string file = "/texts/Lang/ENG.xml") {
    return TextResource{"Lang/ENG", std::move(file), std::move(text)};
}

class LanguageReaderTest : public ::testing::Test {
protected:
    // Clearing before and after keeps the memory of reports from crossing test borders: an earlier
    // test could silence an expected error here, and one made here could silence another
    // fixture's.
    void SetUp() override { LanguageResources::ForgetReports(); }
    void TearDown() override { LanguageResources::ForgetReports(); }
};

struct LineBreakCase {
    const char* stored;    // as written in the file
    const char* expected;  // as the player reads it
};

// The literals are C++ source, where "\\n" is a backslash and the letter n, as a translator types
// it, while "\n" is a real line break. In "\\\\n" the file holds two backslashes and an n: the
// first stays and the second joins the n. A backslash at the very end has no partner and is kept.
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

// The block is chosen by its element name and an entry by its name attribute, so the tags s,
// string and item are equally good.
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
        // Keys come back sorted, not in file order: "yes" stands before "no" in the English block,
        // but "no" is listed first.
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
    // A value made of nothing but a space has to survive, which would fail if the parser dropped
    // or trimmed white space.
    EXPECT_EQ(reader.getString("space"), " ");
    EXPECT_EQ(reader.getString("amp"), "Tom & Ann <3");
    // An entry with an empty text is still an entry. HasKey tells it apart from a missing key, as
    // getString returns an empty text for both.
    EXPECT_TRUE(reader.HasKey("empty"));
    EXPECT_EQ(reader.getString("empty"), "");
}

TEST_F(LanguageReaderTest, AMissingKeyGivesEmptyTextAndAnErrorNamingIt) {
    LanguageReader reader(Resource(TextDocument({{"English", {{"yes", "Yes"}}}})), "English");
    // Opened after the reader is built, so the counts below come from the lookups alone.
    LogCapture log;
    EXPECT_EQ(reader.getString("nodiamonts"), "");
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "\"nodiamonts\""));
    // An empty key gets no special treatment at this level: it is looked up, not found and logged
    // like any other.
    EXPECT_EQ(reader.getString(""), "");
    EXPECT_EQ(log.Count(LogLevel::Error), 2);
}

TEST_F(LanguageReaderTest, ADocumentWithoutTheLanguageBlockIsReportedWithTheLanguage) {
    // Must precede the reader, since the missing block is reported while the reader is being
    // constructed.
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
        // Each document uses the same file name, so without this the second and later ones would
        // log nothing.
        LanguageResources::ForgetReports();
        LogCapture log;
        const std::string file = "/somewhere/Lang/broken.xml";
        LanguageReader first(Resource(text, file), "English");
        // The same file is read again, as happens when the next scene loads its table, and the
        // error count below must still be one.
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
    // Three entries leave two keys, as the second "yes" is dropped and "Yep" is not stored
    // anywhere.
    EXPECT_EQ(reader.Keys().size(), 2u);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "\"yes\""));
}

TEST_F(LanguageReaderTest, AnEntryWithoutANameIsSkippedAndReported) {
    LogCapture log;
    LanguageReader reader(
        Resource("<T><English><text>orphan</text><text name=\"yes\">Yes</text></English></T>"),
        "English");
    // The nameless entry is left out without spoiling the block: the one after it is still read.
    EXPECT_EQ(reader.Keys(), std::vector<std::string>{"yes"});
    EXPECT_TRUE(log.Contains(LogLevel::Error, "without a name"));
}

// Shared by the tables of bad and valid text; in the latter the two strings must be equal. In such
// literals a hex escape swallows all hex digits that follow, so "\x80" before a letter b has to be
// split into two literals.
struct EncodingCase {
    const char* what;
    std::string bytes;     // as stored in the file
    std::string expected;  // as the player reads it, written out by hand
};

// One U+FFFD for each maximal part of a bad sequence: a byte that cannot start
// a character is one, a character cut short is one and the byte that cut it
// is read afresh.
const EncodingCase kBadSequences[] = {
    {"a lone continuation byte",
     "a\x80"
     "b",
     "a\uFFFD"
     "b"},
    {"two continuation bytes", "\x80\xBF", "\uFFFD\uFFFD"},
    {"a two-byte character cut off by the end", "Ol\xC3", "Ol\uFFFD"},
    {"a three-byte character cut off by the end", "price \xE2\x82", "price \uFFFD"},
    {"a three-byte character cut short in the middle", "a\xE2\x82z", "a\uFFFDz"},
    {"a four-byte character cut short in the middle", "\xF0\x9F\x98 ok", "\uFFFD ok"},
    {"a cut-short character before a whole one", "\xE2\x82\xE2\x82\xAC", "\uFFFD\u20AC"},
    {"a lead byte before a whole character", "\xC3\xC3\xA9", "\uFFFD\u00E9"},
    {"an overlong two-byte slash", "\xC0\xAF", "\uFFFD\uFFFD"},
    {"an overlong two-byte with C1", "\xC1\xBF", "\uFFFD\uFFFD"},
    {"an overlong three-byte slash", "\xE0\x80\xAF", "\uFFFD\uFFFD\uFFFD"},
    {"an overlong four-byte euro sign", "\xF0\x82\x82\xAC", "\uFFFD\uFFFD\uFFFD\uFFFD"},
    {"a high surrogate", "x\xED\xA0\x80y", "x\uFFFD\uFFFD\uFFFDy"},
    {"a low surrogate", "\xED\xBF\xBF", "\uFFFD\uFFFD\uFFFD"},
    {"U+110000", "\xF4\x90\x80\x80", "\uFFFD\uFFFD\uFFFD\uFFFD"},
    {"a lead byte beyond F4", "\xF5\x80\x80\x80", "\uFFFD\uFFFD\uFFFD\uFFFD"},
    {"bytes that never occur", "\xFF\xFE", "\uFFFD\uFFFD"},
};

const EncodingCase kValidText[] = {
    {"Portuguese accents", "Configurações de áudio: ç ã õ é ê í ó ú À",
     "Configura\u00E7\u00F5es de \u00E1udio: \u00E7 \u00E3 \u00F5 \u00E9 \u00EA \u00ED \u00F3 "
     "\u00FA \u00C0"},
    {"emoji", "Vitória! 🏰😀", "Vit\u00F3ria! \U0001F3F0\U0001F600"},
    {"the edges of each form",
     "\xC2\x80 \xDF\xBF \xE0\xA0\x80 \xED\x9F\xBF \xEE\x80\x80 \xEF\xBF\xBD \xF0\x90\x80\x80 "
     "\xF4\x8F\xBF\xBF",
     "\u0080 \u07FF \u0800 \uD7FF \uE000 \uFFFD \U00010000 \U0010FFFF"},
    {"plain ASCII", "Wave 3 of 10", "Wave 3 of 10"},
};

// How many marks appear depends on how far a sequence is valid. E2 82 is a proper start of a
// three-byte character, so when z follows, the two bytes become one mark. E0 must be followed by
// A0 to BF, so in E0 80 AF no byte belongs to the one before and there are three.
TEST_F(LanguageReaderTest, EachBadUtf8SequenceBecomesAReplacementCharacter) {
    for (const auto& c : kBadSequences) {
        std::size_t firstBad = 0;
        EXPECT_EQ(ReplaceInvalidUtf8(c.bytes, &firstBad), c.expected) << c.what;
        // In every case the first bad sequence starts at the first non-ASCII byte.
        const auto nonAscii = std::ranges::find_if(
            c.bytes, [](char byte) { return static_cast<unsigned char>(byte) >= 0x80; });
        // For "Ol" followed by C3 both sides are 2. The cast in the search matters where char is
        // signed: there the byte 80 is negative and would not compare as 0x80 or more.
        EXPECT_EQ(firstBad, static_cast<std::size_t>(nonAscii - c.bytes.begin())) << c.what;

        // Each case uses the default file name again, so its report would otherwise be held back
        // after the first.
        LanguageResources::ForgetReports();
        LogCapture log;
        LanguageReader reader(Resource(TextDocument({{"English", {{"k", c.bytes}}}})), "English");
        ASSERT_TRUE(reader.isLoaded()) << c.what;
        EXPECT_EQ(reader.getString("k"), c.expected) << c.what;
        // One report per document, however many marks were put in: the bytes for U+110000 turn
        // into four of them and still log one error.
        EXPECT_EQ(log.Count(LogLevel::Error), 1) << c.what;
    }
}

TEST_F(LanguageReaderTest, ValidMultiByteTextPassesUnchanged) {
    for (const auto& c : kValidText) {
        // Guards the test data: if this source were saved in another encoding, the typed
        // characters would differ from the escapes and the test would stop here instead of blaming
        // the reader.
        ASSERT_EQ(c.bytes, c.expected) << c.what;  // the case itself is well written
        std::size_t firstBad = 0;
        EXPECT_EQ(ReplaceInvalidUtf8(c.bytes, &firstBad), c.expected) << c.what;
        // npos stands for "nothing bad found". The variable starts at 0, so the call must really
        // have set it.
        EXPECT_EQ(firstBad, std::string::npos) << c.what;

        LogCapture log;
        LanguageReader reader(Resource(TextDocument({{"English", {{"k", c.bytes}}}})), "English");
        EXPECT_EQ(reader.getString("k"), c.expected) << c.what;
        EXPECT_EQ(log.lines().size(), 0u) << c.what;
    }
}

TEST_F(LanguageReaderTest, BadUtf8IsReportedOnceWithTheFileAndTheLineOfTheFirstBadByte) {
    // TextDocument puts the declaration, <Texts> and <English> on lines 1 to 3,
    // then one text per line.
    struct Case {
        const char* what;
        test::TextEntries entries;
        const char* line;
    } cases[] = {
        {"the first text", {{"a", "\xFF"}, {"b", "\xFF"}}, "line 4 "},
        {"a later text", {{"a", "fine"}, {"b", "ok"}, {"c", "x\xC3"}, {"d", "\x80"}}, "line 6 "},
        {"a text running over lines",
         {{"a", "fine"}, {"b", "one\ntwo\nthree \xE2\x82"}},
         "line 7 "},
        {"a key", {{"a", "fine"}, {"b\xC0", "fine"}}, "line 5 "},
    };
    for (const auto& c : cases) {
        LanguageResources::ForgetReports();
        LogCapture log;
        const std::string file = "/texts/Lang/PT.xml";
        const std::string xml = TextDocument({{"English", c.entries}});
        LanguageReader first(Resource(xml, file), "English");
        LanguageReader again(Resource(xml, file), "English");  // the next scene's table
        // Fatal, because front() below needs a captured line to exist.
        ASSERT_EQ(log.Count(LogLevel::Error), 1) << c.what;
        const std::string& message = log.lines().front().text;
        EXPECT_NE(message.find(file), std::string::npos) << c.what << ": " << message;
        EXPECT_NE(message.find(c.line), std::string::npos) << c.what << ": " << message;
        EXPECT_NE(message.find("UTF-8"), std::string::npos) << c.what << ": " << message;

        // Same content under another path: reports are kept apart by file, so the total rises to
        // two.
        LanguageReader other(Resource(xml, "/texts/Lang/ENG.xml"), "English");
        EXPECT_EQ(log.Count(LogLevel::Error), 2) << c.what << ": another file is its own report";
    }
}

TEST_F(LanguageReaderTest, CharacterReferencesToNoCharacterAreRepairedToo) {
    // The parser writes any number it is given as UTF-8 bytes.
    LogCapture log;
    // The document itself is plain ASCII, so checking the raw file would find nothing; the bad
    // bytes appear once the references have been decoded.
    LanguageReader reader(
        Resource(TextDocument(
            {{"English", {{"ok", "&#xE7;&#x1F600;"}, {"bad", "a&#xD800;b&#x110000;c"}}}})),
        "English");
    EXPECT_EQ(reader.getString("ok"), "\u00E7\U0001F600");
    // D800 is written as the three bytes ED A0 80 and 110000 as the four bytes F4 90 80 80. No
    // part of either forms a valid start, so they turn into three and four marks, just as they
    // would if stored directly.
    EXPECT_EQ(reader.getString("bad"),
              "a\uFFFD\uFFFD\uFFFD"
              "b\uFFFD\uFFFD\uFFFD\uFFFD"
              "c");
    ASSERT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_NE(log.lines().front().text.find("line 5 "), std::string::npos)
        << log.lines().front().text;
}

TEST_F(LanguageReaderTest, BadUtf8OutsideTheLanguageBlockIsNeitherReadNorReported) {
    LogCapture log;
    LanguageReader reader(
        Resource(TextDocument({{"Portuguese", {{"yes", "S\xED"}}}, {"English", {{"yes", "Yes"}}}})),
        "English");
    EXPECT_EQ(reader.getString("yes"), "Yes");
    EXPECT_EQ(log.lines().size(), 0u);
}

TEST_F(LanguageReaderTest, AKeysOnlyTableAnswersWithTheKeyAndLogsNothing) {
    LanguageReader reader = LanguageReader::KeysOnly();
    LogCapture log;
    EXPECT_EQ(reader.getString("nocoins"), "nocoins");
    // The table answers with keys but claims none, so a caller that asks HasKey first can still
    // tell that there is no real text.
    EXPECT_FALSE(reader.HasKey("nocoins"));
    EXPECT_EQ(log.lines().size(), 0u);
}

}  // namespace
}  // namespace ww
