/*
 * Checks how the per-user data folder is derived from XDG_DATA_HOME and HOME. The fixture changes
 * the real process environment, so a test must go through Set, which remembers the old value for
 * TearDown to put back.
 */
#include "engine/storage/DataDirectory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

using namespace Engine;

namespace {

// Sets or clears environment variables for one test and puts the originals back afterwards.
class EnvironmentTest : public testing::Test {
protected:
    void TearDown() override {
        for (auto& [name, value] : saved) {
            // An empty optional means the variable did not exist, which is not the same as
            // existing with empty text.
            if (value)
                ::setenv(name.c_str(), value->c_str(), 1);
            else
                ::unsetenv(name.c_str());
        }
    }

    void Set(const std::string& name, const char* value) {
        Save(name);
        if (value)
            ::setenv(name.c_str(), value, 1);
        else
            ::unsetenv(name.c_str());
    }

private:
    void Save(const std::string& name) {
        // Keeps the first value alone. XDG_DATA_HOME is set once per case, and saving again would
        // store the test's own value as the original.
        for (const auto& entry : saved)
            if (entry.first == name)
                return;
        const char* current = std::getenv(name.c_str());
        saved.emplace_back(name, current ? std::optional<std::string>(current) : std::nullopt);
    }

    std::vector<std::pair<std::string, std::optional<std::string>>> saved;
};

} // namespace

TEST_F(EnvironmentTest, DataDirectoryFollowsXdgDataHomeThenHome) {
    struct Case {
        const char* DataHome;
        const char* Expected;
    };
    // An unset, empty or relative XDG_DATA_HOME falls back to .local/share under HOME.
    const Case cases[] = {
        {"/srv/data", "/srv/data/quellbrand"},
        {"/srv/data/", "/srv/data/quellbrand"},
        {nullptr, "/home/tester/.local/share/quellbrand"},
        {"", "/home/tester/.local/share/quellbrand"},
        {"relative/data", "/home/tester/.local/share/quellbrand"},
    };
    Set("HOME", "/home/tester");
    for (const Case& c : cases) {
        Set("XDG_DATA_HOME", c.DataHome);
        EXPECT_EQ(DefaultDataDirectory("quellbrand").lexically_normal(), std::filesystem::path(c.Expected))
            << (c.DataHome ? c.DataHome : "(unset)");
    }
}
