// A loaded scene: a name and its root objects in order. The world owns scenes and objects; this
// record only lists the roots.
#pragma once

#include <string>
#include <vector>

namespace Engine {

class GameObject;

struct Scene {
    std::string Name;
    int Id = 0;
    // The scene that holds the objects kept across loads.
    bool IsKeptScene = false;
    std::vector<GameObject*> Roots;
};

} // namespace Engine
