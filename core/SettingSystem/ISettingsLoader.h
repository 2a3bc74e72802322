// A source that may override keyed settings (a remote configuration service, a test table).
// SettingsManager asks it only for keys the authored settings already declare, and only after
// the authored value's type matched the read.
#pragma once

#include <string>
#include <string_view>

namespace Tovarin::Core::SettingSystem {

class ISettingsLoader {
public:
    virtual ~ISettingsLoader() = default;

    // Fetches fresh values from the source; reads before it answer from what the source had.
    virtual void UpdateAll() const = 0;
    virtual bool HasKey(std::string_view key) const = 0;
    // Each read answers defaultValue when the source does not hold the key.
    virtual bool GetBool(std::string_view key, bool defaultValue) const = 0;
    virtual int GetInt(std::string_view key, int defaultValue) const = 0;
    virtual float GetFloat(std::string_view key, float defaultValue) const = 0;
    virtual std::string GetString(std::string_view key, std::string_view defaultValue) const = 0;
};

} // namespace Tovarin::Core::SettingSystem
