/*
 * Checks how a property sheet stores floats, vectors, float arrays and textures, and how a bound
 * texture feeds the vectors named after it. Each texture entry has a TexEnv that holds the texture
 * with its scale and offset, and the results land in the companion "_ST" and "_TexelSize" vectors.
 * A texture lists the environments that show it, so a later change of its UV scale travels back
 * through the environment to the sheet and on to the sheet's owner. The fixture starts the shader
 * language before it makes a sheet, and undoes both in reverse order.
 */
#include "Runtime/Graphics/Lumaquill/ParseTree.h"
#include "Runtime/Graphics/Shaders/PropertySheet.h"
#include "Runtime/Graphics/Shaders/ShaderLanguage.h"
#include "Runtime/Graphics/Shaders/ShaderPropertyLookup.h"

#include <gtest/gtest.h>

#include "ShaderTestSupport.h"

// Inside the engine's namespace: the device headers declare names of their own stand-ins globally.
namespace Lumaquill
{
using ShaderTests::FakeTexture;
using ShaderTests::ReportCapture;

namespace
{
class PropertySheetTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ShaderLanguage::Initialize();
        sheet = new PropertySheet();
    }
    void TearDown() override
    {
        // The sheet goes first, while the shader language it was made under is still running.
        sheet->Release();
        ShaderLanguage::Shutdown();
    }

    // Dereferences the lookup unchecked, so use it only for a name the sheet is known to hold; a
    // test for absence has to call FindVector itself.
    const Vector4f& Vec(const char* name) { return *sheet->FindVector(FastPropertyName::Make(name)); }

    static void ExpectVector(const float* v, float x, float y, float z, float w)
    {
        // ASSERT_NE returns from the enclosing function, which is why this helper returns void. A
        // null pointer ends the helper before the reads below, but the calling test carries on.
        ASSERT_NE(v, nullptr);
        EXPECT_FLOAT_EQ(v[0], x);
        EXPECT_FLOAT_EQ(v[1], y);
        EXPECT_FLOAT_EQ(v[2], z);
        EXPECT_FLOAT_EQ(v[3], w);
    }

    // A texture property declared with a dimension, as the shader conversion makes it.
    TexEnv& Declare(const char* name, int dimension)
    {
        ParserTexture parsed;
        parsed.dimension = dimension;
        // The entry is made on demand and only then given its declared dimension, which later
        // binds are compared with.
        TexEnv& env = *sheet->FindOrAddTextureEntry(FastPropertyName::Make(name)).texEnv;
        env.InitFromParser(parsed);
        return env;
    }

    PropertySheet* sheet = nullptr;
};
} // namespace

TEST_F(PropertySheetTest, ValuesAreCreatedOnWrite)
{
    const FastPropertyName f = FastPropertyName::Make("_Shininess");
    sheet->SetFloat(f, 0.25f);
    EXPECT_FLOAT_EQ(*sheet->FindFloat(f), 0.25f);

    const FastPropertyName c = FastPropertyName::Make("_Color");
    sheet->SetVectorXYZW(c, 1, 2, 3, 4);
    ExpectVector(&Vec("_Color").x, 1, 2, 3, 4);
    const FastPropertyName v = FastPropertyName::Make("_NewVector");
    // Writing one component of a vector that does not exist yet creates it with the other three at
    // zero.
    sheet->SetVectorComponent(v, 2, 7.0f);
    ExpectVector(&Vec("_NewVector").x, 0, 0, 7, 0);

    // Colour names are not properties by themselves.
    const FastPropertyName marked = FastPropertyName::Make("_OnlyMarked");
    sheet->MarkAsColour(marked);
    EXPECT_TRUE(sheet->IsMarkedColour(marked));
    EXPECT_FALSE(sheet->HasProperty(marked));
    EXPECT_TRUE(sheet->HasProperty(f));
    EXPECT_TRUE(sheet->HasProperty(c));
    // The name holds a float and no buffer, yet the lookup still hands back a readable value,
    // zero, so the result can be dereferenced without a check.
    EXPECT_EQ(*ShaderPropertyLookup::GetBuffer(sheet, f).value, 0);

    // By now the sheet holds one float, one colour mark and two vectors, so the expected size is
    // the object itself plus 16 + 40 = 56 bytes.
    EXPECT_EQ(sheet->GetRuntimeMemorySize(), sizeof(PropertySheet) + 8 * (1 + 1) + 20 * 2);
}

