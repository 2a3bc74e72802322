/*
 * Checks ParseJson against the JSON library it stands in front of. Fixed texts pin the wording and
 * position of its error messages, and the nesting limit is tested from both sides. For the rest
 * the library is the reference: ExpectAsTheLibraryParses hands one text to both parsers, and
 * ExpectSame walks the two results together. A table of awkward texts and then the game's own data
 * files go through that comparison.
 */
#include "engine/storage/JsonParse.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace Engine;

namespace {

// Nested(2) gives "[[1]]": `inner` sits inside `depth` arrays, so `depth` is also the deepest
// level reached when `inner` is a plain value.
std::string Nested(int depth, const std::string& inner = "1") {
    return std::string(size_t(depth), '[') + inner + std::string(size_t(depth), ']');
}

TEST(JsonParseTest, TextThatCannotBeParsedSaysWhatIsWrongAndWhere) {
    struct Case {
        std::string Text;
        const char* Says;
    };
    const Case cases[] = {
        {Nested(100000), "line 1, column 257: arrays and objects nest deeper than 256 levels"},
        {"{\"a\":\n  " + Nested(MaxJsonDepth), "line 2, column 258: arrays and objects nest deeper"},
        {"{\"InterCooldown\": 1e400}", "number overflow parsing '1e400'"},
        {"{\"InterCooldown\": -1e400}", "number overflow"},
        {"{\"Volume\": NaN}", "line 1, column 12: syntax error"},
        {"{\"Volume\": Infinity}", "syntax error"},
        {"{\"Volume\": 0.8", "line 1, column 15: syntax error"},
        {"", "syntax error"},
        {"{\"Name\": \"\xff\"}", "syntax error"},
    };
    for (const Case& c : cases) {
        std::string error;
        // Starts as a number so that the null check below shows that a failed parse clears the
        // output.
        nlohmann::json plain = 1;
        EXPECT_FALSE(ParseJson(c.Text, plain, error)) << c.Text.substr(0, 40);
        EXPECT_NE(error.find(c.Says), std::string::npos) << c.Text.substr(0, 40) << " -> " << error;
        // The library puts an "[json.exception...]" tag in its messages; players and logs should
        // get the text without it.
        EXPECT_EQ(error.find("json.exception"), std::string::npos) << error;
        EXPECT_TRUE(plain.is_null());

        std::string orderedError;
        nlohmann::ordered_json ordered = 1;
        EXPECT_FALSE(ParseJson(c.Text, ordered, orderedError));
        EXPECT_EQ(orderedError, error);
        EXPECT_TRUE(ordered.is_null());
    }
}

TEST(JsonParseTest, NestingUpToTheLimitParsesAndBracketsInStringsDoNotCount) {
    std::string error;
    nlohmann::ordered_json value;
    ASSERT_TRUE(ParseJson(Nested(MaxJsonDepth), value, error)) << error;
    EXPECT_EQ(value.dump(), Nested(MaxJsonDepth));

    // In "quote" an escaped quote comes before the brackets. A depth check that took it for the
    // end of the string would go on to count them.
    const std::string brackets(100000, '[');
    ASSERT_TRUE(ParseJson("{\"text\": \"" + brackets + "\", \"quote\": \"\\\"[[\"}", value, error)) << error;
    EXPECT_EQ(value["text"].get<std::string>(), brackets);

    EXPECT_TRUE(CheckJsonDepth("[[[]]] [[[]]]", 3, error)) << "depth goes back down";
    // The object is level 2 and the array at column 8 is level 3, so the bracket at column 9 is
    // the first one too deep.
    EXPECT_FALSE(CheckJsonDepth("[{\"a\": [[]]}]", 3, error));
    EXPECT_NE(error.find("column 9"), std::string::npos) << error;
}

// The same value, kind for kind (an unsigned integer is not a signed one, 1 is not 1.0) and
// members in the same order.
template <class Json> void ExpectSame(const Json& got, const Json& want, const std::string& where) {
    // Needed before any comparison of values, because the library's == calls 1 and 1.0 equal.
    ASSERT_EQ(got.type(), want.type()) << where;
    if (got.is_object()) {
        // `w` is advanced without an end check of its own, so the sizes must match before the loop
        // starts.
        ASSERT_EQ(got.size(), want.size()) << where;
        auto w = want.begin();
        for (auto g = got.begin(); g != got.end(); ++g, ++w) {
            ASSERT_EQ(g.key(), w.key()) << where;
            ExpectSame(g.value(), w.value(), where + "." + g.key());
        }
    } else if (got.is_array()) {
        ASSERT_EQ(got.size(), want.size()) << where;
        for (size_t i = 0; i < got.size(); ++i)
            ExpectSame(got[i], want[i], where + "[" + std::to_string(i) + "]");
    } else if (got.is_number_float()) {
        // Bit for bit: the same double, -0.0 apart from 0.0.
        EXPECT_EQ(std::signbit(got.template get<double>()), std::signbit(want.template get<double>())) << where;
        EXPECT_EQ(got.template get<double>(), want.template get<double>()) << where;
    } else {
        EXPECT_EQ(got, want) << where;
    }
}

template <class Json> void ExpectAsTheLibraryParses(const std::string& text) {
    std::string error;
    Json got = 1;
    const bool parsed = ParseJson(text, got, error);
    // With exceptions turned off the library returns a discarded value for bad text, which is how
    // a refusal is told from a parsed null.
    const Json want = Json::parse(text, nullptr, false);
    if (want.is_discarded()) {
        EXPECT_FALSE(parsed) << text;
        EXPECT_FALSE(error.empty()) << text;
        EXPECT_TRUE(got.is_null()) << text;
        return;
    }
    ASSERT_TRUE(parsed) << text << ": " << error;
    ExpectSame(got, want, text.substr(0, 60));
}

TEST(JsonParseTest, ValuesAndRefusalsAreTheLibrarysOwn) {
    // The last two texts hold a zero byte. Their lengths are given because a plain literal would
    // end at that byte when turned into a string.
    const std::vector<std::string> texts = {
        // Numbers: kinds, limits and rounding.
        "0", "-0", "-0.0", "0.0", "1", "-1", "12345", "1.5", "-1.5e3", "1E2", "1e+2", "1e-2", "0.1", "3.4028235e38",
        "9223372036854775807", "9223372036854775808", "-9223372036854775808", "-9223372036854775809",
        "18446744073709551615", "18446744073709551616", "-18446744073709551616", "123456789012345678901234567890",
        "1e-400", "-1e-400", "4.9e-324", "2.2250738585072011e-308", "1.7976931348623157e308", "1e400", "-1e400",
        "01", "-", "-a", "1.", ".5", "+1", "1e", "1e+", "0x10", "1.0e5.5", "--1", "00", "-01",
        // Strings: escapes, code points, bytes that are not UTF-8.
        "\"\"", "\"abc\"", "\"\\\"\\\\\\/\\b\\f\\n\\r\\t\"", "\"\\u0041\\u00e9\\u20AC\\u0000x\"",
        "\"\\ud83d\\ude00\"", "\"\\ud83d\"", "\"\\ude00\"", "\"\\ud83d\\u0041\"", "\"\\u12\"", "\"\\x\"",
        "\"\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80\"", "\"\xc0\x80\"", "\"\xed\xa0\x80\"", "\"\xf4\x90\x80\x80\"",
        "\"\xe2\x82\"", "\"\x80\"", "\"\xff\"", "\"tab\there\"", "\"line\nbreak\"", "\"unterminated",
        // Objects, arrays, literals, space and what may follow a value.
        "{}", "[]", " { \"a\" : [ 1 , 2 , { } ] , \"b\" : null } ", "{\"b\": 1, \"a\": 2}",
        "{\"a\": 1, \"b\": 2, \"a\": {\"x\": 3}}", "[true, false, null]", "[tru]", "[nul]", "{\"a\" 1}",
        "{\"a\": 1,}", "[1,]", "[1 2]", "{1: 2}", "[1]]", "[[1]", "1 2", "\xef\xbb\xbf[1]", "\xef[1]", "[1] // note",
        "/* c */ 1", "", " ", "\t\r\n[\n]\n", std::string("[1]\0", 4), std::string("\"a\0b\"", 5),
    };
    for (const std::string& text : texts) {
        // ordered_json keeps members as they were written, so this pass also compares their order;
        // json sorts them by key.
        ExpectAsTheLibraryParses<nlohmann::ordered_json>(text);
        ExpectAsTheLibraryParses<nlohmann::json>(text);
    }
}

TEST(JsonParseTest, TheGamesDataFilesParseAsTheLibraryParsesThem) {
    namespace fs = std::filesystem;
    int files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(QB_SOURCE_ASSET_DIR)) {
        if (entry.path().extension() != ".json")
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        SCOPED_TRACE(entry.path().string());
        ExpectAsTheLibraryParses<nlohmann::ordered_json>(text.str());
        ++files;
    }
    // Without this the test would pass on a folder that holds no JSON at all.
    EXPECT_GT(files, 0);
}

} // namespace
