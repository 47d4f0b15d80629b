/*
 * Checks where a shader value comes from when several places could supply it. A built-in name is
 * answered by the device's own values; other names try the material sheet, then the global sheet,
 * then a default, and each result reports its source. Matrices and textures add a condition,
 * enough values or a matching dimension, and a source that fails it is passed over. The last test
 * runs the same chain from the device side, through program parameters and fixed-function values.
 * The global sheet exists only between the start and shutdown of the shader language, so the
 * fixture fetches it after Initialize.
 */
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/GraphicsHelper.h"
#include "Runtime/GfxDevice/TexEnvBinding.h"
#include "Runtime/Graphics/Lumaquill/ParseTree.h"
#include "Runtime/Graphics/Shaders/PropertySheet.h"
#include "Runtime/Graphics/Shaders/ShaderLanguage.h"
#include "Runtime/Graphics/Shaders/ShaderPropertyLookup.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <vector>

#include "ShaderTestSupport.h"

// Inside the engine's namespace: the device headers declare names of their own stand-ins globally.
namespace Lumaquill
{
using ShaderTests::FakeTexture;

namespace
{
class ShaderPropertyLookupTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ShaderLanguage::Initialize();
        material = new PropertySheet();
        global = GetGlobalPropertySheet();
    }
    void TearDown() override
    {
        // Only the material is released here. The global sheet was merely looked up, so the
        // fixture gives up no reference to it.
        material->Release();
        ShaderLanguage::Shutdown();
    }
    PropertySheet* material = nullptr;
    PropertySheet* global = nullptr;
};
} // namespace

TEST_F(ShaderPropertyLookupTest, StartUpMakesGlobalSheetAndDefaults)
{
    ASSERT_NE(global, nullptr);
    EXPECT_EQ(global->GetRefCount(), 1);
    EXPECT_EQ(GetGlobalMaximumLOD(), INT_MAX);
    // The default environments are indexed by dimension, and each is bound and declared as its own
    // index while showing no texture.
    for (int d = 0; d < kTexDimCount; ++d)
    {
        const TexEnv* env = GetDefaultTexEnv(d);
        ASSERT_NE(env, nullptr);
        EXPECT_EQ(env->GetBoundDimension(), d);
        EXPECT_EQ(env->GetDeclaredDimension(), d);
        EXPECT_EQ(env->GetTextureID(), 0);
        EXPECT_TRUE(env->IsIdentity());
        EXPECT_EQ(env->GetDefaultTextureName(), -1);
    }
    // A second start-up does nothing.
    ShaderLanguage::Initialize();
    // The same pointer proves that the sheet was not replaced, which would have lost the values in
    // it.
    EXPECT_EQ(GetGlobalPropertySheet(), global);
}

TEST_F(ShaderPropertyLookupTest, FloatAndVectorSourcesInChainOrder)
{
    const FastPropertyName both = FastPropertyName::Make("_FogDensityBoth");
    const FastPropertyName globalOnly = FastPropertyName::Make("_GlobalOnly");
    const FastPropertyName missing = FastPropertyName::Make("_MissingEverywhere");
    material->SetFloat(both, 1.0f);
    global->SetFloat(both, 2.0f);
    global->SetFloat(globalOnly, 3.0f);

    struct Case
    {
        FastPropertyName name;
        float value;
        PropertySource source;
    };
    // One row for each step of the chain. The first name is in both sheets and the material's 1
    // hides the global 2; index -1 stands for no property and is told apart from a valid name that
    // nobody has set.
    const Case cases[] = {
        {both, 1.0f, kPropertySourceSheet},
        {globalOnly, 3.0f, kPropertySourceGlobalSheet},
        {missing, 0.0f, kPropertySourceDefault},
        {FastPropertyName(-1), 0.0f, kPropertySourceNoProperty},
    };
    for (const Case& c : cases)
    {
        const FloatLookup f = ShaderPropertyLookup::GetFloat(material, c.name);
        EXPECT_FLOAT_EQ(*f.value, c.value);
        EXPECT_EQ(f.source, c.source);
    }

    // Built-in names read the device's vector slot, the float being its first component.
    const FastPropertyName time = FastPropertyName::Make("_Time");
    // Slot 63 is where "_Time" is read from. The 99 stored in the material under that name is
    // never reached, because a built-in name goes to the device first.
    GetShaderBuiltinValues().SetVectorParam(63, Vector4f(5, 6, 7, 8));
    material->SetFloat(time, 99.0f);
    const FloatLookup f = ShaderPropertyLookup::GetFloat(material, time);
    EXPECT_FLOAT_EQ(*f.value, 5.0f);
    EXPECT_EQ(f.source, kPropertySourceBuiltin);
    const VectorLookup v = ShaderPropertyLookup::GetVector(material, time);
    EXPECT_FLOAT_EQ(v.values[3], 8.0f);
    EXPECT_EQ(v.source, kPropertySourceBuiltin);

    // The name already has a float of 3 in the global sheet. The vector is stored separately, and
    // values[2] is its third component.
    global->SetVectorXYZW(globalOnly, 1, 2, 3, 4);
    const VectorLookup g = ShaderPropertyLookup::GetVector(material, globalOnly);
    EXPECT_FLOAT_EQ(g.values[2], 3.0f);
    EXPECT_EQ(g.source, kPropertySourceGlobalSheet);
    // A null sheet is allowed: the lookup just goes on with the rest of the chain.
    EXPECT_EQ(ShaderPropertyLookup::GetVector(nullptr, missing).source, kPropertySourceDefault);
    EXPECT_EQ(ShaderPropertyLookup::GetVector(material, FastPropertyName(-1)).source, kPropertySourceNoProperty);
}

