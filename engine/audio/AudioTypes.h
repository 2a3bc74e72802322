// Registers the audio module's component and settings classes under the names data files use.
#pragma once

namespace Engine {
void RegisterAudioTypes();
}
