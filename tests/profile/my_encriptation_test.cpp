#include "profile/my_encriptation.h"

#include <gtest/gtest.h>

#include <string>

namespace ww {
namespace {

struct Pair {
    std::string plain;
    std::string encoded;
};

// RFC 4648 test vectors, saved values of the game, and UTF-8 texts.
const Pair kPairs[] = {
    {"", ""},
    {"f", "Zg=="},
    {"fo", "Zm8="},
    {"foo", "Zm9v"},
    {"foob", "Zm9vYg=="},
    {"fooba", "Zm9vYmE="},
    {"foobar", "Zm9vYmFy"},
    {"2:5:140:", "Mjo1OjE0MDo="},
    {"0:0:0:", "MDowOjA6"},
    {"100:", "MTAwOg=="},
    {"True", "VHJ1ZQ=="},
    {"Portugu\xC3\xAAs: a\xC3\xA7\xC3\xA3o", "UG9ydHVndcOqczogYcOnw6Nv"},
    {"\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E \xE2\x9C\x93", "5pel5pys6KqeIOKckw=="},
    {"\xFB\xFF", "+/8="},
    {"\xFB\xEF\xBE", "++++"},
};

TEST(MyEncriptationTest, EncriptGivesStandardPaddedBase64) {
    for (const Pair& p : kPairs) EXPECT_EQ(MyEncriptation::Encript(p.plain), p.encoded) << p.plain;
}

TEST(MyEncriptationTest, DecriptTurnsTheValueBackIntoTheText) {
    for (const Pair& p : kPairs) {
        EXPECT_EQ(MyEncriptation::Decript(p.encoded), p.plain) << p.encoded;
        EXPECT_EQ(MyEncriptation::TryDecript(p.encoded), p.plain) << p.encoded;
    }
}

TEST(MyEncriptationTest, EveryByteValueAndLengthRoundTrips) {
    std::string all;
    for (int b = 0; b < 256; ++b) all += char(b);
    for (std::size_t length = 0; length <= all.size(); length += 7) {
        std::string text = all.substr(all.size() - length);
        std::string encoded = MyEncriptation::Encript(text);
        EXPECT_EQ(encoded.size() % 4, 0u);
        EXPECT_EQ(encoded.find_first_of("\r\n "), std::string::npos);
        EXPECT_EQ(MyEncriptation::Decript(encoded), text) << length;
    }
}

TEST(MyEncriptationTest, MalformedValuesDecodeToNothingWithoutFailing) {
    const char* malformed[] = {
        "Zg",        // not a whole group
        "Zm9vY",     // one character over
        "Zm9v\n",    // a line break
        "Zm 9",      // a space
        "Zm9v-_==",  // the URL-safe alphabet is not this encoding
        "Zg=a",      // data after padding
        "Z===",      // too much padding
        "====",      // padding only
        "Zg==Zm9v",  // padding in the middle
        "Zm9v\xC3\xA7=",
    };
    for (const char* value : malformed) {
        EXPECT_FALSE(MyEncriptation::TryDecript(value).has_value()) << value;
        EXPECT_EQ(MyEncriptation::Decript(value), "") << value;
    }
    // A NUL inside the value is just another foreign character.
    EXPECT_FALSE(MyEncriptation::TryDecript(std::string("Zm9\0", 4)).has_value());
}

TEST(MyEncriptationTest, AnEncodedEmptyTextIsNotMalformed) {
    auto decoded = MyEncriptation::TryDecript("");
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(*decoded, "");
}

}  // namespace
}  // namespace ww