TEST_F(PropertySheetTest, FloatArraysReuseLargeEnoughRegions)
{
    const FastPropertyName m = FastPropertyName::Make("_Matrix");
    float values[16];
    for (int i = 0; i < 16; ++i)
        values[i] = static_cast<float>(i);
    int count = 0;

    sheet->SetFloatArray(m, 16, values);
    const float* first = sheet->GetFloatArray(m, count);
    EXPECT_EQ(count, 16);
    EXPECT_EQ(sheet->GetFloatStorage().size(), 16u);

    // Four values fit the region of sixteen, so they overwrite its start: the pointer and the
    // storage size stay the same and only the count drops.
    sheet->SetFloatArray(m, 4, values + 8);
    const float* second = sheet->GetFloatArray(m, count);
    EXPECT_EQ(count, 4);
    EXPECT_EQ(second, first);
    EXPECT_FLOAT_EQ(second[0], 8.0f);
    EXPECT_EQ(sheet->GetFloatStorage().size(), 16u);

    // The region now counts as four values long, not its first sixteen, so eight no longer fit.
    // They are appended at offset 16 and the storage grows to 16 + 8 = 24.
    sheet->SetFloatArray(m, 8, values);
    const float* third = sheet->GetFloatArray(m, count);
    EXPECT_EQ(count, 8);
    EXPECT_EQ(third - sheet->GetFloatStorage().data(), 16);
    EXPECT_EQ(sheet->GetFloatStorage().size(), 24u);

    // Writing an array from the sheet's own storage (which then grows) copies the right values.
    const FastPropertyName other = FastPropertyName::Make("_Other");
    // The source pointer lies inside the vector that has to grow for the new region. Growth can
    // move the storage, so the values must not be read through the old address afterwards.
    sheet->SetFloatArray(other, 8, sheet->GetFloatArray(m, count));
    const float* copied = sheet->GetFloatArray(other, count);
    EXPECT_EQ(count, 8);
    EXPECT_FLOAT_EQ(copied[7], 7.0f);
    EXPECT_EQ(sheet->GetFloatArray(FastPropertyName::Make("_Missing"), count), nullptr);
}

TEST_F(PropertySheetTest, SetTextureCreatesEntryAndCompanions)
{
    // A texture local to the test dies before TearDown releases the sheet, so its environment must
    // be unlinked from it when the texture is destroyed.
    FakeTexture texture(11, kTexDim2D, 256, 128);
    // Set before binding, when there is no user to notify; SetTexture has to pick the scale up by
    // itself.
    texture.PresetUVScale(0.5f, 0.25f);
    const FastPropertyName name = FastPropertyName::Make("_MainTex");
    TexEnv* env = sheet->SetTexture(name, &texture);
    ASSERT_NE(env, nullptr);
    EXPECT_EQ(env, sheet->LookupTexEnv(name));
    EXPECT_EQ(env->GetTextureID(), 11);
    EXPECT_EQ(env->GetBoundDimension(), kTexDim2D);
    EXPECT_EQ(env->GetTextureObject(), &texture);
    EXPECT_EQ(texture.GetTexEnvUserCount(), 1);
    // "_ST" holds scale times UV scale, then the offset: 1 x 0.5, 1 x 0.25, 0, 0. "_TexelSize"
    // holds one over width and height, then width and height.
    ExpectVector(&Vec("_MainTex_ST").x, 0.5f, 0.25f, 0, 0);
    ExpectVector(&Vec("_MainTex_TexelSize").x, 1.0f / 256, 1.0f / 128, 256, 128);
    // Compares addresses: the entry points straight at the vector in the sheet, so a write through
    // either one is seen by the other.
    EXPECT_EQ(sheet->FindTexture(name)->stValue, &Vec("_MainTex_ST").x);

    // Unbinding: texel size back to ones, UV scale to (1, 1), the texture forgets the environment.
    sheet->SetTexture(name, nullptr);
    ExpectVector(&Vec("_MainTex_TexelSize").x, 1, 1, 1, 1);
    ExpectVector(&Vec("_MainTex_ST").x, 1, 1, 0, 0);
    EXPECT_EQ(texture.GetTexEnvUserCount(), 0);
}

