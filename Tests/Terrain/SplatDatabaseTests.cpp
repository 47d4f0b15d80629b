/*
 * Drives the terrain's splat database, and the materials built from it, over small generated
 * terrains, and checks the bytes, counts and log lines that come back. Data runs from the layer
 * prototypes and their alpha textures, four layers to a texture, through GenerateBaseMap into one
 * blended base map. SplatMaterialSet then takes alpha textures, layer textures and base map into
 * its pass materials. A base map made with GenerateBaseMap(false) has instance ID 0 until
 * UploadBaseMap runs. The material tests look shaders up by name, so their SetUp makes those
 * first.
 */
#include "Runtime/Graphics/Material.h"
#include "Runtime/Graphics/Shader.h"
#include "Runtime/Graphics/Shaders/FastPropertyName.h"
#include "Runtime/Terrain/SplatMaterialSet.h"
#include "Tests/Terrain/TerrainTestSupport.h"

#include <gtest/gtest.h>

namespace TerrainTests
{
namespace
{
using Lumaquill::FastPropertyName;

// Keeps the current terrain in a member, so the reference Fixture returns can be used for the rest
// of the test. A second call to Fixture replaces that member, which is how the first test gets a
// new terrain for each layer count.
class SplatTest : public TerrainTest
{
  protected:
    TerrainData& Fixture(int layers, bool alphaTextures = true)
    {
        TerrainFixtureOptions options;
        options.splatLayers = layers;
        options.writeAlphaTextures = alphaTextures;
        options.details = false;
        fixture = MakeTerrainFixture(options);
        return *fixture.terrain;
    }
    // Counts by class ID, so a test can compare the number before and after a call and see whether
    // the call left new objects behind.
    static int LiveCount(int classID) { return Object::FindInstanceIDsOfClass(classID, nullptr, false); }

