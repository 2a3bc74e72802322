/*
 * Turns a value's type tag into the text SettingsManager puts in its type mismatch errors.
 */
#include "core/SettingSystem/SerializedValue.h"

namespace Tovarin::Core::SettingSystem {

std::string_view ToString(SerializedValueType type) {
    switch (type) {
    case SerializedValueType::Bool:
        return "Bool";
    case SerializedValueType::Int:
        return "Int";
    case SerializedValueType::Float:
        return "Float";
    case SerializedValueType::String:
        return "String";
    }
    // Reached only by a tag outside the enum, such as 7.
    return "Unknown";
}

} // namespace Tovarin::Core::SettingSystem
