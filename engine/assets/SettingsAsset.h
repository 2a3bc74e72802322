// Settings assets: typed records of tuning values loaded from data, one shared instance per asset
// name for the whole run. Game code reads them and never writes them.
#pragma once

#include <string>

namespace Engine {

class SettingsAsset {
public:
    virtual ~SettingsAsset() = default;
    // The asset's name: its file name without folder and extension.
    const std::string& Name() const { return name; }
    void SetName(std::string value) { name = std::move(value); }

    // Called once when the asset has been read from its data, before anyone sees it: the place to
    // fill in values the authoring tools would derive when saving (values copied from shared
    // fields, say). Problems found here are logged by the asset itself.
    virtual void OnValidate() {}

private:
    std::string name;
};

} // namespace Engine
