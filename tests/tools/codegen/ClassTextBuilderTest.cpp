/*
 * Checks the C#-style type text that ClassTextBuilder produces, comparing whole strings so that
 * every tab and line break counts. The first test runs a table of cases, each with a fresh
 * builder, so no state passes from one case to the next. The later tests hold on to one builder on
 * purpose: they pin down what a second Build, a refused base type or a Clear leaves behind.
 * Together they show that Build is not a plain read, since it appends to earlier output and can
 * deepen the indentation.
 */
#include "tools/codegen/ClassTextBuilder.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

namespace Tovarin::Core {
namespace {

// Expected texts are written one output line per literal, with every tab and line break spelled out.
struct BuildCase {
    const char* Name;
    // Building is deferred to the loop in the test, so an exception or a mismatch is reported
    // under that case's name.
    std::function<std::string()> Build;
    std::string Expected;
};

TEST(ClassTextBuilderTest, BuildWritesTheTypeText) {
    // Cases capture these two by reference and hand their addresses to SetBaseType, so they have
    // to outlive the loop that runs the cases.
    const SourceType actor{"Tovarin.Core", "Actor"};
    const SourceType global{"", "GlobalBase"};

    const BuildCase cases[] = {
        {"defaults give four lines with an empty body line", [] { return ClassTextBuilder("Foo").Build(); },
         "public class Foo\n"
         "{\n"
         "\n"
         "}\n"},
        {"namespace, static and base name indent the type and leave no break after the last brace",
         [] {
             // The namespace costs one tab on each line of the type, the empty body line included,
             // which becomes a lone tab. The closing brace of the namespace ends the text without
             // a line break, while a type outside a namespace ends with one.
             return ClassTextBuilder("Foo")
                 .SetNamespace("Game")
                 .SetAsStatic()
                 .SetBaseTypeName("Base")
                 .Build();
         },
         "namespace Game\n"
         "{\n"
         "\tpublic static class Foo : Base\n"
         "\t{\n"
         "\t\n"
         "\t}\n"
         "}"},
        {"using lines keep order, drop repeats and the empty name, then a blank line",
         [] {
             // Four calls leave two using lines: the second "System" is a repeat and the empty
             // name is dropped. The order is that of the first additions, not a sorted one.
             return ClassTextBuilder("Foo")
                 .AddUsingNamespace("System")
                 .AddUsingNamespace("Tovarin.Core")
                 .AddUsingNamespace("System")
                 .AddUsingNamespace("")
                 .Build();
         },
         "using System;\n"
         "using Tovarin.Core;\n"
         "\n"
         "public class Foo\n"
         "{\n"
         "\n"
         "}\n"},
        {"access level and kind are written as keywords",
         [] { return ClassTextBuilder("Point", AccessLevel::Protected, ContentType::Struct).Build(); },
         "protected struct Point\n"
         "{\n"
         "\n"
         "}\n"},
        {"private enum",
         [] { return ClassTextBuilder("Mode", AccessLevel::Private, ContentType::Enum).Build(); },
         "private enum Mode\n"
         "{\n"
         "\n"
         "}\n"},
        {"a white-space namespace counts as none",
         [] { return ClassTextBuilder("Foo").SetNamespace(" \t ").Build(); },
         "public class Foo\n"
         "{\n"
         "\n"
         "}\n"},
        {"body lines share the brace indentation; blank and trailing pieces are kept",
         [] {
             // The pieces join to "int a;\n\nint b;\n", which splits at the breaks into four
             // lines: "int a;", an empty one, "int b;" and a last empty one. Each gets the single
             // tab of the braces, so the body is not set one level deeper than they are.
             return ClassTextBuilder("Foo")
                 .SetNamespace("Game")
                 .InsertContent("int a;\n\n")
                 .InsertContent("int b;\n")
                 .Build();
         },
         "namespace Game\n"
         "{\n"
         "\tpublic class Foo\n"
         "\t{\n"
         "\tint a;\n"
         "\t\n"
         "\tint b;\n"
         "\t\n"
         "\t}\n"
         "}"},
        {"pre-class text accumulates and is never indented, even inside a namespace",
         [] {
             // One explicit level and one from the namespace put the type at two tabs, while both
             // attribute lines stay at the left edge. The second piece has no break of its own,
             // yet the class line still starts on a new line.
             return ClassTextBuilder("Foo")
                 .SetNamespace("Game")
                 .SetIndentLevel(1)
                 .SetPreclassContent("[Serializable]\n")
                 .SetPreclassContent("[Obsolete]")
                 .Build();
         },
         "namespace Game\n"
         "{\n"
         "[Serializable]\n"
         "[Obsolete]\n"
         "\t\tpublic class Foo\n"
         "\t\t{\n"
         "\t\t\n"
         "\t\t}\n"
         "}"},
        {"indent levels accumulate and ignore zero and negative levels",
         [] {
             // Levels add up instead of replacing each other: 2 + 1 gives three tabs, with 0 and
             // -3 changing nothing.
             return ClassTextBuilder("Foo")
                 .SetIndentLevel(2)
                 .SetIndentLevel(0)
                 .SetIndentLevel(-3)
                 .SetIndentLevel(1)
                 .Build();
         },
         "\t\t\tpublic class Foo\n"
         "\t\t\t{\n"
         "\t\t\t\n"
         "\t\t\t}\n"},
        {"a base type gives its short name and a using line for its namespace",
         [&] {
             // The namespace is given twice, once by hand and once through the base type, and
             // still yields a single using line.
             return ClassTextBuilder("Boss").AddUsingNamespace("Tovarin.Core").SetBaseType(&actor).Build();
         },
         "using Tovarin.Core;\n"
         "\n"
         "public class Boss : Actor\n"
         "{\n"
         "\n"
         "}\n"},
        {"a base type without a namespace adds no using line",
         [&] { return ClassTextBuilder("Foo").SetBaseType(&global).Build(); },
         "public class Foo : GlobalBase\n"
         "{\n"
         "\n"
         "}\n"},
        {"the last base setter wins",
         [&] { return ClassTextBuilder("Foo").SetBaseType(&actor).SetBaseTypeName("Other").Build(); },
         "using Tovarin.Core;\n"
         "\n"
         "public class Foo : Other\n"
         "{\n"
         "\n"
         "}\n"},
    };

    // The trace names the failing row, since every row is compared by the same statement.
    for (const BuildCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(c.Build(), c.Expected);
    }
}

TEST(ClassTextBuilderTest, HasNamespaceOnlyForVisibleText) {
    ClassTextBuilder builder("Foo");
    EXPECT_FALSE(builder.HasNamespace());
    // Each call here works on the same builder and replaces the namespace set before it. A tab,
    // space, carriage return and line feed together still count as no namespace.
    EXPECT_FALSE(builder.SetNamespace("\t \r\n").HasNamespace());
    EXPECT_TRUE(builder.SetNamespace(" Game ").HasNamespace());
    // Setting an empty name after " Game " shows that a namespace can be taken away again without
    // Clear.
    EXPECT_FALSE(builder.SetNamespace("").HasNamespace());
}

TEST(ClassTextBuilderTest, MissingBaseTypesThrowWithTheirMessages) {
    ClassTextBuilder builder("Foo");
    // A valid name goes in first, so that the Build at the end can show whether a refused call
    // disturbed it.
    builder.SetBaseTypeName("Kept");

    // The try block is written out instead of using EXPECT_THROW because the message is compared
    // too. If nothing is thrown, ADD_FAILURE records it and the test goes on.
    try {
        builder.SetBaseType(nullptr);
        ADD_FAILURE() << "a null base type was accepted";
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ(error.what(), "BaseType can't be null!");
    }
    try {
        builder.SetBaseTypeName("");
        ADD_FAILURE() << "an empty base type name was accepted";
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ(error.what(), "BaseTypeName can't be null or empty!");
    }

    // Both refused calls must leave the earlier base name in place, so a caller may catch the
    // exception and carry on with the builder.
    EXPECT_EQ(builder.Build(), "public class Foo : Kept\n"
                               "{\n"
                               "\n"
                               "}\n");
}

TEST(ClassTextBuilderTest, BuildingAgainAppendsAndDeepensANamespacedIndent) {
    ClassTextBuilder builder("Foo");
    builder.SetNamespace("Game");

    // The result is dropped, but the call still counts: its text stays in the builder and the
    // namespace's extra tab remains in the indentation.
    builder.Build();
    // The first half has the type at one tab, the second at two. The second "namespace" follows
    // the first closing brace directly, because that brace has no break after it.
    EXPECT_EQ(builder.Build(), "namespace Game\n"
                               "{\n"
                               "\tpublic class Foo\n"
                               "\t{\n"
                               "\t\n"
                               "\t}\n"
                               "}"
                               "namespace Game\n"
                               "{\n"
                               "\t\tpublic class Foo\n"
                               "\t\t{\n"
                               "\t\t\n"
                               "\t\t}\n"
                               "}");
}

TEST(ClassTextBuilderTest, BuildingAgainWithoutNamespaceRepeatsTheSameText) {
    ClassTextBuilder builder("Foo");
    const std::string first = builder.Build();
    // Without a namespace the indentation does not grow, so the second call returns exactly two
    // copies of the first text.
    EXPECT_EQ(builder.Build(), first + first);
}

TEST(ClassTextBuilderTest, ClearKeepsHeadAndIndentButForgetsTheRest) {
    const SourceType actor{"Tovarin.Core", "Actor"};
    ClassTextBuilder builder("Boss", AccessLevel::Protected, ContentType::Struct);
    // Everything that can be set is set, so that the text after Clear shows which settings
    // survive: access level, static, kind, name and indentation do, while using lines, namespace,
    // attribute, base type and body do not.
    builder.SetAsStatic()
        .SetIndentLevel(1)
        .AddUsingNamespace("System")
        .SetNamespace("Game")
        .SetPreclassContent("[Serializable]")
        .SetBaseType(&actor)
        .InsertContent("int a;");
    // This build has to come before Clear, as it is what raises the indentation from one tab to
    // two.
    builder.Build();

    builder.Clear();

    EXPECT_FALSE(builder.HasNamespace());
    // Two tabs: the one set explicitly and the one the namespaced build left behind.
    EXPECT_EQ(builder.Build(), "\t\tprotected static struct Boss\n"
                               "\t\t{\n"
                               "\t\t\n"
                               "\t\t}\n");
}

} // namespace
} // namespace Tovarin::Core
