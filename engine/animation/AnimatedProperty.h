// Properties other than bone transforms that clips may drive, registered by kind. A clip names one
// as "<Kind>.<Argument>.<Channel>": "Material._Color.a" is kind "Material" (the colour properties
// of the renderer's first shared material), argument "_Color", channel "a". The animation module
// registers "Material"; other modules add their kinds (the UI its element's scale and alpha) at
// start-up, before the clips that use them are read. Channels blend as plain numbers.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

class Component;
class GameObject;

struct AnimatedPropertyKind {
    // The channel names in order ("r", "g", "b", "a"); at most 4.
    std::vector<std::string> Channels;
    // Whether the name carries an argument between kind and channel (a material colour's name).
    bool TakesArgument = false;
    // The component of `object` that carries the property, or null when there is none. Called
    // when an animator binds (not every frame).
    std::function<Component*(GameObject& object, std::string_view argument)> Find;
    // Reads the current values: the rest values the animator returns to when no clip drives them.
    std::function<void(Component& target, std::string_view argument, float* values)> Read;
    // Writes the blended values; called on every evaluation, so it must not allocate.
    std::function<void(Component& target, std::string_view argument, const float* values)> Write;
};

class AnimatedProperties {
public:
    // Registers or replaces a kind. Clips read before the registration do not know it.
    static void Register(std::string kind, AnimatedPropertyKind property);
    // Null when no such kind is registered. The pointer stays valid for the whole run.
    static const AnimatedPropertyKind* Find(std::string_view kind);
};

} // namespace Engine
