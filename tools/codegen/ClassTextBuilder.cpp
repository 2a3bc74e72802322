/*
 * Collects the parts of a type as strings and joins them into source text when Build runs. The
 * setters return the builder so calls can be chained, and their order matters only where text
 * accumulates or a later value replaces an earlier one. Build reads those parts through AppendLine
 * into a buffer that outlives the call, and it also changes the stored indentation. Clear
 * therefore belongs between two unrelated texts, though the indentation reached so far carries
 * over.
 */
#include "tools/codegen/ClassTextBuilder.h"

#include <algorithm>
#include <stdexcept>

namespace Tovarin::Core {

namespace {
// Compares plain characters, so the answer does not depend on the locale and a negative char is
// harmless, unlike with std::isspace.
bool IsWhiteSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}
} // namespace

ClassTextBuilder::ClassTextBuilder(std::string_view name, AccessLevel accessLevel, ContentType type)
    : name(name), accessLevel(ToString(accessLevel)), type(ToString(type)) {}

// all_of is true for an empty range, so an unset namespace counts as blank without a separate
// test.
bool ClassTextBuilder::HasNamespace() const {
    return !std::all_of(namespaceName.begin(), namespaceName.end(), IsWhiteSpace);
}

ClassTextBuilder& ClassTextBuilder::AddUsingNamespace(std::string_view namespaceName) {
    if (namespaceName.empty())
        return *this;
    if (std::find(usingNamespaces.begin(), usingNamespaces.end(), namespaceName) != usingNamespaces.end())
        return *this;
    usingNamespaces.emplace_back(namespaceName);
    return *this;
}

// No line break is put between calls: "a" and then "b" gives "ab", so the caller supplies the
// breaks.
ClassTextBuilder& ClassTextBuilder::SetPreclassContent(std::string_view text) {
    preclassContent += text;
    return *this;
}

ClassTextBuilder& ClassTextBuilder::SetNamespace(std::string_view namespaceName) {
    this->namespaceName = namespaceName;
    return *this;
}

// Copies what it needs, so the type only has to live through the call. A later SetBaseTypeName
// replaces the name, but the using line added here stays.
ClassTextBuilder& ClassTextBuilder::SetBaseType(const SourceType* type) {
    if (type == nullptr)
        throw std::invalid_argument("BaseType can't be null!");
    baseTypeName = type->Name;
    AddUsingNamespace(type->Namespace);
    return *this;
}

ClassTextBuilder& ClassTextBuilder::SetBaseTypeName(std::string_view name) {
    if (name.empty())
        throw std::invalid_argument("BaseTypeName can't be null or empty!");
    baseTypeName = name;
    return *this;
}

ClassTextBuilder& ClassTextBuilder::SetAsStatic() {
    modifier = "static";
    return *this;
}

ClassTextBuilder& ClassTextBuilder::InsertContent(std::string_view text) {
    innerContent += text;
    return *this;
}

ClassTextBuilder& ClassTextBuilder::SetIndentLevel(int tabLevel) {
    // Without this test a negative level would become a huge count in the cast, and append would
    // throw.
    if (tabLevel > 0)
        indent.append(static_cast<std::size_t>(tabLevel), '\t');
    return *this;
}

void ClassTextBuilder::AppendLine(std::string_view line) {
    sb += line;
    sb += SourceTextLineBreak;
}

std::string ClassTextBuilder::Build() {
    for (const std::string& usingNamespace : usingNamespaces)
        AppendLine("using " + usingNamespace + ";");
    if (!usingNamespaces.empty())
        AppendLine("");

    const bool hasNamespace = HasNamespace();
    if (hasNamespace) {
        AppendLine("namespace " + namespaceName);
        AppendLine("{");
    }
    // Written without indentation, even inside a namespace, because the tab is added only after
    // it.
    if (!preclassContent.empty())
        AppendLine(preclassContent);
    // The extra tab stays in the builder rather than in a local, so each namespaced Build indents one
    // step further than the last; the tools that read this text expect exactly that.
    if (hasNamespace)
        indent += '\t';

    // A static class Foo with base Bar in a namespace, on the first Build, gives a tab and then
    // "public static class Foo : Bar".
    std::string head = indent + accessLevel + " ";
    if (!modifier.empty())
        head += modifier + " ";
    head += type + " " + name;
    if (!baseTypeName.empty())
        head += " : " + baseTypeName;
    AppendLine(head);
    AppendLine(indent + "{");

    // Empty pieces are kept, so blank lines and a trailing break in the body survive as indented lines.
    std::size_t start = 0;
    // For "a\nb\n" the breaks are found at 1 and 3, and start ends at 4, the text's length, where
    // substr yields an empty last piece. Body lines get the same indentation as the braces, so
    // deeper tabs must come with the content.
    while (true) {
        const std::size_t end = innerContent.find(SourceTextLineBreak, start);
        if (end == std::string::npos) {
            AppendLine(indent + innerContent.substr(start));
            break;
        }
        AppendLine(indent + innerContent.substr(start, end - start));
        start = end + SourceTextLineBreak.size();
    }

    AppendLine(indent + "}");
    if (hasNamespace)
        sb += "}";
    return sb;
}

void ClassTextBuilder::Clear() {
    preclassContent.clear();
    innerContent.clear();
    namespaceName.clear();
    baseTypeName.clear();
    usingNamespaces.clear();
    sb.clear();
}

} // namespace Tovarin::Core
