/*
 * Raises one signal on creation, unless the editing-host check stops it.
 */
#include "core/utils/ReleaseDefineHandler.h"

namespace Tovarin::Core {

void ReleaseDefineHandler::Awake() {
    if (IsRunningInEditor && !EnabledInEditor)
        return;
    Release.Raise();
}

} // namespace Tovarin::Core
