/*
 * JSON text is read into a small described record to check which numbers each kind of field
 * accepts and what is left after a refusal. Read gathers the reported problems, and the tests
 * compare their field paths and messages as well as the record. One table holds values that do not
 * fit, another test the values at the limits, and the last one an object id too large for a signed
 * 64-bit number.
 */
#include "engine/assets/FieldCodec.h"

#include "engine/object/GameObject.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace Engine;
using json = nlohmann::ordered_json;

namespace {

enum class Shade { Dark = 0, Light = 1 };
enum class Side : int { North = 1, South = 2, East = 4, All = 7 };

} // namespace

template <> struct Engine::EnumNames<Shade> {
    static std::vector<std::pair<std::string, int>> Values() { return {{"Dark", 0}, {"Light", 1}}; }
};
// IsFlags lets values combine: 5 is North with East and is accepted without a name of its own,
// while 8 has a bit that no listed value has and is refused. Shade lacks the flag, so just its
// listed values pass.
template <> struct Engine::EnumNames<Side> {
    static constexpr bool IsFlags = true;
    static std::vector<std::pair<std::string, int>> Values() {
        return {{"North", 1}, {"South", 2}, {"East", 4}, {"All", 7}};
    }
};

namespace {

struct Knobs {
    int Count = 5;
    float Speed = 2;
    Vector3 Offset{1, 2, 3};
    Shade Tone = Shade::Dark;
    Side Walls = Side::All;
    int Percent = 50;       // 0 to 100
    float Seconds = 1;      // 0 to 300
    std::vector<int> Slots; // each 0 to 9

