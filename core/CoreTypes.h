// Registers the core library's component classes under their names in data files.
#pragma once

namespace Tovarin::Core {
void RegisterCoreTypes();
}
