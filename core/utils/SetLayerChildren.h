// Gives an object and everything below it one layer, chosen by name in the editor; the layer
// names come from the project's physics settings.
#pragma once

#include "engine/assets/Reflection.h"
#include "engine/object/Component.h"

#include <string>
#include <vector>

namespace Tovarin::Core {

class SetLayerChildren : public Engine::Behaviour {
public:
    // Edit-time validation: the layer named currentLayer for the object and its descendants. A
    // name that is no layer passes the not-found value (-1) on unchecked.
    void OnValidate();

    // The names of the 32 layers in layer order, skipping unnamed ones (the inspector's choice).
    static std::vector<std::string> layerNames();

    const std::string& CurrentLayer() const { return currentLayer; }

    static void Describe(Engine::RecordBuilder<SetLayerChildren>& t) {
        t.Field("currentLayer", &SetLayerChildren::currentLayer);
    }

private:
    std::string currentLayer = "Default";
};

} // namespace Tovarin::Core
