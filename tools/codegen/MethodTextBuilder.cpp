/*
 * Builds a method's text from strings gathered by chained setters. Both AddParameter forms end in
 * one list of ready "type name" entries, which Build joins with commas into the head before
 * writing the braces and body. The buffer and the indentation live in the builder between calls,
 * so reusing it for another method goes through Clear and then the setters again.
 */
#include "tools/codegen/MethodTextBuilder.h"

#include <utility>

namespace Tovarin::Core {

MethodTextBuilder::MethodTextBuilder(std::string_view methodName, AccessLevel accessLevel)
    : methodName(methodName), accessLevelName(ToString(accessLevel)) {}

MethodTextBuilder& MethodTextBuilder::SetReturnType(const SourceType& type) {
    returnTypeName = type.FullName();
    return *this;
}

MethodTextBuilder& MethodTextBuilder::SetModifier(Modifier modifier) {
    modifierName = ToString(modifier);
    return *this;
}

MethodTextBuilder& MethodTextBuilder::AddParameter(std::string_view parameterName,
                                                   const SourceType& parameterType) {
    return AddParameter(parameterName, std::string_view(parameterType.Name));
}

MethodTextBuilder& MethodTextBuilder::AddParameter(std::string_view parameterName,
                                                   std::string_view parameterTypeName) {
    // The type comes first, so the name "count" with the type "int" is stored as "int count".
    std::string parameter(parameterTypeName);
    parameter += ' ';
    parameter += parameterName;
    parameters.push_back(std::move(parameter));
    return *this;
}

MethodTextBuilder& MethodTextBuilder::AddContent(std::string_view content) {
    methodContent = content;
    return *this;
}

MethodTextBuilder& MethodTextBuilder::SetIndentLevel(int tabLevel) {
    // Keeps a negative level from turning into a huge tab count in the cast.
    if (tabLevel > 0)
        indent.append(static_cast<std::size_t>(tabLevel), '\t');
    return *this;
}

std::string MethodTextBuilder::Build() {
    if (returnTypeName.empty())
        returnTypeName = "void";

    std::string params;
    // The comma goes before every entry but the first: "int a" and "float b" give "int a, float
    // b", and an empty list leaves "()".
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        if (i > 0)
            params += ", ";
        params += parameters[i];
    }

    // The modifier's separator is written even without a modifier: the head then holds two spaces
    // after the access level, and the tools that read this text expect it.
    sb += indent + accessLevelName + " " + modifierName + " " + returnTypeName + " " + methodName + "(" +
          params + ")";
    sb += SourceTextLineBreak;
    sb += indent + "{";
    sb += SourceTextLineBreak;
    // Only the start of the content gets the indentation and the extra tab; breaks inside it are
    // copied as they are. Empty content still leaves a line of tabs.
    sb += indent + "\t" + methodContent;
    sb += SourceTextLineBreak;
    // No line break follows the brace, so a caller joining several methods adds its own.
    sb += indent + "}";
    return sb;
}

// Since the indentation goes too, SetIndentLevel has to be called again before the next Build. A
// different parameter list needs a new builder.
void MethodTextBuilder::Clear() {
    returnTypeName.clear();
    methodContent.clear();
    indent.clear();
    modifierName.clear();
    sb.clear();
}

} // namespace Tovarin::Core