    TerrainFixture fixture;
};

TEST_F(SplatTest, AlphaTexturesAreMadeForEveryGroupOfFourLayers)
{
    // The texture count is the layer count divided by four, rounded up: 4 layers fit in one
    // texture, the 5th starts a second, and 0 layers need none.
    for (const auto& [layers, needed] : {std::pair{0, 0}, std::pair{1, 1}, std::pair{4, 1}, std::pair{5, 2}})
    {
        SplatDatabase& splats = Fixture(layers, false).GetSplatDatabase();
        // The fixture wrote no alpha textures, so what is found below was made by this call. Mode
        // 0 makes them; the next test shows that mode 3 does not.
        splats.EnsureAlphaTextures(0);
        EXPECT_EQ(splats.GetAlphaTextureCount(), needed);
        ASSERT_EQ(static_cast<int>(splats.GetAlphaTextures().size()), needed) << layers;
        for (int t = 0; t < needed; ++t)
        {
            Texture2D* alpha = splats.GetAlphaTexture(t);
            ASSERT_NE(alpha, nullptr);
            EXPECT_EQ(alpha->GetDataWidth(), 16);
            EXPECT_EQ(alpha->GetTextureFormat(), kTexFormatARGB32);
            EXPECT_EQ(std::string(alpha->GetName()), "SplatAlpha " + std::to_string(t));
            // ARGB bytes: texture 0 gives layer 0 everything.
            const uint8_t* texel = alpha->GetRawImageData(0);
            // Byte 1 is red, the weight of the texture's first layer. The second texture starts
            // with zero there, so layers from 4 on have no weight until painted and the weights of
            // a texel still add up to 255.
            EXPECT_EQ(texel[1], t == 0 ? 255 : 0);
            EXPECT_EQ(texel[0] + texel[2] + texel[3], 0);
        }
        // New alpha textures leave the base map out of date. The case without layers expects the
        // same, although no texture was made.
        EXPECT_TRUE(splats.IsBaseMapDirty());
    }
}

TEST_F(SplatTest, AnAssetFromTheBackgroundLoaderMakesNoAlphaTextures)
{
    SplatDatabase& splats = Fixture(3, false).GetSplatDatabase();
    splats.EnsureAlphaTextures(3);
    EXPECT_TRUE(splats.GetAlphaTextures().empty());
}

TEST_F(SplatTest, NoLayersGiveASolidWhiteBaseMap)
{
    SplatDatabase& splats = Fixture(0).GetSplatDatabase();
    splats.GenerateBaseMap(true);
    Texture2D* base = splats.GetBaseMap();
    ASSERT_NE(base, nullptr);
    EXPECT_NE(base->GetInstanceID(), 0);
    EXPECT_EQ(base->GetHideFlags(), 13u);
    EXPECT_EQ(base->GetTextureFormat(), kTexFormatRGBA32);
    EXPECT_TRUE(base->HasMipMap());
    const uint8_t* pixels = base->GetRawImageData(0);
    // 16 x 16 texels of four bytes are 1024 bytes, which is the first mip level; the smaller
    // levels are not compared.
    for (int i = 0; i < 16 * 16 * 4; ++i)
        ASSERT_EQ(pixels[i], 255);
    // Generating clears the dirty mark, so the conditional call that follows has nothing to do and
    // returns false.
    EXPECT_FALSE(splats.IsBaseMapDirty());
    EXPECT_FALSE(splats.GenerateBaseMapIfDirty());
}

TEST_F(SplatTest, TheBaseMapBlendsEachLayerByItsWeight)
{
    // Two layers split the alpha map in halves along x: the left half takes layer 0's colour, the right
    // layer 1's (alpha byte 0).
    SplatDatabase& splats = Fixture(2).GetSplatDatabase();
    splats.GenerateBaseMap(false);
    const uint8_t* pixels = splats.GetBaseMap()->GetRawImageData(0);
    // Both texels are in row 5, at four bytes each: column 2 starts at byte (80 + 2) * 4 = 328 and
    // column 13 at 372. The halves meet at column 8, so neither texel is at the seam.
    const uint8_t* left = pixels + (5 * 16 + 2) * 4;
    const uint8_t* right = pixels + (5 * 16 + 13) * 4;
    // A full weight is 255 while the shift divides by 256, so a colour comes out slightly darker:
    // 255 * 90 = 22950, and 22950 >> 8 is 89, not 90. An expectation of the plain prototype colour
    // would fail.
    EXPECT_EQ(left[0], (255 * 90) >> 8);
    EXPECT_EQ(left[1], (255 * 150) >> 8);
    EXPECT_EQ(left[3], 0);
    EXPECT_EQ(right[0], (255 * 130) >> 8);
    EXPECT_EQ(right[2], (255 * 80) >> 8);
    // Made outside the instance-ID map until uploaded.
    EXPECT_EQ(splats.GetBaseMap()->GetInstanceID(), 0);
    splats.UploadBaseMap();
    EXPECT_NE(splats.GetBaseMap()->GetInstanceID(), 0);
}

TEST_F(SplatTest, AnAlphaTextureOfAnotherSizeWarnsAndTheResolutionFollowsIt)
{
    SplatDatabase& splats = Fixture(2).GetSplatDatabase();
    // The fixture's alpha textures are 16 x 16, so 64 is a deliberate mismatch. Reading the
    // weights logs it and sets the resolution back to 16.
    splats.SetAlphamapResolution(64);
    core::vector<uint8_t> weights;
    splats.GetAlphamaps(weights);
    EXPECT_TRUE(Logged("splatdatabase alphamap 0 texture size doesn't match alphamap resolution setting: please "
                       "resave the terrain asset."));
    EXPECT_EQ(splats.GetAlphamapResolution(), 16);
    // Weights are interleaved by layer: layer l of texel p is at p * layers + l. With two layers
    // that is 512 bytes, and entries 0 and 1 are both texel 0.
    EXPECT_EQ(weights.size(), 2u * 16 * 16);
    EXPECT_EQ(weights[0], 255); // texel 0, layer 0
    EXPECT_EQ(weights[1], 0);
}

TEST_F(SplatTest, AShorterAlphaListReadsTheMissingTextureAsNone)
{
    SplatDatabase& splats = Fixture(6).GetSplatDatabase();
    // Six layers need two alpha textures. Dropping the second leaves layers 4 and 5 without a
    // source, while the layer count stays at six.
    splats.GetAlphaTextures().resize(1);
    core::vector<uint8_t> weights;
    splats.GetAlphamaps(weights);
    EXPECT_TRUE(Logged("splatdatabase alphamap 1 is null"));
    EXPECT_TRUE(Logged("splatdatabase alphamap 1 is invalid"));
    ASSERT_EQ(weights.size(), 6u * 16 * 16);
    // The result still has room for six layers per texel; those without a texture read as 0
    // instead of being left out. For texel 1 they are entries 10 and 11.
    for (size_t p = 0; p < 16 * 16; ++p)
    {
        ASSERT_EQ(weights[p * 6 + 4], 0);
        ASSERT_EQ(weights[p * 6 + 5], 0);
    }
    // An index past the end and a negative one both give null, so a caller can ask for a texture
    // that does not exist.
    EXPECT_EQ(splats.GetAlphaTexture(1), nullptr);
    EXPECT_EQ(splats.GetAlphaTexture(-1), nullptr);
}

TEST_F(SplatTest, AMissingLayerTextureIsReportedAndWeighsInAsWhite)
{
    SplatDatabase& splats = Fixture(2).GetSplatDatabase();
    // Layer 1 owns the right half of the alpha map, so its missing texture shows at column 13.
    splats.GetSplatPrototypes()[1].texture = PPtr<Texture2D>();
    splats.GenerateBaseMap(false);
    EXPECT_TRUE(Logged("Terrain splat 1 is null."));
    const uint8_t* right = splats.GetBaseMap()->GetRawImageData(0) + (5 * 16 + 13) * 4;
    // White at full weight gives 65025 >> 8 = 254, the same rounding loss as with a real layer
    // colour.
    EXPECT_EQ(right[0], (255 * 255) >> 8);
}

TEST_F(SplatTest, ALayerTextureSmallerThanItsFootprintReadsItsFirstLevel)
{
    // One texel per layer texture: the texel ratio is 0, whose logarithm would be no level at all.
    TerrainFixtureOptions options;
    options.splatLayers = 1;
    options.splatTextureSize = 1;
    options.baseMapResolution = 64;
    options.details = false;
    fixture = MakeTerrainFixture(options);
    SplatDatabase& splats = fixture.terrain->GetSplatDatabase();
    // With one layer the first texel is that layer alone, so the colour read below is its 90
    // scaled to 89. An empty console shows that the small texture is accepted without a warning.
    splats.GenerateBaseMap(false);
    const uint8_t* pixels = splats.GetBaseMap()->GetRawImageData(0);
    EXPECT_EQ(pixels[0], (255 * 90) >> 8);
    EXPECT_TRUE(console.empty());
}

class SplatMaterialTest : public SplatTest
{
  protected:
    void SetUp() override
    {
        // The base set-up runs before the shaders are made; Template finds them by name through
        // the asset mapper.
        SplatTest::SetUp();
        MakeTerrainShaders();
    }
    Material* Template(const char* shaderName)
    {
        Material* material = Material::CreateWithShader(assets.mapper->FindShader(shaderName), 0);
        return material;
    }
};

TEST_F(SplatMaterialTest, SixLayersDrawInTwoPassesAndThePartialPassKeepsItsLastTwoSplats)
{
    TerrainData& terrain = Fixture(6);
    // The base map has to exist before the materials are built, because the first pass is expected
    // to hold it as "_MainTex".
    terrain.GetSplatDatabase().GenerateBaseMap(true);
    SplatMaterialSet set(&terrain);
    Material* templateMaterial = Template("Hidden/TerrainEngine/Splatmap/Lightmap-FirstPass");
    int passes = 0;
    Material* const* materials = set.GetPassMaterials(templateMaterial, passes);
    ASSERT_EQ(passes, 2);
    EXPECT_EQ(set.GetAddPassShader(), assets.mapper->FindShader("Hidden/TerrainEngine/Splatmap/Lightmap-AddPass"));
    EXPECT_EQ(set.GetBaseMapShader(), assets.mapper->FindShader("Diffuse"));
    SplatDatabase& splats = terrain.GetSplatDatabase();
    // Splat slot s of pass p shows layer p * 4 + s, and "_Control" is alpha texture p. So
    // "_Splat1" of the second pass is layer 1 * 4 + 1 = 5.
    const auto name = [](const char* n) { return FastPropertyName::Make(n); };
    EXPECT_EQ(materials[0]->GetShader(), templateMaterial->GetShader());
    EXPECT_EQ(materials[1]->GetShader(), set.GetAddPassShader());
    EXPECT_EQ(materials[0]->GetTexture(name("_Control")), splats.GetAlphaTexture(0));
    EXPECT_EQ(materials[1]->GetTexture(name("_Control")), splats.GetAlphaTexture(1));
    EXPECT_EQ(materials[0]->GetTexture(name("_Splat3")), ResolveAs(splats.GetSplatPrototypes()[3].texture));
    EXPECT_EQ(materials[1]->GetTexture(name("_Splat0")), ResolveAs(splats.GetSplatPrototypes()[4].texture));
    EXPECT_EQ(materials[1]->GetTexture(name("_Splat1")), ResolveAs(splats.GetSplatPrototypes()[5].texture));
    // "_Splat2" and "_Splat3" of the second pass keep the shader's defaults (never set).
    EXPECT_EQ(materials[1]->GetTexture(name("_Splat2")), materials[1]->GetTexture(name("_Splat3")));
    // Guards against the second pass carrying over layer 2 from the first, which uses the same
    // slot name.
    EXPECT_NE(materials[1]->GetTexture(name("_Splat2")), ResolveAs(splats.GetSplatPrototypes()[2].texture));
    EXPECT_EQ(materials[0]->GetTexture(name("_MainTex")), splats.GetBaseMap());
    // Layer 4's offset: tile offset over tile size (4 / (8 + 2 * 4)).
    EXPECT_FLOAT_EQ(materials[1]->GetTextureOffset(name("_Splat0")).x, 4.0f / 16.0f);
    // The add pass sits two places later in the render queue than the first pass, so it draws on
    // top of what that has laid down.
    EXPECT_EQ(materials[1]->GetCustomRenderQueue(),
              materials[1]->GetShader() != nullptr ? materials[0]->GetCustomRenderQueue() + 2 : 0);
    EXPECT_EQ(materials[0]->GetHideFlags(), 13u);
}

TEST_F(SplatMaterialTest, TheSameTemplateEveryFrameCreatesNothingNew)
{
    TerrainData& terrain = Fixture(5);
    SplatMaterialSet set(&terrain);
    Material* templateMaterial = Template("Hidden/TerrainEngine/Splatmap/Lightmap-FirstPass");
    int passes = 0;
    Material* const* first = set.GetPassMaterials(templateMaterial, passes);
    Material* firstPass = first[0];
    // Asked for once before there is a base map and again after, so that anything made because of
    // the change is already in the count taken below.
    Material* base = set.GetBaseMapMaterial(templateMaterial);
    terrain.GetSplatDatabase().GenerateBaseMap(true);
    base = set.GetBaseMapMaterial(templateMaterial); // the base map now exists
    const int materials = LiveCount(Material::kClassID);
    for (int frame = 0; frame < 5; ++frame)
    {
        Material* const* again = set.GetPassMaterials(templateMaterial, passes);
        EXPECT_EQ(again[0], firstPass);
        EXPECT_EQ(set.GetBaseMapMaterial(templateMaterial), base);
    }
    // Same pointers alone would not show a material that was made and then dropped from use; the
    // live count would rise with it.
    EXPECT_EQ(LiveCount(Material::kClassID), materials);
    EXPECT_EQ(passes, 2);
    // Another template starts again.
    set.GetPassMaterials(Template("Diffuse"), passes);
    EXPECT_EQ(passes, 1);
}

TEST_F(SplatMaterialTest, ATemplateWithoutFourSplatsDrawsOneMaterialWithTheBaseMap)
{
    TerrainData& terrain = Fixture(6);
    terrain.GetSplatDatabase().GenerateBaseMap(true);
    SplatMaterialSet set(&terrain);
    int passes = 0;
    Material* const* materials = set.GetPassMaterials(Template("Diffuse"), passes);
    EXPECT_EQ(passes, 1);
    EXPECT_EQ(materials[0]->GetTexture(FastPropertyName::Make("_MainTex")), terrain.GetSplatDatabase().GetBaseMap());
    // Six layers would take two passes, but this shader has no splat slots. The unused second
    // entry reads as null, so it can be looked at although only one pass is reported.
    EXPECT_EQ(materials[1], nullptr);
    EXPECT_FALSE(materials[0]->HasProperty(FastPropertyName::Make("_Control")));
}

TEST_F(SplatMaterialTest, NoLayersDrawOnePassWithoutLayerTextures)
{
    TerrainData& terrain = Fixture(0);
    SplatMaterialSet set(&terrain);
    int passes = 0;
    // A null template falls back to the built-in first-pass shader, and zero layers still give one
    // pass, so the terrain is drawn.
    Material* const* materials = set.GetPassMaterials(nullptr, passes);
    EXPECT_EQ(passes, 1);
    EXPECT_EQ(materials[0]->GetShader(), assets.mapper->FindShader("Hidden/TerrainEngine/Splatmap/Lightmap-FirstPass"));
    EXPECT_EQ(materials[0]->GetTexture(FastPropertyName::Make("_Control")), nullptr);
    EXPECT_EQ(materials[0]->GetTexture(FastPropertyName::Make("_Splat0")), nullptr);
}
} // namespace
} // namespace TerrainTests
