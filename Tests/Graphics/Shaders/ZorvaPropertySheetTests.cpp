/*
 * Checks how a material's saved values and a shader's default sheet combine, in both directions.
 * The fixture builds one set of defaults holding a float, a colour, a plain vector and a texture
 * with its placement. A test then either fills a saved sheet from those defaults, or copies the
 * defaults and assigns the saved values over the copy. Saved textures are plain instance IDs,
 * turned into textures by a callback that the fixture installs and that reads a file-level pointer
 * set by the test. Set-up starts the shader language before it makes any property name, and
 * tear-down shuts it down last.
 */
#include "Runtime/Graphics/Shaders/PropertySheet.h"
#include "Runtime/Graphics/Shaders/ShaderLanguage.h"
#include "Runtime/Graphics/Shaders/ShaderPropertyLookup.h"
#include "Runtime/Graphics/Shaders/ZorvaPropertySheet.h"

#include <gtest/gtest.h>

#include "ShaderTestSupport.h"

// Inside the engine's namespace: the device headers declare names of their own stand-ins globally.
namespace Lumaquill
{
using ShaderTests::FakeTexture;

namespace
{
// Points at a texture on the running test's stack, so TearDown resets it before the next test
// could follow a dead pointer.
FakeTexture* s_ResolvedTexture = nullptr;

// Knows the single ID 1234. Any other ID gives null, and so does 1234 while no test has set a
// texture.
TexEnvTexture* ResolveForTest(int32_t instanceID)
{
    return instanceID == 1234 ? s_ResolvedTexture : nullptr;
}

class ZorvaPropertySheetTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ShaderLanguage::Initialize();
        shaderDefaults = new PropertySheet();
        shaderDefaults->SetFloat(FastPropertyName::Make("_Glossiness"), 0.5f);
        shaderDefaults->SetVectorXYZW(FastPropertyName::Make("_Color"), 1, 1, 1, 1);
        // Only _Color is marked; _Params stays a plain vector. The linear-space test depends on
        // that difference.
        shaderDefaults->MarkAsColour(FastPropertyName::Make("_Color"));
        shaderDefaults->SetVectorXYZW(FastPropertyName::Make("_Params"), 0, 0, 0, 0);
        // The placement differs from scale 1 and offset 0, so values copied from the defaults
        // can't be mistaken for those of a fresh entry.
        TexEnv* env = shaderDefaults->FindOrAddTextureEntry(FastPropertyName::Make("_MainTex")).texEnv;
        env->SetScale(2, 3);
        env->SetOffset(0.25f, 0.5f);
        ZorvaPropertySheet::SetTextureResolver(&ResolveForTest);
    }
    void TearDown() override
    {
        // The resolver is set through a static call and outlives the fixture object, so it has to
        // be taken out again here.
        ZorvaPropertySheet::SetTextureResolver(nullptr);
        s_ResolvedTexture = nullptr;
        shaderDefaults->Release();
        ShaderLanguage::Shutdown();
    }

    // The material's sheet: a copy of the shader's defaults with the saved values assigned.
    PropertySheet* Build(const ZorvaPropertySheet& saved, int colorSpace)
    {
        // The fixture keeps no pointer to this copy, so each test must call Release on what Build
        // returns.
        PropertySheet* sheet = new PropertySheet(*shaderDefaults);
        saved.AssignToPropertySheet(*sheet, colorSpace);
        return sheet;
    }

    PropertySheet* shaderDefaults = nullptr;
};
} // namespace

TEST_F(ZorvaPropertySheetTest, MissingPropertiesComeFromTheShaderDefaultsWithoutCompanions)
{
    ZorvaPropertySheet saved;
    // GetFloat returns a reference to an entry that it adds when there is none, so this assignment
    // creates the saved value.
    saved.GetFloat(FastPropertyName::Make("_Glossiness")) = 0.9f;
    EXPECT_TRUE(saved.AddNewPropertiesFromSheet(*shaderDefaults));
    EXPECT_FLOAT_EQ(saved.m_Floats.at(FastPropertyName::Make("_Glossiness")), 0.9f);
    EXPECT_EQ(saved.m_Colors.size(), 2u); // _Color and _Params; not _MainTex_ST or _MainTex_TexelSize
    EXPECT_EQ(saved.m_Colors.count(FastPropertyName::Make("_MainTex_ST")), 0u);
    const ZorvaTexEnv& tex = saved.m_TexEnvs.at(FastPropertyName::Make("_MainTex"));
    EXPECT_FLOAT_EQ(tex.m_Scale.x, 2);
    EXPECT_FLOAT_EQ(tex.m_Scale.y, 3);
    EXPECT_FLOAT_EQ(tex.m_Offset.x, 0.25f);
    EXPECT_FLOAT_EQ(tex.m_Offset.y, 0.5f);
    EXPECT_EQ(tex.m_Texture, 0);
    // The result tells whether anything was added. The first call filled in every gap, so a second
    // one finds nothing to do.
    EXPECT_FALSE(saved.AddNewPropertiesFromSheet(*shaderDefaults));
}

