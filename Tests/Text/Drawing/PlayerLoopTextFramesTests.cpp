// Frames of the real player loop with the text services as the player's wiring fills them: each frame's render
// draws the GUI layer (a GUI text), a text mesh's cache entry and a nine-slice GUI texture; the cache's entries
// appear when first drawn and leave 6 frames after their last use.
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Serialize/Player/PlayerLoop.h"
#include "Runtime/Serialize/Player/PlayerServices.h"
#include "Runtime/Text/DrawGUITexture.h"
#include "Tests/Text/Drawing/TextDrawingTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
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
    const GUIElement* hit = g_Frame.layer->HitTest(Vector2f(102.0f, 45.0f));
    g_Frame.log->push_back(std::string("hit ") + (hit != nullptr ? hit->GetGameObject().GetName() : "none"));
}

// One line per drawn chunk: channel mask, vertices and indices released, the first indices, the view's
// translation.
void LogChunk()
{
    const RecordingDynamicVBO& vbo = *g_Frame.vbo;
    std::string line = "chunk " + std::to_string(vbo.chunkChannelMask) + " " + std::to_string(vbo.releasedVertices) +
                       "x" + std::to_string(vbo.vertexBytes.size() / std::max<uint32_t>(vbo.releasedVertices, 1)) +
                       " " + std::to_string(vbo.releasedIndices) + " [";
    for (uint32_t i = 0; i < std::min<uint32_t>(vbo.releasedIndices, 6); ++i)
        line += (i ? " " : "") + std::to_string(vbo.indices[i]);
    const Matrix4x4f& view = GetGfxDevice().GetViewMatrix();
    line += "] view " + FormatFloat(view.Get(0, 3) + 0.0f) + " " + FormatFloat(view.Get(1, 3) + 0.0f);
    g_Frame.log->push_back(line);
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
    device.dynamicVBO.onDrawChunk = &LogChunk;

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
    // The text (5 glyphs and the line break: 24 vertices, 30 indices) hangs from pixel (100, 50); the grid is
    // drawn with the pixel matrices the caller set (none here). The first frame's hit test runs after the
    // render that applied the queue.
    const std::string textChunk = "chunk 13 24x24 30 [1 2 0 2 3 0] view 100 50";
    const std::string grid = "chunk 13 16x24 54 [0 4 1 1 4 5] view 0 0";
    EXPECT_EQ(frames, (std::vector<std::string>{
                          "frame 1: entries 1, " + textChunk + ", " + grid + ", hit score",
                          "frame 2: entries 1, " + textChunk + ", " + grid + ", hit score",
                          "frame 3: entries 1, " + textChunk + ", " + grid + ", hit score",
                          "frame 4: entries 1, " + grid + ", hit none",
                          "frame 5: entries 1, " + grid + ", hit none",
                          "frame 6: entries 1, " + grid + ", hit none",
                          "frame 7: entries 1, " + grid + ", hit none",
                          "frame 8: entries 1, " + grid + ", hit none",
                          "frame 9: entries 0, " + grid + ", hit none",
                          "frame 10: entries 0, " + grid + ", hit none",
                      }));
}
} // namespace
} // namespace TextDrawingTests