TEST_F(ShaderPropertyLookupTest, MatrixNeedsEnoughValues)
{
    const FastPropertyName name = FastPropertyName::Make("_Short");
    float values[16] = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1};
    material->SetFloatArray(name, 12, values);

    // The material has only 12 of the 16 values asked for, so its array is skipped. The global
    // sheet has none yet, which leaves the identity default.
    MatrixLookup m = ShaderPropertyLookup::GetMatrix(material, name, 16);
    EXPECT_EQ(m.source, kPropertySourceDefault);
    EXPECT_EQ(m.count, 16);
    EXPECT_FLOAT_EQ(m.values[0], 1.0f);

    global->SetFloatArray(name, 16, values);
    m = ShaderPropertyLookup::GetMatrix(material, name, 16);
    EXPECT_EQ(m.source, kPropertySourceGlobalSheet);
    EXPECT_FLOAT_EQ(m.values[0], 2.0f);

    // Eight values can be served from the twelve, so the material wins again. The count is the
    // number asked for, not the number stored.
    m = ShaderPropertyLookup::GetMatrix(material, name, 8);
    EXPECT_EQ(m.source, kPropertySourceSheet);
    EXPECT_EQ(m.count, 8);

    m = ShaderPropertyLookup::GetMatrix(material, FastPropertyName(-1), 20);
    EXPECT_EQ(m.source, kPropertySourceNoProperty);
    // The default matrix has 16 values, so a request for 20 is answered with 16; a caller has to
    // go by the returned count.
    EXPECT_EQ(m.count, 16);

    const FastPropertyName view = FastPropertyName::Make("zorva_MatrixV");
    m = ShaderPropertyLookup::GetMatrix(material, view, 16);
    EXPECT_EQ(m.source, kPropertySourceBuiltin);
    // Equal addresses show that the lookup points into the device's values and makes no copy.
    EXPECT_EQ(m.values, GetShaderBuiltinValues().GetMatrixParam(0).GetPtr());
}

TEST_F(ShaderPropertyLookupTest, TextureLookupFallsThroughInOrder)
{
    FakeTexture white(31, kTexDim2D, 4, 4);
    FakeTexture flat(32, kTexDim2D, 4, 4);
    const FastPropertyName mainTex = FastPropertyName::Make("_MainTex");
    const FastPropertyName fallbackName = FastPropertyName::Make("_FallbackWhite");
    global->SetTexture(fallbackName, &white);

    // The material entry shows nothing: its default name's global texture stands in.
    ParserTexture parsed;
    parsed.dimension = kTexDim2D;
    parsed.defaultTextureName = "_FallbackWhite";
    // The entry exists but has no texture bound, so it counts as empty and its default name is
    // looked up in the global sheet.
    material->FindOrAddTextureEntry(mainTex).texEnv->InitFromParser(parsed);
    TexEnvLookup t = ShaderPropertyLookup::GetTexEnv(material, mainTex, kTexDim2D);
    EXPECT_EQ(t.source, kPropertySourceGlobalSheet);
    EXPECT_EQ(t.texEnv->GetTextureID(), 31);

    // Bound in the material: the material wins; a cubemap request does not accept a 2D texture.
    material->SetTexture(mainTex, &flat);
    t = ShaderPropertyLookup::GetTexEnv(material, mainTex, kTexDim2D);
    EXPECT_EQ(t.source, kPropertySourceSheet);
    EXPECT_EQ(t.texEnv->GetTextureID(), 32);
    EXPECT_EQ(ShaderPropertyLookup::GetTexEnv(material, mainTex, kTexDimAny).source, kPropertySourceSheet);
    // Both textures in reach are 2D, so neither can answer a cubemap request and the default for
    // that dimension does.
    t = ShaderPropertyLookup::GetTexEnv(material, mainTex, kTexDimCube);
    EXPECT_EQ(t.source, kPropertySourceDefault);
    EXPECT_EQ(t.texEnv, GetDefaultTexEnv(kTexDimCube));

    // Only in the global sheet.
    t = ShaderPropertyLookup::GetTexEnv(material, fallbackName, kTexDim2D);
    EXPECT_EQ(t.source, kPropertySourceGlobalSheet);

    // Built-in texture names read the built-in environment when it shows something.
    const FastPropertyName bump = FastPropertyName::Make("bump");
    material->SetTexture(bump, &flat);
    // For textures a built-in name does not win outright: its environment is still empty here, so
    // the material answers until ID 44 is bound below.
    EXPECT_EQ(ShaderPropertyLookup::GetTexEnv(material, bump, kTexDim2D).source, kPropertySourceSheet);
    GetBuiltinTexEnv(7)->SetTexture(44, kTexDim2D, nullptr, nullptr);
    t = ShaderPropertyLookup::GetTexEnv(material, bump, kTexDim2D);
    EXPECT_EQ(t.source, kPropertySourceBuiltin);
    EXPECT_EQ(t.texEnv->GetTextureID(), 44);
    // Empties the built-in environment again, since it belongs to the device and not to the sheets
    // this test works with.
    GetBuiltinTexEnv(7)->SetTexture(0, kTexDimAny, nullptr, nullptr);

    EXPECT_EQ(ShaderPropertyLookup::GetTexEnv(nullptr, FastPropertyName(-1), kTexDim3D).texEnv,
              GetDefaultTexEnv(kTexDim3D));
}

