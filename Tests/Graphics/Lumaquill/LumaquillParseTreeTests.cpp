#include "Runtime/Graphics/Lumaquill/ParserBindChannels.h"
#include "Runtime/Graphics/Lumaquill/ShaderDiagnostics.h"
#include "Runtime/Graphics/Lumaquill/TagId.h"

#include <gtest/gtest.h>

#include <string>

namespace Lumaquill
{
namespace
{
TEST(LumaquillTagId, InternsIgnoringCaseInRegistrationOrder)
{
    TagId::Cleanup();
    EXPECT_EQ(TagId::Intern("QUEUE"), 0);
    EXPECT_EQ(TagId::Intern("RenderType"), 1);
    EXPECT_EQ(TagId::Intern("Queue"), 0);
    EXPECT_EQ(TagId::Intern("rendertype"), 1);
    EXPECT_EQ(TagId::Intern("Opaque"), 2);
    EXPECT_STREQ(TagId::GetName(0), "QUEUE");
    EXPECT_STREQ(TagId::GetName(2), "Opaque");
    EXPECT_STREQ(TagId::GetName(3), "<unknown tag>");
    EXPECT_STREQ(TagId::GetName(-1), "<unknown tag>");
    TagId::Cleanup();
    EXPECT_STREQ(TagId::GetName(0), "<unknown tag>");
    EXPECT_EQ(TagId::Intern("Opaque"), 0);
    TagId::Cleanup();
}

TEST(LumaquillShaderDiagnostics, SortsErrorsFirstAndStoresEachOnce)
{
    ShaderDiagnostics d;
    d.AddError("b", 5, true, false);
    d.AddError("a", 7, false, true);
    d.AddError("a", 3, false, false);
    d.AddError("a", 3, false, true); // same message, line and flag: not stored again
    d.AddError("a", 3, true, false); // a warning differs from the error
    ASSERT_EQ(d.Size(), 4u);
    std::string order;
    for (const ShaderDiagnostic& x : d.GetAll())
        order += std::string(x.message.c_str()) + std::to_string(x.line) + (x.warning ? "w " : "e ");
    EXPECT_EQ(order, "a3e a7e a3w b5w ");
    EXPECT_TRUE(d.HasErrors());

    d.ClearNonPersistent();
    ASSERT_EQ(d.Size(), 1u);
    EXPECT_EQ(d.GetAll().begin()->line, 7);
    d.Clear();
    d.AddError("only a warning", -1, true, false);
    EXPECT_FALSE(d.HasErrors());
}

TEST(LumaquillBindChannels, SourceTextsIgnoreCase)
{
    EXPECT_EQ(BindSourceFromText("vertex"), 0);
    EXPECT_EQ(BindSourceFromText("Normal"), 1);
    EXPECT_EQ(BindSourceFromText("color"), 2);
    EXPECT_EQ(BindSourceFromText("texcoord"), 3);
    EXPECT_EQ(BindSourceFromText("TexCoord1"), 4);
    EXPECT_EQ(BindSourceFromText("tangent"), 5);
    EXPECT_EQ(BindSourceFromText("texcoord2"), -1);
    EXPECT_EQ(BindSourceFromText(""), -1);
}

struct BindCase
{
    int32_t source;
    int32_t target;
    bool valid;
};

class LumaquillBindCheck : public testing::TestWithParam<BindCase>
{
};

TEST_P(LumaquillBindCheck, FollowsTheBindingTable)
{
    const BindCase& c = GetParam();
    ShaderDiagnostics d;
    ParserBindChannels b;
    b.Bind(c.source, c.target, true, &d);
    if (c.valid)
    {
        EXPECT_EQ(d.Size(), 0u);
        if (c.target != 0)
        {
            EXPECT_EQ(b.sources[c.target], c.source);
            EXPECT_EQ(b.targetMask, 1u << c.target);
        }
        else
            EXPECT_EQ(b.targetMask, 0u);
        EXPECT_EQ(b.sourceMask, c.source >= 0 ? 1u << c.source : 0u);
    }
    else
    {
        ASSERT_EQ(d.Size(), 1u);
        const ShaderDiagnostic& x = *d.GetAll().begin();
        EXPECT_EQ(std::string(x.message.c_str()),
                  "Invalid channel binding (" + std::to_string(c.source) + " to " + std::to_string(c.target) + ")");
        EXPECT_EQ(x.line, 0);
        EXPECT_FALSE(x.warning);
        EXPECT_EQ(b.targetMask, 0u);
        EXPECT_EQ(b.sourceMask, 0u);
        for (int32_t s : b.sources)
            EXPECT_EQ(s, -1);
    }
}

INSTANTIATE_TEST_SUITE_P(LumaquillBindings, LumaquillBindCheck,
                         testing::Values(BindCase{0, 5, false}, BindCase{0, 16, true}, BindCase{5, 4, true},
                                         BindCase{4, 12, true}, BindCase{0, 1, true}, BindCase{1, 3, true},
                                         BindCase{2, 2, true}, BindCase{3, 5, true}, BindCase{-1, 13, true},
                                         BindCase{-1, 0, true}, BindCase{-1, 1, false}, BindCase{1, 2, false},
                                         BindCase{2, 3, false}, BindCase{5, 1, false}, BindCase{3, 13, true},
                                         BindCase{0, 28, true}));

TEST(LumaquillBindChannels, UncheckedBindAndMergeKeepEnclosingSlots)
{
    ParserBindChannels outer;
    outer.Bind(0, 1, true, nullptr);
    outer.Bind(1, 3, true, nullptr);

    ParserBindChannels inner;
    inner.Bind(0, 5, false, nullptr); // unchecked: subprogram Bind lines are recorded as written
    EXPECT_EQ(inner.sources[5], 0);
    inner.Bind(5, 3, false, nullptr);
    outer.Merge(inner);
    EXPECT_EQ(outer.sources[1], 0);
    EXPECT_EQ(outer.sources[3], 5);
    EXPECT_EQ(outer.sources[5], 0);
    EXPECT_EQ(outer.targetMask, (1u << 1) | (1u << 3) | (1u << 5));
    EXPECT_EQ(outer.sourceMask, (1u << 0) | (1u << 1) | (1u << 5));

    outer.Reset();
    EXPECT_EQ(outer.targetMask, 0u);
    EXPECT_EQ(outer.sourceMask, 0u);
    EXPECT_EQ(outer.sources[1], -1);
}
} // namespace
} // namespace Lumaquill
