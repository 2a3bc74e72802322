// Writes the source text of one method for editor-time code generation: the head with access level,
// modifier, return type and parameters, and a body of one line. It does not check that the result
// compiles, and nothing in the running game uses it.
#pragma once

#include "tools/codegen/SourceText.h"

#include <string>
#include <string_view>
#include <vector>

namespace Tovarin::Core {

class MethodTextBuilder {
public:
    explicit MethodTextBuilder(std::string_view methodName, AccessLevel accessLevel = AccessLevel::Public);

    // Writes the type's full name ("Namespace.Name").
    MethodTextBuilder& SetReturnType(const SourceType& type);
    MethodTextBuilder& SetModifier(Modifier modifier);
    // Parameters keep insertion order. This form writes the type's short name.
    MethodTextBuilder& AddParameter(std::string_view parameterName, const SourceType& parameterType);
    MethodTextBuilder& AddParameter(std::string_view parameterName, std::string_view parameterTypeName);
    // Replaces the body line.
    MethodTextBuilder& AddContent(std::string_view content);
    // Adds tabLevel tabs to the current indentation; zero or negative adds nothing.
    MethodTextBuilder& SetIndentLevel(int tabLevel);

    // Appends the method's text to the builder's buffer and returns the whole buffer, so a second Build
    // without Clear returns both texts. An unset return type becomes "void" and stays so.
    std::string Build();
    // Forgets return type, body line, modifier, indentation and the buffer; the parameters are kept.
    void Clear();

private:
    std::string methodName;
    std::string accessLevelName;
    std::string modifierName;
    std::string returnTypeName;
    std::string methodContent;
    std::string indent;
    std::vector<std::string> parameters;
    std::string sb;
};

} // namespace Tovarin::Core
