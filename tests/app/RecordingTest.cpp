/*
 * Checks the two pieces of text a recording is built from. FormatExact must write a float so that
 * a JSON reader gives back the same bits, since a delta that is off by its last bit would make a
 * replay drift from the recorded game. HeaderLine must put everything the run started from on a
 * single line that parses, whatever bytes the save holds. Both are tested through nlohmann::json,
 * so what counts is the value read back more than the spelling.
 */
#include "app/Recording.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>

namespace {

using namespace Tovarin::Quellbrand::App;

// Copying the bytes is the defined way to see an integer's bits as a float; a pointer cast would
// break the aliasing rules.
float FromBits(uint32_t bits) {
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

// What a replay makes of the text: a JSON number read as a double, narrowed to a float.
float ReadBack(const std::string& text) {
    return static_cast<float>(nlohmann::json::parse(text).get<double>());
}

TEST(FormatExact, EveryFloatComesBackBitForBitThroughAJsonReader) {
    char text[32];
    // Frame times as a window has them, and floats spread over the whole range by their bits.
    std::vector<float> values = {1.0f / 60, 0.016770214f, 3.066e-06f, 1.0f / 3, 0.9214927f, 1e-30f, 3e38f,
                                 std::numeric_limits<float>::denorm_min(), std::numeric_limits<float>::max()};
    // Walks the positive floats from the smallest denormal up to, but not including, 0x7f800000,
    // which is infinity. The step gives about 2000 samples, and the loop below adds their
    // negatives.
    for (uint32_t bits = 0x00000001; bits < 0x7f800000; bits += 0x000ff1d3)
        values.push_back(FromBits(bits));
    // These bits run from 0.015625 (1/64) to just under 0.017578.
    for (uint32_t bits = 0x3c800000; bits < 0x3c900000; bits += 61) // around 1/60, densely
        values.push_back(FromBits(bits));
    for (float v : values) {
        for (float signed_ : {v, -v}) {
            const size_t n = FormatExact(signed_, text, sizeof text);
            ASSERT_GT(n, 0u);
            ASSERT_LE(n, 24u);
            // The returned length alone marks the end of the text; no closing zero is counted on.
            const std::string s(text, n);
            const float back = ReadBack(s);
            ASSERT_EQ(std::memcmp(&back, &signed_, sizeof back), 0) << s << " for " << signed_;
        }
    }
}

TEST(FormatExact, ZerosKeepTheirSignAndWhatIsNotFiniteIsWrittenAsZero) {
    // JSON has no infinity or NaN, and writing one would make the whole line unreadable. Negative
    // zero keeps its fraction because a bare -0 is read as the integer 0, which has no sign.
    const struct {
        float Value;
        const char* Text;
    } cases[] = {
        {0.0f, "0"},
        {-0.0f, "-0.0"},
        {std::numeric_limits<float>::infinity(), "0"},
        {std::numeric_limits<float>::quiet_NaN(), "0"},
        {0.5f, "0.5"},
    };
    for (const auto& c : cases) {
        char text[32];
        const size_t n = FormatExact(c.Value, text, sizeof text);
        EXPECT_EQ(std::string(text, n), c.Text);
    }
    char text[32];
    const float back = ReadBack(std::string(text, FormatExact(-0.0f, text, sizeof text)));
    EXPECT_TRUE(std::signbit(back)) << "a JSON reader keeps the sign of -0.0";
}

TEST(HeaderLine, NamesTheGameVersionSeedAndWhatTheRunStartedFrom) {
    RecordingHeader h;
    h.Version = GameVersion();
    // The largest 32-bit seed: passed through a signed integer it would come out as -1.
    h.Seed = 4294967295u;
    h.AutoReady = true;
    // The bytes FF and FE occur in no UTF-8 text, and the JSON library by default throws when it
    // has to write such a string.
    h.Save = {{"BossLevelIndex", "2"}, {"bad", std::string("\xff\xfe", 2)}};
    // Given as text but read back below as a nested object, so it goes into the line as JSON and
    // not as a quoted string.
    h.RemoteSettings = R"({"Gun":{"Rate":3}})";
    const std::string line = HeaderLine(h);
    EXPECT_EQ(line.find('\n'), std::string::npos);
    const auto j = nlohmann::json::parse(line);
    EXPECT_EQ(j["recording"], "Quellbrand");
    EXPECT_EQ(j["version"], GameVersion());
    EXPECT_EQ(j["seed"], 4294967295u);
    EXPECT_EQ(j["autoReady"], true);
    EXPECT_EQ(j["save"]["BossLevelIndex"], "2");
    EXPECT_TRUE(j["save"]["bad"].is_string()) << "a save that is not UTF-8 still makes a readable line";
    EXPECT_EQ(j["remoteSettings"]["Gun"]["Rate"], 3);
    EXPECT_FALSE(j.contains("from"));
    EXPECT_FALSE(GameVersion().empty());
}

} // namespace
