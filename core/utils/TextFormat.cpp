/*
 * Expands numbered placeholders in a single left-to-right pass. Ordinary characters and doubled
 * braces are copied; a placeholder is parsed whole, checked against the argument count and only
 * then written as digits. The first mistake ends the pass with a message giving its offset, and
 * Format turns that message into an exception.
 */
#include "core/utils/TextFormat.h"

#include "engine/log/Log.h"

#include <stdexcept>

namespace Core {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Reads the decimal number at text[at...]; false when there is none or it is absurdly long.
bool ReadNumber(std::string_view text, size_t& at, size_t& value) {
    const size_t begin = at;
    value = 0;
    while (at < text.size() && IsDigit(text[at])) {
        // At most six digits are taken and a seventh fails, so the value never exceeds 999999 and
        // cannot overflow.
        if (at - begin >= 6)
            return false;
        value = value * 10 + static_cast<size_t>(text[at] - '0');
        ++at;
    }
    return at > begin;
}

// minDigits counts digits and not the sign: -5 with 3 gives "-005". A longer number is never cut.
void AppendInteger(std::string& out, int64_t value, size_t minDigits) {
    // Through the unsigned magnitude, so the most negative value formats too.
    uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    // A 64-bit magnitude has at most 20 decimal digits. They are collected lowest first, so the
    // last loop emits them backwards.
    char digits[24];
    size_t count = 0;
    // The body runs before the test so that zero still yields one digit.
    do {
        digits[count++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0)
        out.push_back('-');
    for (size_t i = count; i < minDigits; ++i)
        out.push_back('0');
    while (count > 0)
        out.push_back(digits[--count]);
}

} // namespace

bool TextFormat::TryFormat(std::string_view format, std::initializer_list<int64_t> args, std::string& out,
                           std::string& error) {
    // Only `out` is reset here; `error` is written on failure alone, so a successful call leaves
    // whatever it held.
    out.clear();
    size_t i = 0;
    while (i < format.size()) {
        const char c = format[i];
        if (c == '}') {
            if (i + 1 < format.size() && format[i + 1] == '}') {
                out.push_back('}');
                i += 2;
                continue;
            }
            error = "a '}' at " + std::to_string(i) + " closes nothing (write \"}}\" for a brace)";
            return false;
        }
        if (c != '{') {
            out.push_back(c);
            ++i;
            continue;
        }
        if (i + 1 < format.size() && format[i + 1] == '{') {
            out.push_back('{');
            i += 2;
            continue;
        }
        const size_t open = i;
        size_t at = i + 1;
        size_t index = 0;
        if (!ReadNumber(format, at, index)) {
            error = "the placeholder at " + std::to_string(open) + " names no argument number";
            return false;
        }
        size_t minDigits = 0;
        if (at < format.size() && format[at] == ':') {
            ++at;
            if (at >= format.size() || (format[at] != 'D' && format[at] != 'd')) {
                error = "the placeholder at " + std::to_string(open) + " has a specifier other than D or Dn";
                return false;
            }
            ++at;
            // The digit test comes first because the count is optional: "{0:D}" keeps minDigits at
            // 0. ReadNumber can then fail only on length.
            if (at < format.size() && IsDigit(format[at]) && !ReadNumber(format, at, minDigits)) {
                error = "the placeholder at " + std::to_string(open) + " pads to too many digits";
                return false;
            }
        }
        if (at >= format.size() || format[at] != '}') {
            error = "the placeholder at " + std::to_string(open) + " is not closed by '}'";
            return false;
        }
        // Checked before the access below, which does no bounds check of its own; with two
        // arguments, index 2 is refused.
        if (index >= args.size()) {
            error = "the placeholder at " + std::to_string(open) + " names argument " +
                    std::to_string(index) + " of " + std::to_string(args.size());
            return false;
        }
        AppendInteger(out, *(args.begin() + index), minDigits);
        i = at + 1;
    }
    return true;
}

std::string TextFormat::Format(std::string_view format, std::initializer_list<int64_t> args) {
    std::string out;
    std::string error;
    if (!TryFormat(format, args, out, error))
        throw std::invalid_argument("[TextFormat] \"" + Engine::Log::Excerpt(format) + "\": " + error);
    return out;
}

} // namespace Core
