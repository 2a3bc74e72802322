// Builds and checks the keys of the keyed settings. A key is "<group>.<parameter>", UTF-8 text,
// and may hold only letters and digits (of any script) and the allowed symbols; any other
// character is dropped from it.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace Tovarin::Core::SettingSystem {

class SettingsHelper {
public:
    SettingsHelper() = delete;

    static constexpr std::array<char, 3> AllowedSymbols = {'.', '_', '-'};
    static constexpr std::string_view KeyValidateMessage =
        "Key name can't be empty or contains white spaces!";

    // "Audio" and "Volume" give "Audio.Volume".
    static std::string CreateKey(std::string_view key, std::string_view groupKey);

    // False, with fixedKey empty, when the key is empty or only white space. Otherwise true, with
    // fixedKey the key less every character that is not allowed: the answer does not say whether
    // anything was dropped, so compare fixedKey with the key for that. A character is one code
    // point, however many bytes it takes ("Lautstärke" keeps its "ä"); a byte that is not part
    // of well-formed UTF-8 is a character of its own and is dropped. With logError, each dropped
    // character and a first character that is not a letter are logged as errors; a first
    // character that is not a letter is kept.
    static bool ValidateKey(std::string_view key, std::string& fixedKey, bool logError);
};

} // namespace Tovarin::Core::SettingSystem