TEST_F(PropertySheetTest, ExistingCompanionVectorKeepsItsValueUntilTheTextureChanges)
{
    const FastPropertyName name = FastPropertyName::Make("_DetailTex");
    // The vector is written before the texture entry exists. Adding the entry adopts it unchanged
    // and creates only the missing companion, with ones.
    sheet->SetVectorXYZW(FastPropertyName::Make("_DetailTex_ST"), 2, 3, 4, 5);
    sheet->FindOrAddTextureEntry(name);
    ExpectVector(&Vec("_DetailTex_ST").x, 2, 3, 4, 5);
    ExpectVector(&Vec("_DetailTex_TexelSize").x, 1, 1, 1, 1);
    FakeTexture texture(3, kTexDim2D, 4, 4);
    // Binding recomputes the vector from the environment's own scale (1, 1) and offset (0, 0), so
    // the 2, 3, 4, 5 written by hand is lost.
    sheet->SetTexture(name, &texture);
    ExpectVector(&Vec("_DetailTex_ST").x, 1, 1, 0, 0);
}

TEST_F(PropertySheetTest, BuiltinTextureKeepsItsTexelSizeInTheDeviceSlot)
{
    FakeTexture texture(5, kTexDim2D, 32, 16);
    sheet->SetTexture(FastPropertyName::Make("bump"), &texture);
    // This companion's name is itself a built-in, so its value goes to the device's vector slot
    // and the sheet gets no vector of that name.
    const int texelSlot = FastPropertyName::BuiltinIndex(FastPropertyName::Make("bump_TexelSize").index);
    EXPECT_EQ(texelSlot, 92);
    ExpectVector(GetBuiltinVectorSlot(texelSlot), 1.0f / 32, 1.0f / 16, 32, 16);
    EXPECT_EQ(sheet->FindVector(FastPropertyName::Make("bump_TexelSize")), nullptr);
    // "bump_ST" is no built-in: it lives in the sheet.
    ExpectVector(&Vec("bump_ST").x, 1, 1, 0, 0);
}

TEST_F(PropertySheetTest, WrongDimensionReportsBothMessagesAndStaysBound)
{
    Declare("_Cube", kTexDim2D);
    FakeTexture cube(21, kTexDimCube, 64, 64);
    ReportCapture reports;
    sheet->SetTexture(FastPropertyName::Make("_Cube"), &cube);
    // The environment reports the mismatch without a name and the sheet repeats it with the
    // property name, which makes two messages for one bind.
    ASSERT_EQ(reports.Get().size(), 2u);
    EXPECT_EQ(reports.Get()[0], "Error assigning cubemap texture to 2D texture property: Dimensions must match");
    EXPECT_EQ(reports.Get()[1],
              "Error assigning cubemap texture to 2D texture property '_Cube': Dimensions must match");
    const TexEnv* env = sheet->LookupTexEnv(FastPropertyName::Make("_Cube"));
    // The report does not refuse the bind: the cubemap is in place and the texel size follows it.
    EXPECT_EQ(env->GetTextureID(), 21);
    EXPECT_EQ(env->GetBoundDimension(), kTexDimCube);
    ExpectVector(&Vec("_Cube_TexelSize").x, 1.0f / 64, 1.0f / 64, 64, 64);

    // The same through the scale-and-offset bind, with the 3D name; a property created on demand
    // (declared any) takes everything silently.
    Declare("_Volume", kTexDimCube);
    FakeTexture volume(22, kTexDim3D, 8, 8);
    sheet->BindTextureWithScaleOffset(FastPropertyName::Make("_Volume"), &volume, 2, 2, 0, 0);
    // The capture keeps adding up, so this bind's two messages are at 2 and 3, and the one with
    // the property name is the last.
    ASSERT_EQ(reports.Get().size(), 4u);
    EXPECT_EQ(reports.Get()[3],
              "Error assigning 3D texture to cubemap texture property '_Volume': Dimensions must match");
    sheet->SetTexture(FastPropertyName::Make("_AnyTex"), &cube);
    EXPECT_EQ(reports.Get().size(), 4u);
}

