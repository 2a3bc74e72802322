// Writes the source text of one type for editor-time code generation: using lines, an optional
// namespace block, text placed before the type, the type head and a body taken from a block of lines.
// It does not check that the result compiles, and nothing in the running game uses it.
#pragma once

#include "tools/codegen/SourceText.h"

#include <string>
#include <string_view>
#include <vector>

namespace Tovarin::Core {

class ClassTextBuilder {
public:
    explicit ClassTextBuilder(std::string_view name, AccessLevel accessLevel = AccessLevel::Public,
                              ContentType type = ContentType::Class);

    // True when the namespace is neither empty nor only white space.
    bool HasNamespace() const;

    // Ignores the empty string and a namespace that is already listed; lines keep insertion order.
    ClassTextBuilder& AddUsingNamespace(std::string_view namespaceName);
    // Appends: successive calls accumulate into one block written before the type head.
    ClassTextBuilder& SetPreclassContent(std::string_view text);
    ClassTextBuilder& SetNamespace(std::string_view namespaceName);
    // Uses the short name as the base and adds the type's namespace to the using lines.
    // Throws std::invalid_argument("BaseType can't be null!") for a null type.
    ClassTextBuilder& SetBaseType(const SourceType* type);
    // Throws std::invalid_argument("BaseTypeName can't be null or empty!") for an empty name.
    ClassTextBuilder& SetBaseTypeName(std::string_view name);
    ClassTextBuilder& SetAsStatic();
    // Appends to the body; lines are separated by SourceTextLineBreak.
    ClassTextBuilder& InsertContent(std::string_view text);
    // Adds tabLevel tabs to the current indentation; zero or negative adds nothing.
    ClassTextBuilder& SetIndentLevel(int tabLevel);

    // Appends the type's text to the builder's buffer and returns the whole buffer, so a second Build
    // without Clear returns both texts. With a namespace, every Build deepens the indentation by a tab.
    std::string Build();
    // Forgets the namespace, base type, using lines, both contents and the buffer. Name, access level,
    // kind, modifier and indentation are kept.
    void Clear();

private:
    void AppendLine(std::string_view line);

    std::string name;
    std::string accessLevel;
    std::string modifier;
    std::string type;
    std::string preclassContent;
    std::string innerContent;
    std::string namespaceName;
    std::string baseTypeName;
    std::string indent;
    std::vector<std::string> usingNamespaces;
    std::string sb;
};

} // namespace Tovarin::Core
