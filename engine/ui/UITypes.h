// Registers the UI layer's components under their class names in data files, and the properties
// its show and hide clips animate: "UIScale.x/y" (the rectangle's scale), "UIAlpha.a" (the group's
// alpha) and "UIPosition.x/y" (the anchored position).
#pragma once

namespace Engine::UI {
void RegisterUITypes();
} // namespace Engine::UI
