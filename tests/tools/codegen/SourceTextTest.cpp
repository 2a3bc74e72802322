/*
 * Checks how access levels, type kinds and modifiers turn into keywords, and how a type's full
 * name is put together.
 */
#include "tools/codegen/SourceText.h"

#include <gtest/gtest.h>

namespace Tovarin::Core {
namespace {

TEST(SourceTextTest, MembersAreWrittenAsKeywords) {
    EXPECT_EQ(ToString(AccessLevel::Public), "public");
    EXPECT_EQ(ToString(AccessLevel::Protected), "protected");
    EXPECT_EQ(ToString(AccessLevel::Private), "private");
    EXPECT_EQ(ToString(ContentType::Struct), "struct");
    EXPECT_EQ(ToString(ContentType::Class), "class");
    EXPECT_EQ(ToString(ContentType::Enum), "enum");
    EXPECT_EQ(ToString(Modifier::Override), "override");
    EXPECT_EQ(ToString(Modifier::Virtual), "virtual");
    EXPECT_EQ(ToString(Modifier::Abstract), "abstract");
}

// A value outside the declared members gives its number, sign included, rather than an empty text
// or an exception.
TEST(SourceTextTest, UndeclaredValuesAreWrittenAsNumbers) {
    EXPECT_EQ(ToString(static_cast<AccessLevel>(7)), "7");
    EXPECT_EQ(ToString(static_cast<ContentType>(-1)), "-1");
    EXPECT_EQ(ToString(static_cast<Modifier>(3)), "3");
}

TEST(SourceTextTest, FullNameJoinsNamespaceAndNameWithADot) {
    // The extra parentheses keep the macro from splitting its arguments at the comma inside the
    // braces.
    EXPECT_EQ((SourceType{"Tovarin.Core", "Actor"}.FullName()), "Tovarin.Core.Actor");
    EXPECT_EQ((SourceType{"", "Actor"}.FullName()), "Actor");
}

} // namespace
} // namespace Tovarin::Core
