// Component state as JSON text through the fields' one declaration: for debug dumps and for
// authoring tools that write computed values back into data files.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Engine {

class Component;
class GameObject;

// The JSON text of one declared field of the component, as a data file would hold it (references
// to objects written as the object's path). Empty when the class declares no such field.
std::optional<std::string> ComponentFieldJson(const Component& component, std::string_view field);
// The object, its components with every declared field, and its children, as indented JSON.
std::string DumpObject(const GameObject& object);

} // namespace Engine
