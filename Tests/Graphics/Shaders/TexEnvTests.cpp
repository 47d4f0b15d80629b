/*
 * Checks the environment that stands between a texture and the device: it takes a texture or a raw
 * ID, keeps scale, offset and an optional mip bias, and PrepareForDevice folds them into a binding
 * record. When nothing is bound, a default found by name or by dimension stands in. Environments
 * and textures point at each other, so binding, copying, destroying and rebinding must all keep
 * the texture's user list right. The tests change default textures and built-in environments that
 * are shared, and TearDown puts those back before it shuts the shader language down.
 */
#include "Runtime/Graphics/Lumaquill/ParseTree.h"
#include "Runtime/Graphics/Shaders/PropertySheet.h"
#include "Runtime/Graphics/Shaders/ShaderLanguage.h"
#include "Runtime/Graphics/Shaders/ShaderPropertyLookup.h"
#include "Runtime/Graphics/Shaders/TexEnv.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "ShaderTestSupport.h"

// Inside the engine's namespace: the device headers declare names of their own stand-ins globally.
namespace Lumaquill
{
using ShaderTests::FakeTexture;
using ShaderTests::ReportCapture;

namespace
{
class TexEnvTest : public ::testing::Test
{
  protected:
    void SetUp() override { ShaderLanguage::Initialize(); }
    void TearDown() override
    {
        for (int d = 0; d < kTexDimCount; ++d)
            SetDefaultTextureIDForDimension(d, 0);
        for (int i = 0; i < 14; ++i)
            GetBuiltinTexEnv(i)->SetTexture(0, kTexDimAny, nullptr, nullptr);
        ShaderLanguage::Shutdown();
    }