TEST_F(PropertySheetTest, ScaleAndOffsetUpdateTheSTCompanion)
{
    FakeTexture texture(8, kTexDim2D, 16, 16);
    texture.PresetUVScale(0.5f, 1.0f);
    const FastPropertyName name = FastPropertyName::Make("_Tiled");
    sheet->SetTexture(name, &texture);
    // The texture's UV scale is folded in: 2 x 0.5 = 1 and 3 x 1 = 3.
    sheet->SetTextureScale(name, 2, 3);
    ExpectVector(&Vec("_Tiled_ST").x, 1, 3, 0, 0);
    sheet->SetTextureOffset(name, 0.25f, 0.5f);
    ExpectVector(&Vec("_Tiled_ST").x, 1, 3, 0.25f, 0.5f);
    // Components 0 and 1 are the scale and 2 and 3 the offset. Only the scale is multiplied by the
    // UV scale: 4 x 0.5 = 2, while the offset 0.75 is stored as given.
    sheet->SetTextureScaleOffsetComponent(name, 0, 4);
    sheet->SetTextureScaleOffsetComponent(name, 3, 0.75f);
    ExpectVector(&Vec("_Tiled_ST").x, 2, 3, 0.25f, 0.75f);
    const TexEnv* env = sheet->LookupTexEnv(name);
    // The environment keeps the scale as it was set, 4, and only the companion has the product.
    // Otherwise a later change of UV scale would be applied on top of the old one.
    EXPECT_FLOAT_EQ(env->GetScaleX(), 4);
    EXPECT_FLOAT_EQ(env->GetOffsetY(), 0.75f);

    sheet->BindTextureWithScaleOffset(name, &texture, 1, 1, 0.5f, 0);
    ExpectVector(&Vec("_Tiled_ST").x, 0.5f, 1, 0.5f, 0);
}

TEST_F(PropertySheetTest, TextureChangesReachTheSheetAndItsOwner)
{
    PropertySheetOwner material;
    sheet->SetOwner(&material);
    FakeTexture texture(9, kTexDim2D, 16, 16);
    const FastPropertyName name = FastPropertyName::Make("_Pushed");
    // Binding through the sheet leaves the owner's flag alone; the changes pushed by the texture
    // below are what raise it.
    sheet->SetTexture(name, &texture);
    EXPECT_FALSE(material.GetPropertiesChanged());
    // Reaches the sheet without any call on it: the texture notifies its environments, which
    // update the companion and mark the owner as changed.
    texture.SetUVScale(0.5f, 0.5f);
    ExpectVector(&Vec("_Pushed_ST").x, 0.5f, 0.5f, 0, 0);
    EXPECT_TRUE(material.GetPropertiesChanged());
    material.ClearPropertiesChanged();
    texture.SetBindingData(3);
    EXPECT_EQ(sheet->LookupTexEnv(name)->GetBindingData(), 3u);
    EXPECT_TRUE(material.GetPropertiesChanged());

    // A raw render surface ID: 2D, no object, the given UV scale and texel size.
    material.ClearPropertiesChanged();
    const FastPropertyName surface = FastPropertyName::Make("_Surface");
    // With no texture object to ask, the caller supplies the size, texel size and UV scale. This
    // path does mark the owner as changed.
    sheet->SetTextureByID(surface, 77, 640, 480, 1.0f / 640, 1.0f / 480, 0.5f, 1.0f);
    const TexEnv* env = sheet->LookupTexEnv(surface);
    EXPECT_EQ(env->GetTextureID(), 77);
    EXPECT_EQ(env->GetBoundDimension(), kTexDim2D);
    EXPECT_EQ(env->GetTextureObject(), nullptr);
    EXPECT_TRUE(material.GetPropertiesChanged());
    ExpectVector(&Vec("_Surface_ST").x, 0.5f, 1, 0, 0);
    ExpectVector(&Vec("_Surface_TexelSize").x, 1.0f / 640, 1.0f / 480, 640, 480);
    // ID 0 unbinds, so the size and UV scale passed along are ignored and both companions return
    // to their unbound values.
    sheet->SetTextureByID(surface, 0, 640, 480, 1, 1, 0.5f, 1.0f);
    ExpectVector(&Vec("_Surface_TexelSize").x, 1, 1, 1, 1);
    ExpectVector(&Vec("_Surface_ST").x, 1, 1, 0, 0);
}

