/*
 * Checks the lightmap settings object: the limit of 254 entries on append, the table of texture
 * IDs built from the entry list, the dual-lightmap switch and the size of the stored form. The
 * tests get their objects from MakeSettings, which records them so that TearDown can destroy them.
 * A test that edits the entry list directly calls AwakeAfterLoad again before it reads the ID
 * table.
 */
#include "Runtime/Graphics/LightmapSettings.h"
#include "Runtime/Serialize/ObjectDataCopy.h"
#include "Tests/GfxDevice/GfxReportCapture.h"

#include "TextureTestSupport.h"

namespace
{
class LightmapSettingsTest : public TextureTest
{
  protected:
    void TearDown() override
    {
        // The recorded objects go first, while the base fixture's set-up still stands.
        for (LightmapSettings* settings : made)
            DestroySingleObject(settings);
        TextureTest::TearDown();
    }
    LightmapSettings* MakeSettings(int lightmaps)
    {
        LightmapSettings* settings = static_cast<LightmapSettings*>(
            Object::Produce(LightmapSettings::kClassID, 0, kMemManager, kCreateObjectDefault));
        // The entries are sized before AwakeAfterLoad, so the ID table starts out with the same
        // count as the list.
        settings->m_Lightmaps.resize(static_cast<size_t>(lightmaps));
        settings->AwakeAfterLoad(0);
        made.push_back(settings);
        return settings;
    }
    std::vector<LightmapSettings*> made;
};

TEST_F(LightmapSettingsTest, AppendingPastTheLimitAppendsWhatFitsAndReportsIt)
{
    struct Case
    {
        int existing, appended, allowed;
    };
    // With 250 entries there is room for 254 - 250 = 4 of the 10; a full list takes none of the 3;
    // 10 + 5 stays under the limit and is taken whole.
    for (const Case& c : {Case{250, 10, 4}, Case{254, 3, 0}, Case{10, 5, 5}})
    {
        GfxReportCapture reports;
        LightmapSettings* settings = MakeSettings(c.existing);
        settings->AppendLightmaps(core::vector<LightmapData>(static_cast<size_t>(c.appended)));
        const std::string message =
            "Can't append " + std::to_string(c.appended) +
            " lightmaps, since that would exceed the 254 lightmaps limit. Appending only " + std::to_string(c.allowed) +
            " lightmaps. Objects that use lightmaps past that limit won't get proper lightmaps.";
        EXPECT_EQ(reports.CountOf(message, kLogTypeError), c.allowed == c.appended ? 0u : 1u) << c.existing;
        EXPECT_EQ(settings->m_Lightmaps.size(), static_cast<size_t>(c.existing + c.allowed));
        // The ID table has to grow along with the list here, as nothing calls AwakeAfterLoad after
        // the append.
        EXPECT_EQ(settings->GetTextureIDCount(), c.existing + c.allowed);
    }
}

TEST_F(LightmapSettingsTest, TheTableHoldsTheTexturesIDsAndZeroForMissingOnes)
{
    Texture2D* lightmap = MakeTexture();
    Texture2D* indirect = MakeTexture();
    LightmapSettings* settings = MakeSettings(0);
    settings->m_Lightmaps.resize(2);
    settings->m_Lightmaps[0].m_Lightmap = lightmap;
    settings->m_Lightmaps[0].m_IndirectLightmap = indirect;
    // No texture is made under this instance ID, so the reference is set but finds nothing, which
    // must give ID 0.
    settings->m_Lightmaps[1].m_Lightmap.SetInstanceID(987654);
    settings->AwakeAfterLoad(0);
    ASSERT_EQ(settings->GetTextureIDCount(), 2);
    EXPECT_EQ(settings->GetTextureIDs()[0].lightmap, lightmap->GetTextureID());
    EXPECT_EQ(settings->GetTextureIDs()[0].indirect, indirect->GetTextureID());
    EXPECT_EQ(settings->GetTextureIDs()[0].third, 0u);
    EXPECT_EQ(settings->GetTextureIDs()[1].lightmap, 0u);
}

TEST_F(LightmapSettingsTest, DualLightmapsInForwardNeedTheDualMode)
{
    LightmapSettings* settings = MakeSettings(0);
    settings->m_UseDualLightmapsInForward = true;
    EXPECT_TRUE(settings->UseDualLightmapsInForward());
    // The flag stays true and only the mode changes, so the answer depends on both.
    settings->m_LightmapsMode = 0;
    EXPECT_FALSE(settings->UseDualLightmapsInForward());
    EXPECT_EQ(settings->GetLightProbes(), nullptr);
}

TEST_F(LightmapSettingsTest, TheStoredFormKeepsTwoReferencesPerEntry)
{
    LightmapSettings* settings = MakeSettings(2);
    settings->m_BakedColorSpace = 1;
    SerializationBuffer bytes;
    ASSERT_TRUE(WriteObjectToVector(*settings, bytes, 0));
    // Light probes (8), count (4), two entries of two references (32), mode, colour space, flag aligned (12).
    EXPECT_EQ(bytes.size(), 8u + 4u + 32u + 12u);
    LightmapSettings* back = MakeSettings(0);
    // The read must use up the whole buffer. The target starts with no entries, so the two found
    // afterwards come from the stored bytes.
    ASSERT_EQ(ReadObjectFromVector(*back, bytes, 0), bytes.size());
    EXPECT_EQ(back->m_Lightmaps.size(), 2u);
    EXPECT_EQ(back->m_BakedColorSpace, 1);
}
} // namespace
