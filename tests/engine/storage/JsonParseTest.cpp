#include "engine/storage/JsonParse.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

using namespace Engine;

namespace {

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
        nlohmann::json plain = 1;
        EXPECT_FALSE(ParseJson(c.Text, plain, error)) << c.Text.substr(0, 40);
        EXPECT_NE(error.find(c.Says), std::string::npos) << c.Text.substr(0, 40) << " -> " << error;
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

    const std::string brackets(100000, '[');
    ASSERT_TRUE(ParseJson("{\"text\": \"" + brackets + "\", \"quote\": \"\\\"[[\"}", value, error)) << error;
    EXPECT_EQ(value["text"].get<std::string>(), brackets);

    EXPECT_TRUE(CheckJsonDepth("[[[]]] [[[]]]", 3, error)) << "depth goes back down";
    EXPECT_FALSE(CheckJsonDepth("[{\"a\": [[]]}]", 3, error));
    EXPECT_NE(error.find("column 9"), std::string::npos) << error;
}

} // namespace
