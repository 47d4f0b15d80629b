#include "Runtime/Graphics/Lumaquill/ShaderProgram.h"

#include "RuntimeShaderTestSupport.h"

namespace RuntimeShaderTests
{
namespace
{
class ProgramVariantTest : public RuntimeShaderTest
{
  protected:
    // A variant without a GPU program: kept only while the device is of renderer kind 4.
    SubProgram* MakeVariant()
    {
        ParserSubProgram parsed;
        parsed.programText = "variant";
        return new SubProgram(parsed);
    }
    KeywordBitSet Set(const std::vector<const char*>& keywords)
    {
        KeywordBitSet set;
        for (const char* k : keywords)
            set.Enable(KeywordRegistry::GetKeyword(k));
        return set;
    }
};

TEST_F(ProgramVariantTest, SelectionScoresEnabledKeywordsAndPenalisesMissingOnes)
{
    device.SetRendererKind(4);
    Program* program = new Program(3, 1);
    SubProgram* plain = MakeVariant();
    SubProgram* lightmap = MakeVariant();
    SubProgram* lightmapShadows = MakeVariant();
    program->AddVariant(plain, Set({}));
    program->AddVariant(lightmap, Set({"LIGHTMAP_ON"}));
    program->AddVariant(lightmapShadows, Set({"LIGHTMAP_ON", "SHADOWS_SCREEN"}));
    const struct
    {
        std::vector<const char*> enabled;
        SubProgram* expected;
    } cases[] = {
        {{"LIGHTMAP_ON"}, lightmap},
        {{"LIGHTMAP_ON", "SHADOWS_SCREEN"}, lightmapShadows},
        {{}, plain},
        {{"SHADOWS_SCREEN"}, plain},
    };
    for (const auto& c : cases)
        EXPECT_EQ(program->SelectVariant(Set(c.enabled)), c.expected);
    EXPECT_TRUE(program->IsSupported());
    // The shadow keyword of the third variant is noticed.
    program->GetChannelMask();
    EXPECT_TRUE(program->UsesShadowKeywords());
    program->Release();
}

TEST_F(ProgramVariantTest, EqualScoresKeepTheFirstAndSelectionsAreCached)
{
    device.SetRendererKind(4);
    Program* program = new Program(2, 2);
    SubProgram* first = MakeVariant();
    program->AddVariant(first, Set({"DIRECTIONAL"}));
    program->AddVariant(MakeVariant(), Set({"DIRECTIONAL"}));
    const KeywordBitSet enabled = Set({"DIRECTIONAL"});
    EXPECT_EQ(program->FindVariant(enabled), first);
    EXPECT_EQ(program->FindVariant(enabled), first);
    EXPECT_EQ(program->GetSelectionCount(), 1);
    // Many distinct sets grow the cache without losing earlier picks.
    for (int k = 0; k < 40; ++k)
    {
        KeywordBitSet set;
        set.Enable(k);
        program->FindVariant(set);
    }
    const int before = program->GetSelectionCount();
    EXPECT_EQ(program->FindVariant(enabled), first);
    EXPECT_EQ(program->GetSelectionCount(), before);
    program->Release();
}

TEST_F(ProgramVariantTest, DroppedOrMissingVariantsMakeTheProgramUnusable)
{
    // Renderer kind 8 without a GLSL program maker: the variant has no GPU program and is dropped.
    Program* dropped = new Program(1, 1);
    dropped->AddVariant(MakeVariant(), Set({}));
    EXPECT_TRUE(dropped->WasVariantDropped());
    EXPECT_FALSE(dropped->IsSupported());
    EXPECT_EQ(dropped->GetVariantCount(), 0);
    dropped->Release();

    Program* empty = new Program(0, 1);
    EXPECT_FALSE(empty->IsSupported());
    EXPECT_EQ(empty->FindVariant(Set({})), nullptr);
    // A program index alone keeps an empty program usable, though it selects nothing.
    empty->SetProgramIndex(3);
    EXPECT_TRUE(empty->IsSupported());
    EXPECT_EQ(empty->FindVariant(Set({})), nullptr);
    empty->Release();
}
} // namespace
} // namespace RuntimeShaderTests