TEST_F(ZorvaPropertySheetTest, ColoursConvertToLinearOnlyForColourPropertiesInLinearSpace)
{
    ZorvaPropertySheet saved;
    // Blue lies above 1 to cover the brighter range, and alpha equals red so that a converted
    // alpha would show.
    saved.GetColor(FastPropertyName::Make("_Color")) = ColorRGBAf(0.5f, 0.5f, 2.0f, 0.5f);
    saved.GetColor(FastPropertyName::Make("_Params")) = ColorRGBAf(0.5f, 0.5f, 0.5f, 0.5f);
    saved.GetFloat(FastPropertyName::Make("_NotInShader")) = 7.0f;

    PropertySheet* linear = Build(saved, kLinearColorSpace);
    const Vector4f& c = *linear->FindVector(FastPropertyName::Make("_Color"));
    EXPECT_NEAR(c.x, 0.214f, 0.001f);
    EXPECT_NEAR(c.y, 0.214f, 0.001f);
    // Above 1 the expected value is the plain power 2^2.4, about 5.278; the sRGB formula used for
    // 0.5 would give about 4.954.
    EXPECT_NEAR(c.z, 5.278f, 0.001f);
    EXPECT_FLOAT_EQ(c.w, 0.5f);
    const Vector4f& p = *linear->FindVector(FastPropertyName::Make("_Params"));
    EXPECT_FLOAT_EQ(p.x, 0.5f);
    EXPECT_FLOAT_EQ(p.w, 0.5f);
    // Saved values the shader does not declare stay out of the sheet.
    EXPECT_FALSE(linear->HasProperty(FastPropertyName::Make("_NotInShader")));
    EXPECT_FLOAT_EQ(*linear->FindFloat(FastPropertyName::Make("_Glossiness")), 0.5f);
    linear->Release();

    PropertySheet* gamma = Build(saved, kGammaColorSpace);
    EXPECT_FLOAT_EQ(gamma->FindVector(FastPropertyName::Make("_Color"))->x, 0.5f);
    gamma->Release();

    // 0.04045 is the upper end of the straight part of the sRGB curve, where the value is just
    // divided by 12.92.
    EXPECT_FLOAT_EQ(GammaToLinearComponent(0.04045f), 0.04045f / 12.92f);
    EXPECT_FLOAT_EQ(GammaToLinearComponent(1.0f), 1.0f);
}

TEST_F(ZorvaPropertySheetTest, SavedTexturesBindWithTheirPlacement)
{
    FakeTexture texture(17, kTexDim2D, 32, 32);
    s_ResolvedTexture = &texture;
    ZorvaPropertySheet saved;
    ZorvaTexEnv& env = saved.GetTexEnv(FastPropertyName::Make("_MainTex"));
    env.m_Texture = 1234;
    env.m_Scale = Vector2f(4, 4);
    env.m_Offset = Vector2f(0.5f, 0);
    saved.GetFloat(FastPropertyName::Make("_Glossiness")) = 0.75f;

    PropertySheet* sheet = Build(saved, kGammaColorSpace);
    const TexEnv* bound = sheet->LookupTexEnv(FastPropertyName::Make("_MainTex"));
    EXPECT_EQ(bound->GetTextureID(), 17);
    // The companion vector packs the scale in x and y and the offset in z and w, so 4 and 0.5 are
    // the saved placement and not the default 2 and 0.25.
    const Vector4f& st = *sheet->FindVector(FastPropertyName::Make("_MainTex_ST"));
    EXPECT_FLOAT_EQ(st.x, 4);
    EXPECT_FLOAT_EQ(st.z, 0.5f);
    EXPECT_FLOAT_EQ(sheet->FindVector(FastPropertyName::Make("_MainTex_TexelSize"))->z, 32);
    EXPECT_FLOAT_EQ(*sheet->FindFloat(FastPropertyName::Make("_Glossiness")), 0.75f);
    sheet->Release();

    // A reference that does not resolve binds nothing.
    env.m_Texture = 999;
    // env still refers to the entry inside saved, so the changed ID reaches this second sheet.
    // Texture ID 0 means nothing is bound.
    sheet = Build(saved, kGammaColorSpace);
    EXPECT_EQ(sheet->LookupTexEnv(FastPropertyName::Make("_MainTex"))->GetTextureID(), 0);
    sheet->Release();
}

TEST_F(ZorvaPropertySheetTest, AddMissingFromKeepsExistingEntries)
{
    ZorvaPropertySheet mine;
    mine.GetFloat(FastPropertyName::Make("_Shared")) = 1.0f;
    ZorvaPropertySheet other;
    other.GetFloat(FastPropertyName::Make("_Shared")) = 2.0f;
    other.GetFloat(FastPropertyName::Make("_OnlyOther")) = 3.0f;
    other.GetColor(FastPropertyName::Make("_OtherColor")) = ColorRGBAf(1, 0, 0, 1);
    // Only the scale is set, on an entry that GetTexEnv has just added.
    other.GetTexEnv(FastPropertyName::Make("_OtherTex")).m_Scale = Vector2f(5, 5);
    mine.AddMissingFrom(other);
    EXPECT_FLOAT_EQ(mine.m_Floats.at(FastPropertyName::Make("_Shared")), 1.0f);
    EXPECT_FLOAT_EQ(mine.m_Floats.at(FastPropertyName::Make("_OnlyOther")), 3.0f);
    EXPECT_FLOAT_EQ(mine.m_Colors.at(FastPropertyName::Make("_OtherColor")).r, 1.0f);
    EXPECT_FLOAT_EQ(mine.m_TexEnvs.at(FastPropertyName::Make("_OtherTex")).m_Scale.x, 5.0f);

    // A new saved texture defaults to scale 1, offset 0 and no texture.
    const ZorvaTexEnv& fresh = mine.GetTexEnv(FastPropertyName::Make("_FreshTex"));
    EXPECT_FLOAT_EQ(fresh.m_Scale.y, 1.0f);
    EXPECT_FLOAT_EQ(fresh.m_Offset.x, 0.0f);
    EXPECT_EQ(fresh.m_Texture, 0);
}
} // namespace Lumaquill