TEST_F(PropertySheetTest, CopyClonesEnvironmentsWithCompanionsInTheCopy)
{
    FakeTexture texture(12, kTexDim2D, 64, 32);
    const FastPropertyName name = FastPropertyName::Make("_CopiedTex");
    sheet->SetFloat(FastPropertyName::Make("_CopiedFloat"), 1.5f);
    sheet->MarkAsColour(FastPropertyName::Make("_CopiedColor"));
    sheet->SetTexture(name, &texture);
    sheet->SetTextureScale(name, 2, 2);
    PropertySheetOwner material;
    sheet->SetOwner(&material);

    // The copy starts with a reference count of its own and without the owner, so its changes are
    // not reported to the original's material.
    PropertySheet* copy = new PropertySheet(*sheet);
    EXPECT_EQ(copy->GetRefCount(), 1);
    EXPECT_EQ(copy->GetOwner(), nullptr);
    EXPECT_FLOAT_EQ(*copy->FindFloat(FastPropertyName::Make("_CopiedFloat")), 1.5f);
    EXPECT_TRUE(copy->IsMarkedColour(FastPropertyName::Make("_CopiedColor")));
    const PropertySheet::TextureEntry* entry = copy->FindTexture(name);
    ASSERT_NE(entry, nullptr);
    EXPECT_NE(entry->texEnv, sheet->LookupTexEnv(name));
    EXPECT_EQ(entry->texEnv->GetOwner(), copy);
    // The entry must point into the copy's vectors. A pointer carried over from the original would
    // make both sheets write the same companion.
    EXPECT_EQ(entry->stValue, &copy->FindVector(FastPropertyName::Make("_CopiedTex_ST"))->x);
    ExpectVector(entry->stValue, 2, 2, 0, 0);
    ExpectVector(entry->texelSizeValue, 1.0f / 64, 1.0f / 32, 64, 32);
    EXPECT_EQ(texture.GetTexEnvUserCount(), 2);

    // Both follow the texture; each keeps its own companion.
    texture.SetUVScale(0.5f, 1);
    // The copied scale of 2 is still applied: 2 x 0.5 = 1 in x and 2 x 1 = 2 in y.
    ExpectVector(entry->stValue, 1, 2, 0, 0);
    ExpectVector(&Vec("_CopiedTex_ST").x, 1, 2, 0, 0);
    copy->SetTextureOffset(name, 0.5f, 0.5f);
    ExpectVector(&Vec("_CopiedTex_ST").x, 1, 2, 0, 0);

    // Drops the copy's only reference, which destroys its environment and takes that off the
    // texture's user list.
    copy->Release();
    EXPECT_EQ(texture.GetTexEnvUserCount(), 1);
}
} // namespace Lumaquill
