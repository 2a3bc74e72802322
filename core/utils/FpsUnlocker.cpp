/*
 * Passes the configured frame rate to the engine once, on creation.
 */
#include "core/utils/FpsUnlocker.h"

#include "engine/platform/Screen.h"

namespace Tovarin::Core {

void FpsUnlocker::Awake() { Engine::Screen::SetTargetFrameRate(TargetFPS); }

} // namespace Tovarin::Core
