/*
 * Checks JsonTree, a second form that ParseJson can fill, against the library value that ParseJson
 * fills from the same text. Both must accept or refuse alike. An accepted tree is turned back into
 * a library value and compared by Same, and its dump must match too; a refused one must give the
 * same message. The last test reads a tree directly through JsonValue: lookups, conversions,
 * indexing and iteration.
 */
#include "engine/storage/JsonParse.h"
#include "engine/storage/JsonTree.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstring>
#include <string>

using namespace Engine;

namespace {

// The same value, number types and bits included, members in the same order.
bool Same(const nlohmann::ordered_json& a, const nlohmann::ordered_json& b) {
    // Has to come first: == between library values ignores the difference between 1 and 1.0.
    if (a.type() != b.type())
        return false;
    if (a.is_number_float()) {
        const double x = a.get<double>(), y = b.get<double>();
        // Compares the bytes because == would let -0.0 pass for 0.0.
        return std::memcmp(&x, &y, sizeof x) == 0;
    }
    if (a.is_array() || a.is_object()) {
        // The loop below only tests `i` for the end, so `j` relies on equal sizes.
        if (a.size() != b.size())
            return false;
        // key() throws on an array's iterator, so the is_object() test has to stay in front of it.
        for (auto i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j)
            if ((a.is_object() && i.key() != j.key()) || !Same(i.value(), j.value()))
                return false;
        return true;
    }
    return a == b;
}

TEST(JsonTreeTest, HoldsTheValueTheLibraryReadsAndRefusesWithItsMessage) {
    // 18446744073709551616 is one more than an unsigned 64-bit integer holds and
    // -9223372036854775809 one less than a signed one does, so both turn into doubles while their
    // neighbours stay integers. The runs of 257 and 256 brackets lie on either side of the depth
    // limit.
    const std::string texts[] = {
        R"({"objects": [{"name": "Boss", "position": [1, -2.5, 3e2], "children": [{}, {"name": "Head"}]}]})",
        R"([true, false, null, 0, -0, 18446744073709551615, 18446744073709551616, -9223372036854775808,
            -9223372036854775809, 0.1, 1E-400, "", "a\"b\\c\/\n\u00e9\ud83d\ude00", "\u00e9t\u00e9", {}, []])",
        // A name given twice keeps its first place and takes its last value, as the library has it.
        R"({"a": 1, "b": {"x": [1]}, "a": {"c": 2}, "b": 3})",
        "  {\"deep\": [[[[[[[[[[{\"k\": \"v\"}]]]]]]]]]]}\n",
        std::string(300, '[') + std::string(300, ']'),
        std::string(257, '[') + std::string(257, ']'),
        std::string(256, '[') + std::string(256, ']'),
        R"({"Volume": 0.8)",
        R"({"InterCooldown": 1e400})",
        R"({"a": tru})",
        "",
        "{\"Name\": \"\xff\"}",
        "[1, 2,]",
        "[1] x",
    };
    for (const std::string& text : texts) {
        nlohmann::ordered_json expected;
        std::string expectedError;
        const bool accepted = ParseJson(text, expected, expectedError);
        JsonTree tree;
        std::string error;
        // Stops the test on a mismatch, since the checks below would read a tree or a message that
        // was not filled in.
        ASSERT_EQ(ParseJson(text, tree, error), accepted) << text;
        if (accepted) {
            EXPECT_TRUE(Same(tree.Root().ToLibrary(), expected)) << text << " -> " << tree.Root().dump();
            EXPECT_EQ(tree.Root().dump(), expected.dump());
        } else {
            EXPECT_EQ(error, expectedError) << text;
        }
    }
}

TEST(JsonTreeTest, ValuesAnswerAsTheLibrarysDo) {
    JsonTree tree;
    std::string error;
    ASSERT_TRUE(ParseJson(R"({"n": -3, "u": 7, "f": 2.5, "s": "text", "b": true, "z": null,
                              "list": [10, "x", [1, 2], {"k": 1}], "empty": {}})",
                          tree, error))
        << error;
    const JsonValue root = tree.Root();
    ASSERT_TRUE(root.is_object());
    EXPECT_EQ(root.size(), 8u);
    // -3 is an integer but not an unsigned one, and 7 is unsigned; both still convert to other
    // number types through get.
    EXPECT_TRUE(root.find("n").is_number_integer());
    EXPECT_FALSE(root.find("n").is_number_unsigned());
    EXPECT_EQ(root.find("n").get<int64_t>(), -3);
    EXPECT_DOUBLE_EQ(root.find("n").get<double>(), -3.0);
    EXPECT_TRUE(root.find("u").is_number_unsigned());
    EXPECT_EQ(root.find("u").get<int>(), 7);
    EXPECT_TRUE(root.find("f").is_number());
    EXPECT_FALSE(root.find("f").is_number_integer());
    EXPECT_DOUBLE_EQ(root.find("f").get<double>(), 2.5);
    EXPECT_EQ(root.find("s").str(), "text");
    EXPECT_EQ(root.find("s").get<std::string>(), "text");
    EXPECT_TRUE(root.find("b").get<bool>());
    EXPECT_TRUE(root.find("z").is_null());
    // A lookup that fails gives a value that tests false, and so does a lookup in something that
    // is not an object, so neither needs a check beforehand.
    EXPECT_FALSE(root.find("missing"));
    EXPECT_FALSE(root.contains("missing"));
    EXPECT_FALSE(root.find("s").find("s")) << "a string has no members";

    const JsonValue list = root.find("list");
    ASSERT_TRUE(list.is_array());
    EXPECT_EQ(list.size(), 4u);
    EXPECT_EQ(list[1].str(), "x");
    EXPECT_EQ(list[2].size(), 2u);
    EXPECT_EQ(list[3].find("k").get<int>(), 1);
    EXPECT_FALSE(list[4]) << "past the end";
    // Walking skips whole elements, however deep.
    std::string kinds;
    // The array and the object come before or at the end of the list, so "nsao" only comes out if
    // the step after [1, 2] lands on the object and not on an inner number.
    for (const JsonValue v : list)
        kinds += v.is_array() ? 'a' : v.is_object() ? 'o' : v.is_string() ? 's' : 'n';
    EXPECT_EQ(kinds, "nsao");
    std::string keys;
    for (auto it = root.begin(); it != root.end(); ++it)
        keys += std::string(it.key()) + ",";
    EXPECT_EQ(keys, "n,u,f,s,b,z,list,empty,");
    // An empty object must compare equal at once, or a loop over it would read a member that is
    // not there.
    EXPECT_EQ(root.find("empty").begin(), root.find("empty").end());
    EXPECT_EQ(root.find("list").dump(), R"([10,"x",[1,2],{"k":1}])");
}

} // namespace
