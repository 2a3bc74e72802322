// A source that may override keyed settings (a remote configuration service, a test table).
// SettingsManager asks it only for keys the authored settings already declare, and only after
// the authored value's type matched the read.
#pragma once

#include "core/SettingSystem/SerializedValue.h"

#include <string>
#include <string_view>

namespace Tovarin::Core::SettingSystem {

class ISettingsLoader {
public:
    virtual ~ISettingsLoader() = default;

    // Fetches fresh values from the source; reads before it answer from what the source had.
    virtual void UpdateAll() const = 0;
    virtual bool HasKey(std::string_view key) const = 0;
    // Whether the source holds the key with a value the read of that type can answer. A source
    // that knows the types of its values says so here (and reports a value of another type); the
    // default trusts the untyped answer.
    virtual bool HasKeyOfType(std::string_view key, [[maybe_unused]] SerializedValueType type) const {
        return HasKey(key);
    }
    // Each read answers defaultValue when the source does not hold the key.
    virtual bool GetBool(std::string_view key, bool defaultValue) const = 0;
    virtual int GetInt(std::string_view key, int defaultValue) const = 0;
    virtual float GetFloat(std::string_view key, float defaultValue) const = 0;
    virtual std::string GetString(std::string_view key, std::string_view defaultValue) const = 0;
};

} // namespace Tovarin::Core::SettingSystem
