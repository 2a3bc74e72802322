#include "core/SettingSystem/SettingsHelper.h"

#include "engine/log/Log.h"

#include <algorithm>

namespace Tovarin::Core::SettingSystem {

namespace {

bool IsAsciiLetter(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsAsciiDigit(unsigned char c) { return c >= '0' && c <= '9'; }
bool IsWhiteSpace(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

bool IsAllowed(unsigned char c) {
    return IsAsciiLetter(c) || IsAsciiDigit(c) ||
           std::find(SettingsHelper::AllowedSymbols.begin(), SettingsHelper::AllowedSymbols.end(), char(c)) !=
               SettingsHelper::AllowedSymbols.end();
}

// Bytes in the UTF-8 sequence that starts with `lead`; a stray byte stands alone, so that broken
// text still makes progress.
size_t SequenceLength(unsigned char lead) {
    if (lead >= 0xF0 && lead <= 0xF7)
        return 4;
    if (lead >= 0xE0)
        return lead <= 0xEF ? 3 : 1;
    if (lead >= 0xC0)
        return 2;
    return 1;
}

} // namespace

std::string SettingsHelper::CreateKey(std::string_view key, std::string_view groupKey) {
    std::string result(groupKey);
    result += '.';
    result += key;
    return result;
}

bool SettingsHelper::ValidateKey(std::string_view key, std::string& fixedKey, bool logError) {
    if (std::all_of(key.begin(), key.end(),
                    [](char c) { return IsWhiteSpace(static_cast<unsigned char>(c)); })) {
        fixedKey.clear();
        return false;
    }
    if (logError && !IsAsciiLetter(static_cast<unsigned char>(key.front())))
        Engine::Log::Error("Key names must start with a letter!");
    fixedKey.clear();
    for (size_t i = 0; i < key.size();) {
        unsigned char c = static_cast<unsigned char>(key[i]);
        size_t length = std::min(SequenceLength(c), key.size() - i);
        if (length == 1 && IsAllowed(c)) {
            fixedKey += key[i];
        } else if (logError) {
            Engine::Log::Error(
                "Key names may contain only letters, digits, and the characters: “.”, “_”, and “-”!");
        }
        i += length;
    }
    return true;
}

} // namespace Tovarin::Core::SettingSystem
