// Registers the engine's own component classes under the names that scene and template files use.
// Game and library classes register themselves elsewhere; this covers only what engine/ defines.
#pragma once

namespace Engine {
void RegisterEngineTypes();
}
