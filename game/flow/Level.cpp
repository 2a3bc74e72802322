/*
 * Reduces a scene path to its bare file name, cutting the folder first so that a dot in it cannot
 * match.
 */
#include "game/flow/Level.h"

namespace Tovarin::Quellbrand {

std::string Level::SceneName() const {
    std::string name = ScenePath;
    if (auto slash = name.find_last_of("/\\"); slash != std::string::npos)
        name = name.substr(slash + 1);
    // A leading dot is kept, so ".json" does not become an empty name.
    if (auto dot = name.rfind('.'); dot != std::string::npos && dot > 0)
        name = name.substr(0, dot);
    return name;
}

} // namespace Tovarin::Quellbrand