TEST_F(ShaderPropertyLookupTest, TextureKindAndBuffers)
{
    const FastPropertyName name = FastPropertyName::Make("_KindTex");
    // With no texture found, both fields are -1, which is neither a dimension nor a mode.
    TextureKind kind = ShaderPropertyLookup::GetTextureKind(material, name);
    EXPECT_EQ(kind.dimension, -1);
    EXPECT_EQ(kind.texGenMode, -1);
    FakeTexture cube(5, kTexDimCube, 8, 8);
    global->SetTexture(name, &cube)->SetTexGenMode(4);
    kind = ShaderPropertyLookup::GetTextureKind(material, name);
    EXPECT_EQ(kind.dimension, kTexDimCube);
    EXPECT_EQ(kind.texGenMode, 4);
    // "white" is a built-in name and its environment has nothing bound, so the dimension is the
    // open one and not -1.
    kind = ShaderPropertyLookup::GetTextureKind(material, FastPropertyName::Make("white"));
    EXPECT_EQ(kind.dimension, kTexDimAny);

    // The name has a texture in the global sheet, but buffers are looked up separately, so the
    // default zero comes back.
    BufferLookup b = ShaderPropertyLookup::GetBuffer(material, name);
    EXPECT_EQ(*b.value, 0);
    EXPECT_EQ(b.source, kPropertySourceDefault);
    EXPECT_EQ(ShaderPropertyLookup::GetBuffer(material, FastPropertyName(-1)).source, kPropertySourceNoProperty);
}
TEST_F(ShaderPropertyLookupTest, DeviceSideSharesNamesAndLookups)
{
    // Program parameters name their properties through the one registry and read them through these lookups.
    GpuProgramParameters params;
    params.AddVectorParam("_BridgeColor", 0, 0, 4, -1, nullptr);
    params.AddTextureParam("_BridgeTex", 0, 0, kTexDim2D, nullptr);
    // The parameters must be made ready before their list and the size of their values are read.
    params.MakeReady();
    ASSERT_EQ(params.GetValueParams().size(), 1u);
    const int deviceIndex = params.GetValueParams()[0].name;
    EXPECT_EQ(deviceIndex, FastPropertyName::Make("_BridgeColor").index);
    EXPECT_EQ(FastPropertyName::IndexOf("_Time"), FastPropertyName::Make("_Time").index);

    material->SetVectorXYZW(FastPropertyName(deviceIndex), 1, 2, 3, 4);
    FakeTexture texture(61, kTexDim2D, 8, 8);
    material->SetTexture(FastPropertyName::Make("_BridgeTex"), &texture);
    std::vector<uint8_t> buffer(static_cast<size_t>(params.GetValuesSize()));
    params.PrepareValues(material, buffer.data(), buffer.data(), nullptr, nullptr);
    float v[4];
    // The values are packed as raw bytes: the vector takes the first 16 and the texture's binding
    // record comes right after. Copying them out avoids reading the byte buffer through a pointer
    // of another type.
    std::memcpy(v, buffer.data(), sizeof(v));
    EXPECT_FLOAT_EQ(v[3], 4.0f);
    TexEnvBinding binding;
    std::memcpy(&binding, buffer.data() + sizeof(v), sizeof(binding));
    EXPECT_EQ(binding.textureID, 61);
    EXPECT_EQ(binding.GetDimension(), kTexDim2D);

    // Fixed-function values resolve through the same chain: the global sheet answers what the material lacks.
    global->SetFloat(FastPropertyName::Make("_BridgeFloat"), 2.5f);
    GfxFloatValue value;
    value.propertyIndex = FastPropertyName::Make("_BridgeFloat").index;
    EXPECT_FLOAT_EQ(GraphicsHelper::ResolveFloat(value, material), 2.5f);
}
} // namespace Lumaquill
