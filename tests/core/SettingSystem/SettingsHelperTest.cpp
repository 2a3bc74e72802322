/*
 * Checks how a settings key is put together and cleaned. CreateKey joins group and name with a
 * dot, and ValidateKey drops the characters that are not allowed and tells whether anything is
 * left. The second test runs each row of a table with and without logging, to show that the flag
 * affects the messages but not the cleaned key.
 */
#include "core/SettingSystem/SettingsHelper.h"

#include "engine/log/Log.h"

#include <gtest/gtest.h>

using Engine::LogCapture;
using Engine::LogLevel;
using Tovarin::Core::SettingSystem::SettingsHelper;

TEST(SettingsHelper, CreateKeyPutsTheGroupFirst) {
    EXPECT_EQ(SettingsHelper::CreateKey("Volume", "Audio"), "Audio.Volume");
    // The parts are joined without being checked, so two empty ones still give the dot.
    EXPECT_EQ(SettingsHelper::CreateKey("", ""), ".");
}

TEST(SettingsHelper, ValidateKeyDropsWhatIsNotAllowedAndLogsEachOccurrence) {
    // Valid tells whether any character is left, so it can be true for a key that logs errors.
    // LetterError goes by the key as given: " Lead" is cleaned to "Lead" and still reports it,
    // whereas a key with nothing left does not.
    const struct {
        const char* Key;
        bool Valid;
        const char* Fixed;
        int CharacterErrors;
        bool LetterError;
    } cases[] = {
        {"Audio.Volume", true, "Audio.Volume", 0, false},
        {"snake_case-key.v2", true, "snake_case-key.v2", 0, false},
        {"Audio.Music Volume", true, "Audio.MusicVolume", 1, false},
        {"a b!c!", true, "abc", 3, false},
        {"1st.Key", true, "1st.Key", 0, true},
        {" Lead", true, "Lead", 1, true},
        {"", false, "", 0, false},
        {" \t\n", false, "", 0, false},
        // Letters and digits of every script are kept, whatever their length in bytes.
        {"Audio.Lautstärke", true, "Audio.Lautstärke", 0, false},
        {"Größe", true, "Größe", 0, false},
        {"Ärger", true, "Ärger", 0, false},
        {"Звук.Громкость", true, "Звук.Громкость", 0, false},
        {"音量.最大", true, "音量.最大", 0, false},
        {"Level٣", true, "Level٣", 0, false},
        {"٣Level", true, "٣Level", 0, true},
        {"\xF0\x9D\x90\x80"
         "x",
         true,
         "\xF0\x9D\x90\x80"
         "x",
         0, false}, // a letter outside the first plane
        // Other characters count once each, however many bytes they take.
        {"Vol\u00A0ume", true, "Volume", 1, false},
        {"Vol🔊", true, "Vol", 1, false},
        {"a€b", true, "ab", 1, false},
        {"\u00A0\u3000", false, "", 0, false},
        // Bytes that are not well-formed UTF-8 are dropped one by one, and never swallow the next.
        {"a\xC3"
         "b",
         true, "ab", 1, false},
        {"a\xE4\xB8", true, "a", 2, false},
        {"\xC0\xAF"
         "key",
         true, "key", 2, true},
        {"\xED\xA0\x80"
         "x",
         true, "x", 3, true},
        {"x\xF4\x90\x80\x80", true, "x", 4, false},
    };
    for (const auto& c : cases) {
        // Starts with other text, so a key that is cleaned to nothing passes just when the output
        // is really overwritten.
        std::string fixed = "stale";
        LogCapture log;
        EXPECT_EQ(SettingsHelper::ValidateKey(c.Key, fixed, true), c.Valid) << c.Key;
        EXPECT_EQ(fixed, c.Fixed) << c.Key;
        EXPECT_EQ(log.Count(LogLevel::Error,
                            "Key names may contain only letters, digits, and the characters: "
                            "“.”, “_”, and “-”!"),
                  c.CharacterErrors)
            << c.Key;
        EXPECT_EQ(log.Contains(LogLevel::Error, "Key names must start with a letter!"), c.LetterError)
            << c.Key;
        // The total rules out further messages: " Lead" must log exactly two, one for the space
        // and one for the first character.
        EXPECT_EQ(log.Entries().size(), size_t(c.CharacterErrors + (c.LetterError ? 1 : 0))) << c.Key;

        LogCapture quiet;
        SettingsHelper::ValidateKey(c.Key, fixed, false);
        EXPECT_EQ(fixed, c.Fixed) << c.Key << ": the key is fixed the same way without logging";
        EXPECT_TRUE(quiet.Entries().empty()) << c.Key;
    }
}
