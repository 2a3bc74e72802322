// The authored pieces of the keyed settings: a named parameter with its value, and a named group
// of parameters. A parameter's key is "<group name>.<parameter name>" (SettingsHelper::CreateKey).
// Descriptions are for authors only; nothing reads them at run time.
#pragma once

#include "core/SettingSystem/SerializedValue.h"
#include "engine/assets/Reflection.h"

#include <string>
#include <vector>

namespace Tovarin::Core::SettingSystem {

class SettingParameter {
public:
    std::string Name;
    SerializedValue ParameterValue;
    std::string Description;

    static void Describe(Engine::RecordBuilder<SettingParameter>& t) {
        t.Field("Name", &SettingParameter::Name);
        t.Field("ParameterValue", &SettingParameter::ParameterValue);
        t.Field("Description", &SettingParameter::Description);
    }
};

class SettingParameterGroup {
public:
    std::string Name = "NewGroup";
    std::string Description;
    std::vector<SettingParameter> Parameters;

    static void Describe(Engine::RecordBuilder<SettingParameterGroup>& t) {
        t.Field("Name", &SettingParameterGroup::Name);
        t.Field("Description", &SettingParameterGroup::Description);
        t.Field("Parameters", &SettingParameterGroup::Parameters);
    }
};

} // namespace Tovarin::Core::SettingSystem
