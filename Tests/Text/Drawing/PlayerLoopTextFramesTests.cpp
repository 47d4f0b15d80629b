// Frames of the real player loop with the text services as the player's wiring fills them: each frame's render
// draws the GUI layer (a GUI text), a text mesh's cache entry and a nine-slice GUI texture; the cache's entries
// appear when first drawn and leave 6 frames after their last use.
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Serialize/Player/PlayerLoop.h"
#include "Runtime/Serialize/Player/PlayerServices.h"
#include "Runtime/Text/DrawGUITexture.h"
#include "Tests/Text/Drawing/TextDrawingTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace TextDrawingTests
{
namespace
{
struct FrameScene
{
    GUILayer* layer = nullptr;
    Texture2D* texture = nullptr;
    Material* material = nullptr;
    std::vector<std::string>* log = nullptr;
    RecordingDynamicVBO* vbo = nullptr;
};
FrameScene g_Frame;

void RenderFrame()
{
    g_Frame.layer->RenderGUILayer();
    DrawGUITexture(Rectf(0.0f, 0.0f, 40.0f, 40.0f), g_Frame.texture, 4, 4, 4, 4, ColorRGBA32(255, 255, 255, 255),
                   g_Frame.material);
    g_Frame.log->push_back("nine-slice " + std::to_string(g_Frame.vbo->releasedVertices) + " " +
                           std::to_string(g_Frame.vbo->releasedIndices));
}

class PlayerLoopTextFramesTest : public TextDrawingTest
{
  protected:
    void SetUp() override
    {
        TextDrawingTest::SetUp();
        m_SavedServices = GetPlayerServices();
        GetPlayerServices() = PlayerServices();
        GetPlayerServices().releaseTextGeneratorEntries = &TextMeshCache::Cleanup;
        GetPlayerServices().renderOnscreenCameras = &RenderFrame;
        ResetPlayerLoopState();
    }
    void TearDown() override
    {
        GetPlayerServices() = m_SavedServices;
        ResetPlayerLoopState();
        g_Frame = FrameScene();
        TextDrawingTest::TearDown();
    }
    PlayerServices m_SavedServices;
};

TEST_F(PlayerLoopTextFramesTest, CachedTextsAppearWhenDrawnAndExpireOverFrames)
{
    GameObject* cameraObject = MakeObject("camera");
    AddComponent<Camera>(*cameraObject);
    GUILayer* layer = AddComponent<GUILayer>(*cameraObject);
    GameObject* textObject = MakeObject("score", Vector3f(0.5f, 0.5f, 0.0f));
    GUIText* text = static_cast<GUIText*>(Object::Produce(GUIText::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    text->Reset();
    text->m_Text = "score";
    text->m_Font = PPtr<Font>(font);
    textObject->AddComponentInternal(text);

    Texture2D* texture =
        static_cast<Texture2D*>(Object::Produce(Texture2D::kClassID, 0, kMemTexture, kCreateObjectDefault));
    texture->Reset();
    texture->InitTexture(32, 32, kTexFormatRGBA32, 0, 1, 0);
    std::vector<std::string> log;
    g_Frame = FrameScene{layer, texture, material, &log, &device.dynamicVBO};

    std::vector<std::string> frames;
    for (int frame = 0; frame < 10; ++frame)
    {
        if (frame == 3)
            text->SetEnabled(false); // last drawn in frame 2
        log.clear();
        ASSERT_TRUE(PlayerLoop());
        std::string line = "frame " + std::to_string(time->GetFrameCount()) + ": entries " +
                           std::to_string(TextMeshCache::GetEntryCount());
        for (const std::string& entry : log)
            line += ", " + entry;
        frames.push_back(line);
    }
    EXPECT_EQ(frames, (std::vector<std::string>{
                          "frame 1: entries 1, nine-slice 16 54",
                          "frame 2: entries 1, nine-slice 16 54",
                          "frame 3: entries 1, nine-slice 16 54",
                          "frame 4: entries 1, nine-slice 16 54",
                          "frame 5: entries 1, nine-slice 16 54",
                          "frame 6: entries 1, nine-slice 16 54",
                          "frame 7: entries 1, nine-slice 16 54",
                          "frame 8: entries 1, nine-slice 16 54",
                          "frame 9: entries 0, nine-slice 16 54",
                          "frame 10: entries 0, nine-slice 16 54",
                      }));
}
} // namespace
} // namespace TextDrawingTests