    // Gives the environment its declaration and returns the same object. Declaring again also
    // clears a mip bias set earlier, so call it before setting one.
    static TexEnv& Declared(TexEnv& env, int dimension, const char* defaultName = "", const char* matrix = "")
    {
        ParserTexture parsed;
        parsed.dimension = dimension;
        parsed.defaultTextureName = defaultName;
        parsed.matrixPropertyName = matrix;
        env.InitFromParser(parsed);
        return env;
    }
};
} // namespace

TEST_F(TexEnvTest, ScaleAndOffsetNearTheTrivialValuesStayTrivial)
{
    struct Case
    {
        float x, y;
        float storedX, storedY;
        bool identity;
    };
    // A scale within about a millionth of 1 is stored as exactly 1, so the first row still counts
    // as identity. One component away from 1, as in the second row, is enough to lose it.
    const Case scales[] = {
        {1.0000005f, 1.0f, 1.0f, 1.0f, true},
        {1.0f, 2.0f, 1.0f, 2.0f, false},
        {0.5f, 0.5f, 0.5f, 0.5f, false},
    };
    for (const Case& c : scales)
    {
        TexEnv env;
        env.SetScale(c.x, c.y);
        EXPECT_FLOAT_EQ(env.GetScaleX(), c.storedX);
        EXPECT_FLOAT_EQ(env.GetScaleY(), c.storedY);
        // Elements 0 and 5 of the matrix are the scale in x and y, and 12 and 13 the offset, so
        // the translation is in the last four values.
        EXPECT_FLOAT_EQ(env.GetMatrix()[5], c.storedY);
        EXPECT_EQ(env.IsIdentity(), c.identity);
    }
    TexEnv env;
    env.SetOffset(0.0000005f, -0.0000005f);
    EXPECT_TRUE(env.IsIdentity());
    EXPECT_FLOAT_EQ(env.GetOffsetX(), 0.0f);
    env.SetOffset(0.25f, 0.5f);
    EXPECT_FALSE(env.IsIdentity());
    EXPECT_FLOAT_EQ(env.GetMatrix()[12], 0.25f);
    EXPECT_FLOAT_EQ(env.GetMatrix()[13], 0.5f);

    TexEnv component;
    // Component 1 is the scale in y; the one in x stays at 1.
    component.SetScaleOffsetComponent(1, 3.0f);
    EXPECT_FALSE(component.IsIdentity());
    EXPECT_FLOAT_EQ(component.GetMatrix()[5], 3.0f);
    EXPECT_FLOAT_EQ(component.GetMatrix()[0], 1.0f);
}

TEST_F(TexEnvTest, DimensionMismatchIsReportedAndBound)
{
    TexEnv env;
    Declared(env, kTexDim2D);
    FakeTexture cube(4, kTexDimCube, 16, 16);
    ReportCapture reports;
    // Bound directly on the environment, the mismatch gives a single message with no property
    // name. The texture is used all the same.
    env.SetTexture(cube.GetTextureID(), cube.GetDimension(), &cube, nullptr);
    ASSERT_EQ(reports.Get().size(), 1u);
    EXPECT_EQ(reports.Get()[0], "Error assigning cubemap texture to 2D texture property: Dimensions must match");
    EXPECT_EQ(env.GetTextureIDInUse(), 4);
    EXPECT_EQ(env.GetBoundDimension(), kTexDimCube);

    TexEnv any;
    Declared(any, kTexDimAny);
    any.SetTexture(cube.GetTextureID(), cube.GetDimension(), &cube, nullptr);
    EXPECT_EQ(reports.Get().size(), 1u);
}

TEST_F(TexEnvTest, UnboundEnvironmentUsesItsDefaultTexture)
{
    // A built-in default name reads the device's built-in environment.
    GetBuiltinTexEnv(1)->SetTexture(55, kTexDim2D, nullptr, nullptr);
    TexEnv black;
    Declared(black, kTexDim2D, "black");
    // ID 0 means nothing is bound, which lets the default named in the declaration show.
    black.SetTexture(0, kTexDimNone, nullptr, nullptr);
    EXPECT_EQ(black.GetTextureIDInUse(), 55);

    // An ordinary default name reads the global sheet.
    FakeTexture fallback(66, kTexDim2D, 4, 4);
    GetGlobalPropertySheet()->SetTexture(FastPropertyName::Make("_MyDefault"), &fallback);
    TexEnv custom;
    Declared(custom, kTexDim2D, "_MyDefault");
    custom.SetTexture(0, kTexDimNone, nullptr, nullptr);
    EXPECT_EQ(custom.GetTextureIDInUse(), 66);

    // No default name: ID 0 until the device binding substitutes the dimension's default texture.
    SetDefaultTextureIDForDimension(kTexDimCube, 91);
    TexEnv none;
    Declared(none, kTexDimCube);
    none.SetTexture(0, kTexDimAny, nullptr, nullptr);
    EXPECT_EQ(none.GetTextureIDInUse(), 0);
    TexEnvBinding binding;
    // The substitution happens here and is kept: 91 goes into the record, and the environment
    // reports it as the ID in use from then on. The first argument comes back as the record's
    // extra field.
    none.PrepareForDevice(3, -1, nullptr, binding);
    EXPECT_EQ(binding.textureID, 91);
    EXPECT_EQ(binding.extra, 3);
    EXPECT_EQ(none.GetTextureIDInUse(), 91);
    EXPECT_EQ(none.GetBoundDimension(), kTexDim2D);
    EXPECT_EQ(binding.GetDimension(), kTexDim2D);
    EXPECT_TRUE(binding.IsIdentityMatrix());
}

TEST_F(TexEnvTest, PrepareForDeviceFoldsUVScaleAndMatrixProperty)
{
    FakeTexture texture(7, kTexDim2D, 8, 8);
    texture.PresetUVScale(0.5f, 0.25f);
    TexEnv env;
    Declared(env, kTexDim2D);
    env.SetTexGenMode(3);
    env.SetTexture(7, kTexDim2D, &texture, nullptr);
    env.SetScale(2.0f, 2.0f);
    TexEnvBinding binding;
    // The -1 means that no other matrix property overrides the environment's own, and without a
    // matrix property no sheet is needed.
    env.PrepareForDevice(0, -1, nullptr, binding);
    EXPECT_EQ(binding.textureID, 7);
    EXPECT_EQ(binding.GetTexGen(), 3);
    EXPECT_FALSE(binding.IsIdentityMatrix());
    EXPECT_FLOAT_EQ(binding.matrix[0], 1.0f);  // 2 x 0.5
    EXPECT_FLOAT_EQ(binding.matrix[5], 0.5f);  // 2 x 0.25
    EXPECT_FLOAT_EQ(binding.matrix[10], 1.0f); // third row untouched

    // UV scale alone clears the identity bit.
    TexEnv plain;
    // The environment's own scale is 1 here, so the 0.5 and 0.25 in the record come from the
    // texture alone.
    plain.SetTexture(7, kTexDim2D, &texture, nullptr);
    plain.PrepareForDevice(0, -1, nullptr, binding);
    EXPECT_FALSE(binding.IsIdentityMatrix());
    EXPECT_FLOAT_EQ(binding.matrix[0], 0.5f);
    EXPECT_FLOAT_EQ(binding.matrix[5], 0.25f);

    // A matrix property: its value from the sheet, never the identity bit.
    PropertySheet* sheet = new PropertySheet();
    // A scale of 3 in x and y with a translation of 0.5 in x, in the same layout as the
    // environment's matrix.
    float m[16] = {3, 0, 0, 0, 0, 3, 0, 0, 0, 0, 1, 0, 0.5f, 0, 0, 1};
    sheet->SetFloatArray(FastPropertyName::Make("_TexMatrix"), 16, m);
    TexEnv byMatrix;
    Declared(byMatrix, kTexDim2D, "", "_TexMatrix");
    // Naming a matrix property is enough to rule out identity, because its value can change in the
    // sheet at any time.
    EXPECT_FALSE(byMatrix.IsIdentity());
    byMatrix.SetTexture(9, kTexDim2D, nullptr, nullptr);
    byMatrix.PrepareForDevice(0, -1, sheet, binding);
    EXPECT_FALSE(binding.IsIdentityMatrix());
    EXPECT_FLOAT_EQ(binding.matrix[0], 3.0f);
    EXPECT_FLOAT_EQ(binding.matrix[12], 0.5f);
    // An override reads another property (here missing: identity from the default).
    byMatrix.PrepareForDevice(0, FastPropertyName::Make("_NoSuchMatrix").index, sheet, binding);
    EXPECT_FLOAT_EQ(binding.matrix[0], 1.0f);
    // The flag stays clear even though the values are now the identity: it depends on a matrix
    // property being used, not on what the matrix holds.
    EXPECT_FALSE(binding.IsIdentityMatrix());
    sheet->Release();
}

TEST_F(TexEnvTest, AnOwnMipBiasReplacesTheTexturesInTheBindingRecord)
{
    const float textureBias = 0.5f;
    uint32_t textureData = 0;
    // The texture's data word carries the bias as the raw bits of a float, so 0.5f travels as
    // 0x3F000000. A cast would convert the number to 0 instead.
    std::memcpy(&textureData, &textureBias, sizeof(textureData));
    FakeTexture texture(7, kTexDim2D, 8, 8);
    TexEnv env;
    Declared(env, kTexDim2D);
    env.SetTexture(7, kTexDim2D, &texture, nullptr);
    env.SetTextureData(textureData);
    TexEnvBinding binding;
    env.PrepareForDevice(0, -1, nullptr, binding);
    EXPECT_EQ(binding.mipBias, textureBias) << "without a bias of its own the texture's reaches the device";

    env.SetMipBias(-8.0f);
    env.PrepareForDevice(0, -1, nullptr, binding);
    // The environment's own bias replaces the texture's; the two are not added, which would give
    // -7.5.
    EXPECT_EQ(binding.mipBias, -8.0f);
    // The texture changing its bias later does not undo it; a copy carries it; a new declaration clears it.
    env.SetTextureData(textureData);
    env.PrepareForDevice(0, -1, nullptr, binding);
    EXPECT_EQ(binding.mipBias, -8.0f);
    TexEnv copy;
    copy.CopyFrom(env);
    copy.PrepareForDevice(0, -1, nullptr, binding);
    EXPECT_EQ(binding.mipBias, -8.0f);
    Declared(env, kTexDim2D);
    EXPECT_FALSE(env.HasMipBias());
}

TEST_F(TexEnvTest, UserListMovesTheLastUserIntoAFreedPosition)
{
    FakeTexture texture(2, kTexDim2D, 4, 4);
    TexEnv a, b;
    // On the heap so that it can be deleted in the middle of the test, to show that the destructor
    // leaves the user list too.
    TexEnv* c = new TexEnv();
    a.SetTexture(2, kTexDim2D, &texture, nullptr);
    b.SetTexture(2, kTexDim2D, &texture, nullptr);
    c->SetTexture(2, kTexDim2D, &texture, nullptr);
    EXPECT_EQ(texture.GetTexEnvUserCount(), 3);
    EXPECT_EQ(c->GetUserListPosition(), 2);
    // The users sit at 0, 1 and 2. Taking out b frees position 1 and c moves there from the end,
    // so its stored position must change as well, or removing it later would clear the wrong
    // place.
    b.Destroy();
    EXPECT_EQ(texture.GetTexEnvUserCount(), 2);
    EXPECT_EQ(texture.GetTexEnvUser(1), c);
    EXPECT_EQ(c->GetUserListPosition(), 1);
    EXPECT_EQ(b.GetTextureObject(), nullptr);
    delete c;
    EXPECT_EQ(texture.GetTexEnvUserCount(), 1);

    // Copies join the list; binding by raw ID leaves it.
    TexEnv copy;
    copy.CopyFrom(a);
    EXPECT_EQ(copy.GetTextureObject(), &texture);
    EXPECT_EQ(texture.GetTexEnvUserCount(), 2);
    // A raw ID has no texture object behind it, so the environment leaves the old texture's list
    // and gets no more changes from it.
    copy.SetTextureID(40, 1, 1);
    EXPECT_EQ(copy.GetTextureObject(), nullptr);
    EXPECT_EQ(copy.GetTextureIDInUse(), 40);
    EXPECT_EQ(texture.GetTexEnvUserCount(), 1);

    // SetFromTexture hands over the texel size.
    float texel[4] = {};
    TexEnv from;
    from.SetFromTexture(&texture, texel, -1);
    // A 4 x 4 texture gives 1/4, 1/4, 4, 4.
    EXPECT_FLOAT_EQ(texel[0], 0.25f);
    EXPECT_FLOAT_EQ(texel[3], 4.0f);
    EXPECT_EQ(texture.GetTexEnvUserCount(), 2);
    // Null is accepted for both the texture and the texel size; it unbinds and leaves the user
    // list.
    from.SetFromTexture(nullptr, nullptr, -1);
    EXPECT_EQ(from.GetTextureIDInUse(), 0);
    EXPECT_EQ(texture.GetTexEnvUserCount(), 1);
}

TEST_F(TexEnvTest, DestroyedTextureLeavesNoDanglingUsers)
{
    TexEnv env;
    {
        // The inner scope makes the texture die before the environment, which must then have
        // forgotten it, or its own destruction would reach into a dead object.
        FakeTexture texture(2, kTexDim2D, 4, 4);
        env.SetTexture(2, kTexDim2D, &texture, nullptr);
    }
    EXPECT_EQ(env.GetTextureObject(), nullptr);
}
} // namespace Lumaquill
