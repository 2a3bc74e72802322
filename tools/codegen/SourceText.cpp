/*
 * Turns enum values and type references into the words that the class and method builders store
 * and later join.
 */
#include "tools/codegen/SourceText.h"

namespace Tovarin::Core {

// With no default case, a compiler's switch warnings can point out a member that lacks a word. An
// undeclared value such as 7 leaves the switch and becomes "7".
std::string ToString(AccessLevel accessLevel) {
    switch (accessLevel) {
    case AccessLevel::Public:
        return "public";
    case AccessLevel::Protected:
        return "protected";
    case AccessLevel::Private:
        return "private";
    }
    return std::to_string(static_cast<std::int32_t>(accessLevel));
}

std::string ToString(ContentType type) {
    switch (type) {
    case ContentType::Struct:
        return "struct";
    case ContentType::Class:
        return "class";
    case ContentType::Enum:
        return "enum";
    }
    return std::to_string(static_cast<std::int32_t>(type));
}

std::string ToString(Modifier modifier) {
    switch (modifier) {
    case Modifier::Override:
        return "override";
    case Modifier::Virtual:
        return "virtual";
    case Modifier::Abstract:
        return "abstract";
    }
    return std::to_string(static_cast<std::int32_t>(modifier));
}

// The empty case avoids a leading dot, which would turn "Foo" into ".Foo".
std::string SourceType::FullName() const {
    if (Namespace.empty())
        return Name;
    return Namespace + "." + Name;
}

} // namespace Tovarin::Core
