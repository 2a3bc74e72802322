// Registers the render module's components and the material asset under the names that scene,
// template and settings files use.
#pragma once

namespace Engine {
void RegisterRenderTypes();
}
