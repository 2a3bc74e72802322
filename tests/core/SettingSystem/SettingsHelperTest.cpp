#include "core/SettingSystem/SettingsHelper.h"

#include "engine/log/Log.h"

#include <gtest/gtest.h>

using Engine::LogCapture;
using Engine::LogLevel;
using Tovarin::Core::SettingSystem::SettingsHelper;

TEST(SettingsHelper, CreateKeyPutsTheGroupFirst) {
    EXPECT_EQ(SettingsHelper::CreateKey("Volume", "Audio"), "Audio.Volume");
    EXPECT_EQ(SettingsHelper::CreateKey("", ""), ".");
}

TEST(SettingsHelper, ValidateKeyDropsWhatIsNotAllowedAndLogsEachOccurrence) {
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
        {"Größe", true, "Gre", 2, false}, // two non-ASCII letters of two bytes each: one error each
        {"", false, "", 0, false},
        {" \t\n", false, "", 0, false},
    };
    for (const auto& c : cases) {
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
        EXPECT_EQ(log.Entries().size(), size_t(c.CharacterErrors + (c.LetterError ? 1 : 0))) << c.Key;

        LogCapture quiet;
        SettingsHelper::ValidateKey(c.Key, fixed, false);
        EXPECT_EQ(fixed, c.Fixed) << c.Key << ": the key is fixed the same way without logging";
        EXPECT_TRUE(quiet.Entries().empty()) << c.Key;
    }
}
