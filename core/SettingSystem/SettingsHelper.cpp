#include "core/SettingSystem/SettingsHelper.h"

#include "core/SettingSystem/UnicodeClasses.h"
#include "engine/log/Log.h"

#include <algorithm>

namespace Tovarin::Core::SettingSystem {

namespace {

// One character of the key: its code point and its bytes. A byte that does not begin a
// well-formed UTF-8 sequence stands alone as a character that is nothing but itself (no letter,
// no digit), so broken text is still walked byte by byte.
struct Character {
    char32_t CodePoint;
    size_t Length;
    bool WellFormed;
};

Character Decode(std::string_view text, size_t at) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[at + i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80)
        return {lead, 1, true};
    // The lead byte gives the length, its own bits of the code point, and the least code point
    // that needs that many bytes.
    const size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                          : lead >= 0xE0 && lead <= 0xEF ? 3
                          : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                         : 0;
    if (length == 0)
        return {lead, 1, false};
    char32_t c = lead & (0x7F >> length);
    const char32_t least = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
    if (text.size() - at < length)
        return {lead, 1, false};
    for (size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80)
            return {lead, 1, false};
        c = (c << 6) | (byte(i) & 0x3F);
    }
    // Overlong forms, surrogates and code points past the last are not characters.
    if (c < least || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF)
        return {lead, 1, false};
    return {c, length, true};
}

bool IsLetter(const Character& c) { return c.WellFormed && Unicode::IsLetter(c.CodePoint); }

bool IsAllowed(const Character& c) {
    if (!c.WellFormed)
        return false;
    if (Unicode::IsLetter(c.CodePoint) || Unicode::IsDecimalDigit(c.CodePoint))
        return true;
    return c.CodePoint < 0x80 &&
           std::find(SettingsHelper::AllowedSymbols.begin(), SettingsHelper::AllowedSymbols.end(),
                     char(c.CodePoint)) != SettingsHelper::AllowedSymbols.end();
}

} // namespace

std::string SettingsHelper::CreateKey(std::string_view key, std::string_view groupKey) {
    std::string result(groupKey);
    result += '.';
    result += key;
    return result;
}

bool SettingsHelper::ValidateKey(std::string_view key, std::string& fixedKey, bool logError) {
    bool onlyWhiteSpace = true;
    for (size_t i = 0; i < key.size() && onlyWhiteSpace;) {
        const Character c = Decode(key, i);
        onlyWhiteSpace = c.WellFormed && Unicode::IsWhiteSpace(c.CodePoint);
        i += c.Length;
    }
    if (onlyWhiteSpace) {
        fixedKey.clear();
        return false;
    }
    if (logError && !IsLetter(Decode(key, 0)))
        Engine::Log::Error("Key names must start with a letter!");
    fixedKey.clear();
    for (size_t i = 0; i < key.size();) {
        const Character c = Decode(key, i);
        if (IsAllowed(c)) {
            fixedKey.append(key.substr(i, c.Length));
        } else if (logError) {
            Engine::Log::Error(
                "Key names may contain only letters, digits, and the characters: “.”, “_”, and “-”!");
        }
        i += c.Length;
    }
    return true;
}

} // namespace Tovarin::Core::SettingSystem
