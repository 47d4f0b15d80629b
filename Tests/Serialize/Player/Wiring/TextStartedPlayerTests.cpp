// Text after a real start from the content builder's Data folder: the built-in font and the default GUI texture
// material come from the built-in resources, a GUI text without font or material draws with the built-in font's
// material, the player loop ages the text mesh cache's entries out, and the shutdown empties the cache.
#include "Runtime/Graphics/Material.h"
#include "Runtime/Graphics/Shader.h"
#include "Runtime/Serialize/Player/PlayerLoop.h"
#include "Runtime/Text/DrawGUITexture.h"
#include "Runtime/Text/GUIText.h"
#include "Runtime/Text/TextMeshCache.h"
#include "Tests/Serialize/Player/Wiring/StartedPlayerOnDataTest.h"

#include <gtest/gtest.h>

namespace
{
class TextStartedPlayerTest : public StartedPlayerOnDataTest
{
};

TEST_F(TextStartedPlayerTest, BuiltInTextResourcesServeTheCacheAndThePlayerLoopAgesItsEntries)
{
    StartPlayer("text-started");
    ASSERT_TRUE(m_Started);

    Font* builtin = GetBuiltinTextFont();
    ASSERT_NE(builtin, nullptr);
    EXPECT_TRUE(builtin->IsDynamic());
    Material* guiMaterial = GetGUITextureMaterial();
    ASSERT_NE(guiMaterial, nullptr);
    ASSERT_NE(guiMaterial->GetShader(), nullptr);
    EXPECT_STREQ(guiMaterial->GetShader()->GetNameText().c_str(), "Hidden/Internal-GUITexture");
    EXPECT_EQ(GetGUITextureMaterial(), guiMaterial); // made once

    // A GUI text without font or material: the built-in font with its own material.
    GUIText* text = static_cast<GUIText*>(Object::Produce(GUIText::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    text->Reset();
    Font* font = nullptr;
    Material* material = nullptr;
    ASSERT_TRUE(text->GetFontAndMaterial(font, material));
    EXPECT_EQ(font, builtin);
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(material->GetInstanceID(), builtin->GetMaterialInstanceID());
    DestroySingleObject(text);

    // A null font is the built-in one; the entry leaves once it is more than 5 frames old.
    TextMeshCache::FreeAllEntries();
    CachedTextMesh* entry = GetCachedTextMesh(UTF16String("Score 100"), nullptr, 0, 0, 0.0f, 4.0f, 1.0f, true, false,
                                              ColorRGBA32(255, 255, 255, 255), 0, 0);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->GetFont(), builtin);
    EXPECT_GT(entry->GetTextRect().width, 0.0f);
    std::vector<size_t> counts;
    for (int frame = 0; frame < 8; ++frame)
    {
        ASSERT_TRUE(PlayerLoop());
        counts.push_back(TextMeshCache::GetEntryCount());
    }
    EXPECT_EQ(counts.back(), 0u);
    EXPECT_EQ(counts.front(), 1u);

    GetCachedTextMesh(UTF16String("kept until shutdown"), nullptr, 0, 0, 0.0f, 4.0f, 1.0f, true, false,
                      ColorRGBA32(255, 255, 255, 255), 0, 0);
    EXPECT_EQ(TextMeshCache::GetEntryCount(), 1u);
    m_Started = false;
    EXPECT_TRUE(ShutdownPlayer(true, true));
    GetPlayerShellServices() = PlayerShellServices();
    EXPECT_EQ(TextMeshCache::GetEntryCount(), 0u);
}
} // namespace
