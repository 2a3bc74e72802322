/*
 * Checks the method text that MethodTextBuilder produces, character for character. A table covers
 * single builds, each on its own builder, and two further tests reuse one builder to pin down what
 * Build and Clear leave behind. As with the class builder, a second Build appends to the first
 * text. Clear differs, though: here the indentation goes and the parameters stay.
 */
#include "tools/codegen/MethodTextBuilder.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace Tovarin::Core {
namespace {

// Expected texts are written one output line per literal, with every tab and line break spelled out.
struct BuildCase {
    const char* Name;
    // Called only inside the loop, so a failure in the builder is reported with the name of its
    // case.
    std::function<std::string()> Build;
    std::string Expected;
};

TEST(MethodTextBuilderTest, BuildWritesTheMethodText) {
    // Captured by reference in the cases below. One has a namespace and the other has none, which
    // decides whether a return type is written with a dot.
    const SourceType vector3{"Engine", "Vector3"};
    const SourceType global{"", "Handle"};

    const BuildCase cases[] = {
        {"no return type or modifier: void and two spaces after the access level",
         [] {
             // The modifier's place stays empty but its separating space remains, hence the two
             // spaces before "void". Parameters keep the order in which they were added, and a
             // comma and a space stand only between them.
             return MethodTextBuilder("Run")
                 .AddParameter("a", "int")
                 .AddParameter("b", "float")
                 .AddContent("Go();")
                 .Build();
         },
         "public  void Run(int a, float b)\n"
         "{\n"
         "\tGo();\n"
         "}"},
        {"nothing set: empty parentheses and a body line holding one tab",
         [] { return MethodTextBuilder("Run").Build(); },
         "public  void Run()\n"
         "{\n"
         "\t\n"
         "}"},
        {"modifier and access level are written as keywords",
         [] {
             // With a modifier set, the same two spaces enclose the keyword, so the line has no
             // double space.
             return MethodTextBuilder("OnHitBy", AccessLevel::Protected)
                 .SetModifier(Modifier::Override)
                 .Build();
         },
         "protected override void OnHitBy()\n"
         "{\n"
         "\t\n"
         "}"},
        {"the last modifier wins",
         [] {
             return MethodTextBuilder("Tick", AccessLevel::Private)
                 .SetModifier(Modifier::Virtual)
                 .SetModifier(Modifier::Abstract)
                 .Build();
         },
         "private abstract void Tick()\n"
         "{\n"
         "\t\n"
         "}"},
        {"return type in full, parameter type by its short name",
         [&] {
             // The same type is written in two ways on one line: "Engine.Vector3" as the return
             // type, "Vector3" as the parameter type.
             return MethodTextBuilder("Move").SetReturnType(vector3).AddParameter("delta", vector3).Build();
         },
         "public  Engine.Vector3 Move(Vector3 delta)\n"
         "{\n"
         "\t\n"
         "}"},
        {"a type without a namespace is written by its name alone",
         [&] { return MethodTextBuilder("Find").SetReturnType(global).AddParameter("h", global).Build(); },
         "public  Handle Find(Handle h)\n"
         "{\n"
         "\t\n"
         "}"},
        {"content replaces rather than appends",
         [] { return MethodTextBuilder("Run").AddContent("First();").AddContent("Second();").Build(); },
         "public  void Run()\n"
         "{\n"
         "\tSecond();\n"
         "}"},
        {"indent levels accumulate, ignore zero and negative, and the body goes one tab further",
         [] {
             // 1 + 1 gives two tabs for the signature and braces, with 0 and -2 ignored, and three
             // for the body. A class body, by contrast, sits level with its braces.
             return MethodTextBuilder("Run")
                 .SetIndentLevel(1)
                 .SetIndentLevel(0)
                 .SetIndentLevel(-2)
                 .SetIndentLevel(1)
                 .AddContent("x++;")
                 .Build();
         },
         "\t\tpublic  void Run()\n"
         "\t\t{\n"
         "\t\t\tx++;\n"
         "\t\t}"},
    };

    for (const BuildCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(c.Build(), c.Expected);
    }
}

TEST(MethodTextBuilderTest, BuildingAgainAppendsWithoutABreakBetween) {
    MethodTextBuilder builder("Run");
    // The discarded text stays in the builder, so the next call returns it again in front of its
    // own. No break ends a method, which makes the closing brace run straight into the next
    // "public".
    builder.Build();
    EXPECT_EQ(builder.Build(), "public  void Run()\n"
                               "{\n"
                               "\t\n"
                               "}"
                               "public  void Run()\n"
                               "{\n"
                               "\t\n"
                               "}");
}

TEST(MethodTextBuilderTest, ClearKeepsNameAccessAndParameters) {
    MethodTextBuilder builder("Fire", AccessLevel::Private);
    // Indentation, modifier, return type and content are all set so that their absence after Clear
    // means something.
    builder.SetIndentLevel(2)
        .SetModifier(Modifier::Virtual)
        .SetReturnType(SourceType{"System", "Boolean"})
        .AddParameter("count", "int")
        .AddContent("return true;");
    builder.Build();

    builder.Clear();
    // Adding a parameter after Clear shows that the old list is still there and is extended: "int
    // count" comes first, then "bool force".
    builder.AddParameter("force", "bool");

    EXPECT_EQ(builder.Build(), "private  void Fire(int count, bool force)\n"
                               "{\n"
                               "\t\n"
                               "}");
}

} // namespace
} // namespace Tovarin::Core
