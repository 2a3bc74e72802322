#include "game/GameTypes.h"

#include "core/CoreTypes.h"
#include "engine/assets/Reflection.h"

namespace Tovarin::Quellbrand {

void RegisterGameTypes() {
    Core::RegisterCoreTypes();
}

} // namespace Tovarin::Quellbrand
