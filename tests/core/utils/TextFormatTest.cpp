/*
 * Tests the filling of numbered placeholders with 64-bit integers, with an optional D specifier
 * for the least number of digits. Well-formed formats run through a parameterized table; broken
 * ones go through both entry points, TryFormat, which returns false and fills in an error, and
 * Format, which throws.
 */
#include "core/utils/TextFormat.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <limits>
#include <stdexcept>
#include <string>

using Core::TextFormat;

namespace {

// Both arguments are passed in every case, so a format that uses one or none of them also shows
// that surplus arguments are accepted.
struct FormatCase {
    const char* Format;
    int64_t First;
    int64_t Second;
    const char* Expected;
};

class Formats : public testing::TestWithParam<FormatCase> {};

TEST_P(Formats, ReplaceEachPlaceholderByItsArgumentInDecimal) {
    const FormatCase& c = GetParam();
    EXPECT_EQ(TextFormat::Format(c.Format, {c.First, c.Second}), c.Expected);
}

// The digit count in D3 leaves out the sign, so -7 becomes "-007", and it is a minimum, so 1234
// under D2 is not cut. In "{{{0}}}" the doubled braces stand for literal ones around the
// placeholder, giving "{5}". The smallest int64_t has no positive counterpart, so an
// implementation that negates before printing would overflow.
INSTANTIATE_TEST_SUITE_P(
    TextFormat, Formats,
    testing::Values(FormatCase{"-{0} hp", 125, 0, "-125 hp"}, FormatCase{"{0}", -40, 0, "-40"},
                    FormatCase{"{1} of {0}", 3, 250, "250 of 3"}, FormatCase{"{0}{0}", 7, 0, "77"},
                    FormatCase{"{0}%", 50, 0, "50%"}, FormatCase{"{0:D3}", 7, 0, "007"},
                    FormatCase{"{0:D3}", -7, 0, "-007"}, FormatCase{"{0:D2}", 1234, 0, "1234"},
                    FormatCase{"{0:D}", 5, 0, "5"}, FormatCase{"{{{0}}}", 5, 0, "{5}"},
                    FormatCase{"no number", 1, 2, "no number"}, FormatCase{"", 1, 2, ""},
                    FormatCase{"{0}", std::numeric_limits<int64_t>::min(), 0, "-9223372036854775808"}));

TEST(TextFormat, ABrokenFormatIsRefusedWithAnAccountOfWhatIsWrong) {
    struct Broken {
        const char* Format;
        const char* Account;
    };
    // One argument is supplied below, so index 1 is already out of range.
    for (const Broken& b : {Broken{"{1} hp", "names argument 1 of 1"}, Broken{"{0", "not closed"},
                            Broken{"{} hp", "names no argument"}, Broken{"{x}", "names no argument"},
                            Broken{"hp}", "closes nothing"}, Broken{"{0:F2}", "other than D"},
                            Broken{"{0:D1234567}", "too many digits"}}) {
        SCOPED_TRACE(b.Format);
        std::string out, error;
        EXPECT_FALSE(TextFormat::TryFormat(b.Format, {5}, out, error));
        EXPECT_NE(error.find(b.Account), std::string::npos) << error;
        try {
            TextFormat::Format(b.Format, {5});
            // Reached only if Format returns normally; the catch then has nothing to check and the
            // case would otherwise pass.
            ADD_FAILURE() << "no failure";
        } catch (const std::invalid_argument& failure) {
            const std::string message = failure.what();
            EXPECT_NE(message.find(b.Format), std::string::npos) << message;
        }
    }
}

} // namespace
