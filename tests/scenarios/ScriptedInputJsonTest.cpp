/*
 * Feeds malformed second lines to the scripted input parser and checks that each is refused with a
 * message naming the line and the fault.
 */
#include "app/ScriptedInput.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Tovarin::Quellbrand::App::ScriptedInput;

TEST(ScriptedInputJson, ALineThatIsNoJsonSaysWhatIsWrongWithIt) {
    const struct {
        std::string Line;
        const char* Says;
    } cases[] = {
        {R"({"frame": 1e400, "key": "W"})", "input.jsonl:2: not valid JSON: number overflow parsing '1e400'"},
        {R"({"frame": NaN, "key": "W"})", "input.jsonl:2: not valid JSON: parse error at column 11: syntax error"},
        {std::string(100000, '['),
         "input.jsonl:2: not valid JSON: parse error at column 257: arrays and objects nest"},
        {"[1, 2]", "input.jsonl:2: not a JSON object"},
    };
    for (const auto& c : cases) {
        ScriptedInput input;
        std::string error;
        // The valid first line makes the faulty one number 2. In the NaN case column 11 is the N
        // itself, counted from 1 with the space after the colon.
        EXPECT_FALSE(input.Parse("{\"frame\": 1, \"key\": \"W\"}\n" + c.Line + "\n", "input.jsonl", error));
        EXPECT_NE(error.find(c.Says), std::string::npos) << c.Line.substr(0, 40) << " -> " << error;
    }
}

} // namespace
