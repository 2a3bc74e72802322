// The words the source text builders share: access levels, kinds of type, method modifiers and the
// way a type is named in the written text. Only the text form matters here; nothing in this file knows
// about C++ types or about where the generated text ends up.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace Tovarin::Core {

// Each member is written into the text as its lower-case keyword ("public", "protected", "private").
enum class AccessLevel : std::int32_t { Public = 0, Protected = 1, Private = 2 };

// Written as "struct", "class" or "enum".
enum class ContentType : std::int32_t { Struct = 0, Class = 1, Enum = 2 };

// Written as "override", "virtual" or "abstract".
enum class Modifier : std::int32_t { Override = 0, Virtual = 1, Abstract = 2 };

// A value outside the declared members is written as its number, so a bad cast shows up in the
// generated text instead of disappearing from it.
std::string ToString(AccessLevel accessLevel);
std::string ToString(ContentType type);
std::string ToString(Modifier modifier);

// The generated text is held in memory with '\n' line breaks; a text-mode file stream turns them into
// the platform's own when the text is written out.
inline constexpr std::string_view SourceTextLineBreak = "\n";

// A type as the generated text refers to it. Namespace is dotted ("Tovarin.Core") and may be empty.
struct SourceType {
    std::string Namespace;
    std::string Name;

    // "Namespace.Name", or just the name when there is no namespace.
    std::string FullName() const;
};

} // namespace Tovarin::Core
