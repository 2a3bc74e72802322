// One typed value of the keyed settings: a bool, an int, a float or a string, authored in a
// settings asset. Only the member that matches ValueType means anything; the others are left as
// the author's tool wrote them.
#pragma once

#include "engine/assets/Reflection.h"

#include <string>
#include <string_view>

namespace Tovarin::Core::SettingSystem {

enum class SerializedValueType { Bool = 0, Int = 1, Float = 2, String = 3 };

// "Bool", "Int", "Float", "String": the names data files and log lines use.
std::string_view ToString(SerializedValueType type);

class SerializedValue {
public:
    SerializedValueType ValueType = SerializedValueType::Float;
    bool BoolValue = false;
    int IntValue = 0;
    float FloatValue = 0;
    std::string StringValue;

    static void Describe(Engine::RecordBuilder<SerializedValue>& t) {
        t.Field("ValueType", &SerializedValue::ValueType);
        t.Field("BoolValue", &SerializedValue::BoolValue);
        t.Field("IntValue", &SerializedValue::IntValue);
        t.Field("FloatValue", &SerializedValue::FloatValue);
        t.Field("StringValue", &SerializedValue::StringValue);
    }
};

} // namespace Tovarin::Core::SettingSystem

template <> struct Engine::EnumNames<Tovarin::Core::SettingSystem::SerializedValueType> {
    static std::vector<std::pair<std::string, int>> Values() {
        return {{"Bool", 0}, {"Int", 1}, {"Float", 2}, {"String", 3}};
    }
};
