/*
 * Exercises the behaviour that textures share through their base class: IDs, sampler settings,
 * global quality policy, reloads and the list of TexEnv users. Most tests change a setting on a
 * small 4 x 4 texture and then count or inspect what reached the recording device. The policy
 * calls are static and act on all live textures, so the expected counts depend on how many
 * textures a test has made. The last test covers dimension names and needs no fixture.
 */
#include "Runtime/Graphics/Shaders/TexEnv.h"
#include "Tests/GfxDevice/GfxReportCapture.h"

#include <cstring>

#include "TextureTestSupport.h"

namespace
{
class TextureBaseTest : public TextureTest
{
  protected:
    // Gives an initialised texture. Initialising sends neither sampler settings nor an upload, and
    // the tests that count calls from zero rely on that. EXPECT is used because a fatal assertion
    // cannot sit in a function that returns a value.
    Texture2D* MakeApplied()
    {
        Texture2D* texture = MakeTexture();
        EXPECT_TRUE(texture->InitTexture(4, 4, kTexFormatRGBA32, 0, 1));
        return texture;
    }
};

// A texture that was just produced already has usable defaults before InitTexture. The two IDs
// must differ, since the scaled and unscaled bindings are told apart by them.
TEST_F(TextureBaseTest, ConstructionTakesTwoDistinctIDsAndTheDefaults)
{
    Texture2D* texture = MakeTexture();
    EXPECT_NE(texture->GetTextureID(), 0);
    EXPECT_NE(texture->GetUnscaledTextureID(), 0);
    EXPECT_NE(texture->GetTextureID(), texture->GetUnscaledTextureID());
    EXPECT_EQ(texture->GetFilterMode(), kTexFilterBilinear);
    EXPECT_EQ(texture->GetSettings().m_Aniso, 1);
    EXPECT_EQ(texture->GetWrapMode(), kTexWrapRepeat);
    EXPECT_EQ(texture->GetTextureFormat(), kTexFormatARGB32);
    EXPECT_TRUE(texture->IsPowerOfTwo());
    EXPECT_FLOAT_EQ(texture->GetTexelSizeX(), 1.0f);
    EXPECT_FLOAT_EQ(texture->GetUVScaleY(), 1.0f);
    EXPECT_TRUE(texture->QueryClassFlag());
    // The base class is registered but cannot be produced on its own, so the result is null.
    EXPECT_EQ(Object::Produce(Texture::kClassID, 0, kMemTexture, kCreateObjectDefault), nullptr);
    EXPECT_EQ(Object::GetParentClassID(Texture2D::kClassID), Texture::kClassID);
    EXPECT_EQ(Object::GetParentClassID(Texture::kClassID), NamedObject::kClassID);
}

TEST_F(TextureBaseTest, DestructionFreesBothIDs)
{
    Texture2D* texture = MakeTexture();
    const TextureID id = texture->GetTextureID(), unscaled = texture->GetUnscaledTextureID();
    // Emptied by hand because this test destroys the texture itself; otherwise TearDown would
    // destroy it a second time. The IDs were copied beforehand, as the object cannot be asked
    // afterwards.
    textures.clear();
    DestroySingleObject(texture);
    // The comparison includes the order: the unscaled ID is freed first.
    EXPECT_EQ(device.freed, (std::vector<TextureID>{unscaled, id}));
}

// Per-texture mode keeps the level within 1 to 16, so 0 becomes 1 and 20 becomes 16, while nearest
// filtering brings 4 down to 1. Forced on raises 1 to 9 but leaves 12 alone. Disabled gives 1 for
// any of these levels.
TEST_F(TextureBaseTest, EffectiveAnisotropyLevels)
{
    struct Case
    {
        int mode;
        int filter, aniso;
        int expected;
    };
    const Case cases[] = {
        {kAnisoPerTexture, kTexFilterTrilinear, 0, 1},  {kAnisoPerTexture, kTexFilterNearest, 4, 1},
        {kAnisoPerTexture, kTexFilterBilinear, 20, 16}, {kAnisoForcedOn, kTexFilterBilinear, 1, 9},
        {kAnisoForcedOn, kTexFilterBilinear, 12, 12},   {kAnisoDisabled, kTexFilterTrilinear, 8, 1},
    };
    Texture2D* texture = MakeApplied();
    for (const Case& c : cases)
    {
        Texture::SetAnisotropicFiltering(c.mode, true);
        // Written straight into the settings, not through a setter, so nothing is sent until
        // ApplySettings.
        texture->GetSettings().m_FilterMode = c.filter;
        texture->GetSettings().m_Aniso = c.aniso;
        // Changing the mode reapplies live textures and so logs calls of its own. Clearing here
        // leaves exactly the one from ApplySettings.
        device.params.clear();
        texture->ApplySettings();
        ASSERT_EQ(device.params.size(), 1u);
        EXPECT_EQ(device.params[0].aniso, c.expected) << "mode " << c.mode << " aniso " << c.aniso;
        EXPECT_EQ(device.params[0].texture, texture->GetTextureID());
        EXPECT_EQ(device.params[0].dimension, kTexDim2D);
        EXPECT_EQ(device.params[0].filter, c.filter);
    }
}

// Five setters are each called twice with the same value, and only the first call of a pair may
// reach the device, hence five records. The values must differ from the starting state, or the
// first call would be skipped too.
TEST_F(TextureBaseTest, SettersApplyOnlyOnChange)
{
    Texture2D* texture = MakeApplied();
    texture->SetFilterMode(kTexFilterTrilinear);
    texture->SetFilterMode(kTexFilterTrilinear);
    EXPECT_EQ(device.params.size(), 1u);
    texture->SetWrapMode(kTexWrapClamp);
    texture->SetWrapMode(kTexWrapClamp);
    texture->SetMipMapBias(0.5f);
    texture->SetMipMapBias(0.5f);
    texture->SetLightmapFormat(2);
    texture->SetLightmapFormat(2);
    texture->SetColorSpace(1);
    texture->SetColorSpace(1);
    EXPECT_EQ(device.params.size(), 5u);
    // Stores the value without sending it, so the count stays at five.
    texture->SetColorSpaceNoApply(0);
    EXPECT_EQ(device.params.size(), 5u);
    EXPECT_EQ(texture->GetStoredColorSpace(), 0);
}

// The stored value is 1 both times. With the active colour space at 0, as SetUp leaves it, the
// device gets 0; once it is 1 the stored value goes through.
TEST_F(TextureBaseTest, ColorSpaceReachesTheDeviceOnlyInLinearSpace)
{
    Texture2D* texture = MakeApplied();
    texture->SetColorSpaceNoApply(1);
    texture->ApplySettings();
    SetActiveColorSpace(1);
    texture->ApplySettings();
    ASSERT_EQ(device.params.size(), 2u);
    EXPECT_EQ(device.params[0].colorSpace, 0);
    EXPECT_EQ(device.params[1].colorSpace, 1);
}

TEST_F(TextureBaseTest, AnisoLimitsReportOutOfRangeValuesButKeepThem)
{
    // Has to exist before the limits are set in order to catch the reports.
    GfxReportCapture capture;
    Texture::SetAnisoLimits(0, 17);
    int minAniso = -1, maxAniso = -1;
    Texture::GetAnisoLimits(minAniso, maxAniso);
    EXPECT_EQ(minAniso, 0);
    EXPECT_EQ(maxAniso, 17);
    EXPECT_EQ(capture.CountOf("gUserMinAniso < 1", kLogTypeError), 1u);
    EXPECT_EQ(capture.CountOf("gUserMaxAniso > 16", kLogTypeError), 1u);
    Texture::SetAnisoLimits(1, 16);
    // Still two in total: limits of 1 and 16 are the accepted extremes and add no report.
    EXPECT_EQ(capture.Reports().size(), 2u);
}

// Two textures give two records for each reapply. Setting the current mode without force sends
// nothing; with force it sends 2, and a real change sends 2 more even without it. The mode also
// sets the limits: 9 to 16 when forced on, 1 to 1 when disabled.
TEST_F(TextureBaseTest, AnisotropicFilteringModeChangesReapplyEveryTexture)
{
    MakeApplied();
    MakeApplied();
    Texture::SetAnisotropicFiltering(kAnisoPerTexture, false); // the start-up mode
    EXPECT_TRUE(device.params.empty());
    Texture::SetAnisotropicFiltering(kAnisoPerTexture, true);
    EXPECT_EQ(device.params.size(), 2u);
    Texture::SetAnisotropicFiltering(kAnisoForcedOn, false);
    EXPECT_EQ(device.params.size(), 4u);
    int minAniso = 0, maxAniso = 0;
    Texture::GetAnisoLimits(minAniso, maxAniso);
    EXPECT_EQ(minAniso, 9);
    EXPECT_EQ(maxAniso, 16);
    Texture::SetAnisotropicFiltering(kAnisoDisabled, false);
    Texture::GetAnisoLimits(minAniso, maxAniso);
    EXPECT_EQ(minAniso, 1);
    EXPECT_EQ(maxAniso, 1);
}

// A new limit uploads each texture once, and setting the same limit again uploads nothing. With
// false the limit is stored but no texture is reloaded, so the count remains 1.
TEST_F(TextureBaseTest, MasterTextureLimitReloadsOnceAndOnlyOnChange)
{
    Texture2D* a = MakeApplied();
    Texture2D* b = MakeApplied();
    Texture::SetMasterTextureLimit(2, true);
    EXPECT_EQ(Texture::GetMasterTextureLimit(), 2);
    EXPECT_EQ(device.UploadsOf(a->GetTextureID()), 1);
    EXPECT_EQ(device.UploadsOf(b->GetTextureID()), 1);
    Texture::SetMasterTextureLimit(2, true);
    EXPECT_EQ(device.UploadsOf(a->GetTextureID()), 1);
    EXPECT_EQ(device.UploadsOf(b->GetTextureID()), 1);
    Texture::SetMasterTextureLimit(1, false);
    EXPECT_EQ(Texture::GetMasterTextureLimit(), 1);
    EXPECT_EQ(device.UploadsOf(a->GetTextureID()), 1);
}

// The first flag is true in both calls, so the difference comes from the second: uploads happen
// only when it is set.
TEST_F(TextureBaseTest, ReloadAllHonoursItsFlags)
{
    Texture2D* texture = MakeApplied();
    Texture::ReloadAll(true, false);
    EXPECT_EQ(device.UploadsOf(texture->GetTextureID()), 0);
    Texture::ReloadAll(true, true);
    EXPECT_EQ(device.UploadsOf(texture->GetTextureID()), 1);
}

TEST_F(TextureBaseTest, ConsistencyClampsFilterAndWrapOnly)
{
    Texture2D* texture = MakeTexture();
    // The fields are filter, anisotropy, mip bias and wrap, in that order. Filter 7 drops to 2 and
    // wrap -2 rises to 0, each to the nearest bound, while anisotropy 40 and bias -3 stay as they
    // are.
    texture->GetSettings() = GLTextureSettings{7, 40, -3.0f, -2};
    texture->CheckConsistency();
    EXPECT_EQ(texture->GetFilterMode(), 2);
    EXPECT_EQ(texture->GetWrapMode(), 0);
    EXPECT_EQ(texture->GetSettings().m_Aniso, 40);
    EXPECT_FLOAT_EQ(texture->GetMipMapBias(), -3.0f);
    texture->GetSettings().m_FilterMode = -1;
    texture->GetSettings().m_WrapMode = 5;
    texture->CheckConsistency();
    EXPECT_EQ(texture->GetFilterMode(), 0);
    EXPECT_EQ(texture->GetWrapMode(), 1);
}

TEST_F(TextureBaseTest, ResetRestoresLightmapFormatColorSpaceAndSettings)
{
    Texture2D* texture = MakeTexture();
    // Filter, anisotropy and wrap are all moved off their defaults, so the checks below cannot
    // pass unless Reset rewrites them.
    texture->GetSettings() = GLTextureSettings{2, 8, 1.0f, 1};
    texture->SetColorSpaceNoApply(1);
    texture->Reset();
    EXPECT_EQ(texture->GetStoredColorSpace(), 0);
    EXPECT_EQ(texture->GetLightmapFormat(), 0);
    EXPECT_EQ(texture->GetFilterMode(), 1);
    EXPECT_EQ(texture->GetSettings().m_Aniso, 1);
    EXPECT_EQ(texture->GetWrapMode(), 0);
}

// Each TexEnv remembers its slot in the texture's user list, which has to be kept right when a
// removal moves another user.
TEST_F(TextureBaseTest, TexEnvUsersHearMipBiasAndUVScaleAndKeepPositionsAcrossSwapRemoval)
{
    Texture2D* texture = MakeApplied();
    Lumaquill::TexEnv first, second, third;
    for (Lumaquill::TexEnv* env : {&first, &second, &third})
        env->SetTexture(texture->GetTextureID(), kTexDim2D, texture, nullptr);
    ASSERT_EQ(texture->GetTexEnvUserCount(), 3);
    EXPECT_EQ(third.GetUserListPosition(), 2);
    EXPECT_EQ(third.GetTextureObject(), texture);

    // Removing slot 0 moves the last user into the gap: first, second, third becomes third,
    // second. The stored position of third must change from 2 to 0 along with it, or its own later
    // removal would hit the wrong slot.
    first.SetTexture(0, kTexDimNone, nullptr, nullptr);
    ASSERT_EQ(texture->GetTexEnvUserCount(), 2);
    EXPECT_EQ(texture->GetTexEnvUser(0), &third);
    EXPECT_EQ(third.GetUserListPosition(), 0);
    EXPECT_EQ(first.GetTextureObject(), nullptr);

    texture->SetMipMapBias(-0.5f);
    for (const Lumaquill::TexEnv* env : {&second, &third})
    {
        // The binding data holds the bias as the raw bits of a float, so it is copied into one and
        // not converted as a number.
        float bias;
        const uint32_t data = env->GetBindingData();
        std::memcpy(&bias, &data, sizeof(bias));
        EXPECT_FLOAT_EQ(bias, -0.5f);
    }
    texture->SetUVScale(0.5f, 0.25f);
    // Checked after the explicit notification, which passes the new scale to the users still in
    // the list; x and y differ so that a swap would show.
    texture->NotifyUVScaleChanged();
    EXPECT_FLOAT_EQ(second.GetUVScaleX(), 0.5f);
    EXPECT_FLOAT_EQ(third.GetUVScaleY(), 0.25f);
}

// Releasing must clear both sides of the link: the texture's list becomes empty, and the TexEnv
// loses its pointer and gets position -1. A TexEnv that kept the pointer could reach a texture
// that no longer exists.
TEST_F(TextureBaseTest, ReleaseDetachesTexEnvUsers)
{
    Texture2D* texture = MakeApplied();
    Lumaquill::TexEnv env;
    env.SetTexture(texture->GetTextureID(), kTexDim2D, texture, nullptr);
    texture->ReleaseMainThreadResources();
    EXPECT_EQ(texture->GetTextureID(), 0);
    EXPECT_EQ(env.GetTextureObject(), nullptr);
    EXPECT_EQ(env.GetUserListPosition(), -1);
    EXPECT_EQ(texture->GetTexEnvUserCount(), 0);
}

TEST(TextureDimensionNames, AreTheMessageTexts)
{
    EXPECT_STREQ(GetTextureDimensionName(kTexDimNone), "NONE");
    EXPECT_STREQ(GetTextureDimensionName(kTexDim1D), "1D");
    EXPECT_STREQ(GetTextureDimensionName(kTexDim2D), "2D");
    EXPECT_STREQ(GetTextureDimensionName(kTexDim3D), "3D");
    EXPECT_STREQ(GetTextureDimensionName(kTexDimCube), "cubemap");
    EXPECT_STREQ(GetTextureDimensionName(kTexDimAny), "any");
    // The shader side's messages name dimensions they were handed unchecked: never an empty name.
    EXPECT_STREQ(GetTextureDimensionName(-1), "NONE");
    // The count is one past the last dimension, so together with -1 this tests both ends of the
    // range.
    EXPECT_STREQ(GetTextureDimensionName(kTexDimCount), "NONE");
}
} // namespace
