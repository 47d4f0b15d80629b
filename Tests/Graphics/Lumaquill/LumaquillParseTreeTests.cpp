/*
 * Exercises the small pieces the parser builds on, by calling them directly with no shader text:
 * the tag name table, the diagnostics list, the channel bindings and the parse tree's own value
 * and program types. Most tests build a fresh object, change it through its methods and read its
 * public fields back. Tag ids, property indices and keyword indices come from tables shared by the
 * whole process, so later tests look them up by name instead of expecting fixed numbers.
 */
#include "Runtime/Graphics/Lumaquill/ParseTree.h"
#include "Runtime/Graphics/Lumaquill/ParserBindChannels.h"
#include "Runtime/Graphics/Lumaquill/ShaderDiagnostics.h"
#include "Runtime/Graphics/Lumaquill/TagId.h"
#include "Runtime/Graphics/Shaders/FastPropertyName.h"
#include "Runtime/Graphics/Shaders/ShaderKeywords.h"

#include <gtest/gtest.h>

#include <string>

namespace Lumaquill
{
namespace
{
TEST(LumaquillTagId, InternsIgnoringCaseInRegistrationOrder)
{
    // The first ids can be 0, 1 and 2 only in an empty table, so names left by earlier tests must
    // go first.
    TagId::Cleanup();
    EXPECT_EQ(TagId::Intern("QUEUE"), 0);
    EXPECT_EQ(TagId::Intern("RenderType"), 1);
    EXPECT_EQ(TagId::Intern("Queue"), 0);
    EXPECT_EQ(TagId::Intern("rendertype"), 1);
    EXPECT_EQ(TagId::Intern("Opaque"), 2);
    // The spelling registered first is the one kept: "Queue" found id 0 later but did not rename
    // it.
    EXPECT_STREQ(TagId::GetName(0), "QUEUE");
    EXPECT_STREQ(TagId::GetName(2), "Opaque");
    EXPECT_STREQ(TagId::GetName(3), "<unknown tag>");
    EXPECT_STREQ(TagId::GetName(-1), "<unknown tag>");
    TagId::Cleanup();
    EXPECT_STREQ(TagId::GetName(0), "<unknown tag>");
    // Ids are handed out afresh after a cleanup: "Opaque" was 2 and is now 0, so an id must not be
    // held across Cleanup.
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
    // Source -1 stands for no source; 0 to 5 are the ids that BindSourceFromText returns.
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
        // Target 0 is accepted but takes no slot, so its bit must stay clear in targetMask.
        if (c.target != 0)
        {
            EXPECT_EQ(b.sources[c.target], c.source);
            EXPECT_EQ(b.targetMask, 1u << c.target);
        }
        else
            EXPECT_EQ(b.targetMask, 0u);
        // The test on the sign also keeps -1 out of the shift, which would be undefined. Source 5
        // gives 1 << 5, which is 32.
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
        // A refused binding must leave the object as it was constructed, with both masks 0 and
        // every slot at -1.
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
    // Where both sides set a slot, the merged-in one wins: slot 3 goes from source 1 to source 5.
    EXPECT_EQ(outer.sources[3], 5);
    EXPECT_EQ(outer.sources[5], 0);
    EXPECT_EQ(outer.targetMask, (1u << 1) | (1u << 3) | (1u << 5));
    // Source masks are joined, not recomputed: bit 1 stays set although no slot reads source 1 any
    // more.
    EXPECT_EQ(outer.sourceMask, (1u << 0) | (1u << 1) | (1u << 5));

    outer.Reset();
    EXPECT_EQ(outer.targetMask, 0u);
    EXPECT_EQ(outer.sourceMask, 0u);
    // An empty slot is -1 because 0 is a real source, the vertex position.
    EXPECT_EQ(outer.sources[1], -1);
}
TEST(LumaquillParseTree, PropertyAttributesBecomeFlagsIgnoringCase)
{
    ParserTextList attributes;
    attributes.push_back("hideininspector");
    attributes.push_back("PerRendererData");
    attributes.push_back("Toggle");
    const ParserProperty p("_Cutoff", "Cutoff", kParserPropFloat, attributes);
    EXPECT_EQ(p.flags, 3u);
    // Recognised attributes turn into flag bits and leave the list; the others stay as text.
    ASSERT_EQ(p.attributes.size(), 1u);
    EXPECT_EQ(std::string(p.attributes[0].c_str()), "Toggle");
    EXPECT_EQ(p.textureDefault.dimension, 5);
    EXPECT_EQ(p.textureDefault.texGenMode, 0);
}

TEST(LumaquillParseTree, ThreeComponentDefaultGetsOneAsFourth)
{
    ParserProperty p("_V", "V", kParserPropFloat, ParserTextList());
    const float values[3] = {1, 2, 3};
    p.SetDefaultVector(values, 3);
    // The value decides the kind: a property declared as float becomes a vector once it gets a
    // vector default.
    EXPECT_EQ(p.kind, kParserPropVector);
    EXPECT_EQ(p.defaultValue[0], 1.0f);
    EXPECT_EQ(p.defaultValue[1], 2.0f);
    EXPECT_EQ(p.defaultValue[2], 3.0f);
    EXPECT_EQ(p.defaultValue[3], 1.0f);
}

TEST(LumaquillParseTree, NamesTagsAndBracketedValues)
{
    ParserState state;
    state.SetName("base");
    EXPECT_EQ(std::string(state.name.c_str()), "BASE");
    EXPECT_EQ(state.depthTest.property, -1);
    EXPECT_EQ(state.fogColor.property, -1);

    AddParserTag(state.tags, "Queue", "Geometry");
    AddParserTag(state.tags, "QUEUE", "Transparent");
    ASSERT_EQ(state.tags.size(), 1u);
    EXPECT_EQ(state.tags.begin()->first, TagId::Intern("queue"));
    // For one key the later value replaces the earlier, and keys differing only in case are the
    // same key.
    EXPECT_EQ(state.tags.begin()->second, TagId::Intern("Transparent"));

    const ParserValue v = ParserValue::FromProperty("_SrcBlend");
    EXPECT_EQ(v.value, 0.0f);
    EXPECT_EQ(v.property, FastPropertyName::Make("_SrcBlend").index);
    const ParserVector c = ParserVector::FromProperty("_Color");
    EXPECT_EQ(c.property, FastPropertyName::Make("_Color").index);
    // A vector bound as a whole carries the index itself, while its components stay plain literals
    // of 0.
    EXPECT_EQ(c.x.property, -1);
    EXPECT_EQ(c.w.value, 0.0f);

    state.SetRootDefaults();
    EXPECT_EQ(state.depthTest.value, 4.0f);
    EXPECT_EQ(state.colorMask.value, 15.0f);
    EXPECT_EQ(state.stencilBackComparison.value, 8.0f);
    EXPECT_EQ(state.constantColor.w.value, 1.0f);
    EXPECT_EQ(state.fogColor.property, FastPropertyName::Make("zorva_FogColor").index);
    // Fog mode -1 means not set, which differs from the 0 that "Mode Off" gives in the parser
    // tests.
    EXPECT_EQ(state.fogMode, -1);
}

TEST(LumaquillParseTree, SubProgramKeywordsTexturesAndConstantBuffers)
{
    ParserSubProgram sp;
    ParserTextList keywords;
    keywords.push_back("LUMAQUILL_TEST_KEYWORD_A");
    keywords.push_back("LUMAQUILL_TEST_KEYWORD_B");
    sp.SetKeywords(keywords);
    const KeywordIndex a = KeywordRegistry::GetKeyword("LUMAQUILL_TEST_KEYWORD_A");
    const KeywordIndex b = KeywordRegistry::GetKeyword("LUMAQUILL_TEST_KEYWORD_B");
    // The 64 keyword bits are stored as two 32-bit halves. The high half must be widened before
    // the shift, or its bits would be lost.
    const uint64_t mask = static_cast<uint64_t>(sp.keywordMaskHigh) << 32 | sp.keywordMaskLow;
    EXPECT_EQ(mask, (1ull << a) | (1ull << b));
    sp.SetKeywords(ParserTextList());
    // SetKeywords replaces the earlier mask, so an empty list clears it.
    EXPECT_EQ(sp.keywordMaskLow | sp.keywordMaskHigh, 0u);

    // A null index means the number of textures added so far, and a null sampler means the
    // texture's index. "_D" is the fourth texture and gets 3, even though "_B" already uses 3.
    const int32_t three = 3, five = 5;
    sp.AddTexture("_A", nullptr, nullptr, 2);
    sp.AddTexture("_B", &three, nullptr, 2);
    sp.AddTexture("_C", &three, &five, 4);
    sp.AddTexture("_D", nullptr, nullptr, 2);
    EXPECT_EQ(sp.textures[0].index, 0);
    EXPECT_EQ(sp.textures[0].samplerIndex, 0);
    EXPECT_EQ(sp.textures[1].samplerIndex, 3);
    EXPECT_EQ(sp.textures[2].samplerIndex, 5);
    EXPECT_EQ(sp.textures[3].index, 3);

    sp.AddParameter({"_Outside", 0, 0, 1});
    ParserConstantBuffer cb;
    cb.name = "Globals";
    sp.constantBuffers.push_back(cb);
    sp.AddParameter({"_Inside", 0, 0, 4});
    sp.AddMatrix({"_M", 0, 4});
    // Where a parameter lands depends on order: before a constant buffer exists it goes to the
    // subprogram, afterwards to the buffer.
    EXPECT_EQ(sp.parameters.size(), 1u);
    EXPECT_EQ(sp.matrices.size(), 0u);
    EXPECT_EQ(sp.constantBuffers[0].parameters.size(), 1u);
    EXPECT_EQ(sp.constantBuffers[0].matrices.size(), 1u);

    ParserTextureStage stage;
    EXPECT_EQ(stage.colorCombiner, 0x01010000u);
    EXPECT_EQ(stage.alphaCombiner, 0x01050004u);
    stage.SetCombiners(0x02020000u, nullptr);
    EXPECT_EQ(stage.alphaCombiner, 0x02020000u);
    const uint32_t alpha = 0x01000000u;
    stage.SetCombiners(0x02020000u, &alpha);
    // A separate alpha value gets 0x00040004 added to its bits: 0x01000000 becomes 0x01040004.
    // With a null alpha, the colour value is copied unchanged.
    EXPECT_EQ(stage.alphaCombiner, 0x01040004u);
}
} // namespace
} // namespace Lumaquill