    // The ranges include their ends: 100 is read for Percent and 101 is refused. For Slots the
    // range applies to each element and not to the length, so an error names "Slots[1]".
    static void Describe(RecordBuilder<Knobs>& t) {
        t.Field("Count", &Knobs::Count)
            .Field("Speed", &Knobs::Speed)
            .Field("Offset", &Knobs::Offset)
            .Field("Tone", &Knobs::Tone)
            .Field("Walls", &Knobs::Walls)
            .Field("Percent", &Knobs::Percent, {0, 100})
            .Field("Seconds", &Knobs::Seconds, {0, 300})
            .Field("Slots", &Knobs::Slots, {0, 9});
    }
};

struct Problem {
    std::string Field;
    std::string Message;
};

// Reads one record from the text; every problem is collected.
std::vector<Problem> Read(const std::string& text, Knobs& knobs) {
    std::vector<Problem> problems;
    FieldReadContext ctx;
    // Collecting instead of stopping lets the tests count the problems, so a second report for one
    // value would show.
    ctx.OnError = [&](const std::string& field, const std::string& message) {
        problems.push_back({field, message});
    };
    // Members absent from the text leave their fields as they were, so `knobs` must come in fresh
    // where the defaults are to be checked.
    ReadRecord(json::parse(text), RecordOf<Knobs>(), &knobs, ctx, "");
    return problems;
}

TEST(FieldCodecTest, ANumberThatDoesNotFitItsFieldIsAnErrorAndTheDefaultStays) {
    struct Case {
        const char* Member; // one member of the record, as data
        const char* Field;  // the path the error names
        const char* Says;   // part of the message
        const char* Kept;   // the default the message says is used
    };
    // All these numbers fit a double or an unsigned 64-bit integer, so the parser accepts them and
    // the refusal comes from the field. 1e39, for example, is a fine double but lies beyond the
    // largest float, about 3.4e38.
    const Case cases[] = {
        {R"("Speed": 1e39)", "Speed", "1e+39 does not fit a float", "the default 2.0 is used"},
        {R"("Speed": -1e39)", "Speed", "does not fit a float", "the default 2.0 is used"},
        {R"("Speed": 1e300)", "Speed", "does not fit a float", "the default 2.0 is used"},
        {R"("Speed": 18446744073709551615)", "Speed", "", ""}, // fits a float: read, no problem
        {R"("Count": 18446744073709551615)", "Count", "18446744073709551615 does not fit an int",
         "the default 5 is used"},
        {R"("Count": 3000000000)", "Count", "does not fit an int", "the default 5 is used"},
        {R"("Count": -3000000000)", "Count", "does not fit an int", "the default 5 is used"},
        {R"("Count": 2.5)", "Count", "expected an integer", "the default 5 is used"},
        {R"("Offset": [0, 1e39, 0])", "Offset", "element 1: the number 1e+39 does not fit a float",
         "the default [1.0,2.0,3.0] is used"},
        {R"("Tone": 7)", "Tone", "7 is no value of Shade (known: Dark, Light)",
         "the default \"Dark\" is used"},
        {R"("Tone": -1)", "Tone", "no value of Shade", "the default \"Dark\" is used"},
        {R"("Tone": 18446744073709551615)", "Tone", "no value of Shade", "the default \"Dark\" is used"},
        {R"("Walls": 8)", "Walls", "8 is no value of Side", "the default \"All\" is used"},
        {R"("Walls": -1)", "Walls", "no value of Side", "the default \"All\" is used"},
        {R"("Percent": 101)", "Percent", "101 is out of range (from 0 to 100)", "the default 50 is used"},
        {R"("Percent": -1)", "Percent", "out of range", "the default 50 is used"},
        {R"("Seconds": 1e308)", "Seconds", "does not fit a float", "the default 1.0 is used"},
        {R"("Seconds": 300.5)", "Seconds", "300.5 is out of range (from 0 to 300)",
         "the default 1.0 is used"},
        {R"("Slots": [3, 10, 4])", "Slots[1]", "10 is out of range (from 0 to 9)", "the default 0 is used"},
    };
    for (const Case& c : cases) {
        Knobs knobs;
        const std::vector<Problem> problems = Read(std::string("{") + c.Member + "}", knobs);
        // Empty text marks a value that must be read without a problem. The case ends here because
        // Speed has then changed and the comparison with the defaults would fail.
        if (!*c.Says) {
            EXPECT_TRUE(problems.empty()) << c.Member << ": " << problems.front().Message;
            continue;
        }
        ASSERT_EQ(problems.size(), 1u) << c.Member;
        EXPECT_EQ(problems[0].Field, c.Field) << c.Member;
        EXPECT_NE(problems[0].Message.find(c.Says), std::string::npos)
            << c.Member << ": " << problems[0].Message;
        EXPECT_NE(problems[0].Message.find(c.Kept), std::string::npos)
            << c.Member << ": " << problems[0].Message;
        // For [3, 10, 4] the two good elements stay in place around the refused one. Comparing the
        // written form covers all described fields at once, without needing an equality operator
        // on Knobs.
        Knobs expected;
        if (!knobs.Slots.empty())
            expected.Slots = {3, 0, 4}; // the refused element is a fresh one, 0
        EXPECT_EQ(WriteRecord(RecordOf<Knobs>(), &knobs, {}), WriteRecord(RecordOf<Knobs>(), &expected, {}))
            << c.Member << ": every field keeps its default";
    }
}

TEST(FieldCodecTest, NumbersAtTheEdgesOfTheirFieldsAreRead) {
    Knobs knobs;
    const std::vector<Problem> problems =
        Read(R"({"Count": -2147483648, "Speed": -3.4e38, "Offset": [3.4e38, 0, -3.4e38], "Tone": 1,
                 "Walls": 5, "Percent": 100, "Seconds": 0, "Slots": [0, 9]})",
             knobs);
    EXPECT_TRUE(problems.empty()) << problems.front().Field << ": " << problems.front().Message;
    EXPECT_EQ(knobs.Count, -2147483648);
    // 3.4e38 is just below the largest float. A value turned into infinity would be caught here.
    EXPECT_TRUE(std::isfinite(knobs.Speed));
    EXPECT_TRUE(std::isfinite(knobs.Offset.x) && std::isfinite(knobs.Offset.z));
    EXPECT_EQ(knobs.Tone, Shade::Light);
    EXPECT_EQ(knobs.Walls, static_cast<Side>(5)) << "a combination of flags";
    EXPECT_EQ(knobs.Percent, 100);
    EXPECT_EQ(knobs.Slots, (std::vector<int>{0, 9}));
    ASSERT_TRUE(Read(R"({"Count": 2147483647})", knobs).empty());
    EXPECT_EQ(knobs.Count, 2147483647);
}

// 18446744073709551615 is the largest unsigned 64-bit number, and its bits read as signed give -1.
// ResolveId takes a signed id, so the number has to be refused before it gets there.
TEST(FieldCodecTest, AnIdBeyondSixtyFourSignedBitsFindsNoObject) {
    struct Holder {
        Handle<GameObject> Target;
        static void Describe(RecordBuilder<Holder>& t) { t.Field("Target", &Holder::Target); }
    };
    bool askedForMinusOne = false;
    FieldReadContext ctx;
    ctx.ResolveId = [&](int64_t id) -> Object* {
        // Or-assignment keeps an earlier hit even if another id is asked for afterwards.
        askedForMinusOne |= id == -1;
        return nullptr;
    };
    std::string message;
    ctx.OnError = [&](const std::string&, const std::string& m) { message = m; };
    Holder holder;
    EXPECT_FALSE(
        ReadRecord(json::parse(R"({"Target": 18446744073709551615})"), RecordOf<Holder>(), &holder, ctx, ""));
    EXPECT_FALSE(askedForMinusOne) << "read as signed, the id would stand for -1";
    EXPECT_NE(message.find("no object or component with id 18446744073709551615"), std::string::npos)
        << message;
}

} // namespace
