// One level of the fixed list: the scene it is played in. Only the file name of the path (without
// folder and extension) selects the scene and tags analytics events.
#pragma once

#include "engine/assets/Reflection.h"

#include <string>

namespace Tovarin::Quellbrand {

class Level {
public:
    std::string ScenePath = "Scenes/Level.json";

    // "Scenes/Level2.json" -> "Level2".
    std::string SceneName() const;

    static void Describe(Engine::RecordBuilder<Level>& t) { t.Field("ScenePath", &Level::ScenePath); }
};

} // namespace Tovarin::Quellbrand
