// A level of panels and widgets written with the content builder's interface helper, read back through the
// serialized-file reader when the player loads it, drawn on Mesa's OpenGL ES 2.0: the widgets show in draw
// order, a hard-clipped panel shows nothing outside its clip rectangle, a soft-clipped one fades over its
// feather, the window follows the clip rectangle when it moves, and the GL calls show one draw per batch.

#include "Game/UI/Toolkit/Core/ToolkitLiterals.h"
#include "Game/UI/Toolkit/Core/UIDrawBatch.h"
#include "Game/UI/Toolkit/Core/UIPanel.h"
#include "Game/UI/Toolkit/Input/UICamera.h"
#include "Runtime/ScriptInterface/EngineServicesAPI.h"
#include "Tests/Game/UI/Toolkit/Support/ToolkitTestFixture.h"
#include "Tests/Game/UI/Toolkit/Support/ToolkitTestScripts.h"
#include "Tools/ContentBuilder/InterfaceContent.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace
{
namespace api = ZorvaEngine;
using Toolkit::UIDrawBatch;
using Toolkit::UIPanel;

constexpr uint32_t kWindowLayer = 9;
constexpr int kWindowHalf = ToolkitTestFixture::kScreenSize / 2;
constexpr int kLevelIndex = kContentLevelCount;

// glDrawElements calls of a frame, forwarded to Mesa.
int g_DrawCalls = 0;
void(GL_APIENTRY* g_ForwardDrawElements)(GLenum, GLsizei, GLenum, const void*) = nullptr;
void GL_APIENTRY CountDrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices)
{
    ++g_DrawCalls;
    g_ForwardDrawElements(mode, count, type, indices);
}

InterfaceObjectDescription Root(const char* name, float x, float y, InterfacePanelSettings panel)
{
    InterfaceObjectDescription object;
    object.name = name;
    object.localPosition = Vector3f(x, y, 10.0f);
    object.layer = kWindowLayer;
    object.behaviours.push_back(PanelBehaviour(panel));
    return object;
}

InterfaceObjectDescription Quad(const char* name, int parent, float x, float y, int size, ColorRGBAf colour, int order,
                                int material)
{
    InterfaceObjectDescription object;
    object.name = name;
    object.parent = parent;
    object.localPosition = Vector3f(x, y, 0.0f);
    object.layer = kWindowLayer;
    InterfaceWidgetSettings widget;
    widget.color = colour;
    widget.width = widget.height = size;
    widget.drawOrder = order;
    object.behaviours.push_back(
        WidgetBehaviour("", "TestQuadWidget", "ToolkitTestScripts.dll", widget,
                        {InterfaceFieldValue::MaterialAt(material), InterfaceFieldValue::Int(0)}));
    object.hasBoxCollider = true;
    object.boxSize = Vector3f(static_cast<float>(size), static_cast<float>(size), 0.0f);
    return object;
}

// The window level: a blue backdrop with a green marker above it, a red quad hard-clipped to 16 × 16 around
// (16, -16), a white quad soft-clipped to 24 × 24 around (-16, -16) with a 6-unit feather.
std::vector<InterfaceLevelDescription> WindowLevel()
{
    InterfaceLevelDescription level;
    level.scenePath = "Assets/Scenes/ToolkitWindow.scene";
    level.materials = {{"Window A", Toolkit::DefaultTextureShaderName},
                       {"Window B", Toolkit::DefaultTextureShaderName}};
    InterfaceObjectDescription camera;
    camera.name = "Camera";
    camera.hasCamera = true;
    camera.camera.orthographicSize = static_cast<float>(kWindowHalf);
    camera.camera.nearClip = 0.1f;
    camera.camera.farClip = 100.0f;
    camera.camera.cullingMask = 1u << kWindowLayer;
    camera.localPosition = Vector3f(0.0f, 0.0f, -10.0f);
    camera.behaviours.push_back(InputCameraBehaviour());
    level.objects.push_back(camera);

    InterfacePanelSettings back;
    level.objects.push_back(Root("Back", 0, 0, back)); // 1
    level.objects.push_back(Quad("Backdrop", 1, 0, 0, 64, ColorRGBAf(0, 0, 1, 1), 0, 0));
    level.objects.push_back(Quad("Marker", 1, -20, 20, 16, ColorRGBAf(0, 1, 0, 1), 1, 0));
    InterfacePanelSettings hard;
    hard.clipMode = 1;
    hard.clipRect[2] = hard.clipRect[3] = 16.0f;
    hard.drawOrder = 1;
    level.objects.push_back(Root("Hard", 16, -16, hard)); // 4
    level.objects.push_back(Quad("HardQuad", 4, 0, 0, 28, ColorRGBAf(1, 0, 0, 1), 0, 0));
    InterfacePanelSettings soft;
    soft.clipMode = 3;
    soft.clipRect[2] = soft.clipRect[3] = 24.0f;
    soft.clipFeather[0] = soft.clipFeather[1] = 6.0f;
    soft.drawOrder = 2;
    level.objects.push_back(Root("Soft", -16, -16, soft)); // 6
    level.objects.push_back(Quad("SoftQuad", 6, 0, 0, 28, ColorRGBAf(1, 1, 1, 1), 0, 1));
    return {level};
}

class ToolkitLevelMesaTest : public ToolkitTestFixture
{
  protected:
    ToolkitLevelMesaTest() : ToolkitTestFixture(Graphics::Mesa) {}
    const std::vector<InterfaceLevelDescription>* ExtraLevels() const override { return &m_Levels; }

    // The pixel at view units (x, y) (origin at the screen's centre, y up).
    const uint8_t* PixelAt(int x, int y) const { return Presented().At(kWindowHalf + x, kWindowHalf + y); }
    void ExpectColour(int x, int y, int r, int g, int b, const char* what)
    {
        const uint8_t* p = PixelAt(x, y);
        EXPECT_NEAR(p[0], r, 6) << what << " at " << x << ", " << y;
        EXPECT_NEAR(p[1], g, 6) << what << " at " << x << ", " << y;
        EXPECT_NEAR(p[2], b, 6) << what << " at " << x << ", " << y;
    }

    std::vector<InterfaceLevelDescription> m_Levels = WindowLevel();
};

TEST_F(ToolkitLevelMesaTest, AWrittenLevelDrawsItsPanelsClippedAndInDrawOrder)
{
    api::Application::LoadLevel(kLevelIndex);
    Frames(4);
    ASSERT_EQ(CountReports(kLogTypeError, ""), 0) << ReportText();
    api::GameObject* hardObject = api::GameObject::Find(scripthost::NewStringFromUtf8("Hard"));
    ASSERT_NE(hardObject, nullptr);
    UIPanel* hard = hardObject->GetComponent<UIPanel>();
    ASSERT_NE(hard, nullptr);
    EXPECT_EQ(hard->GetClipMode(), UIPanel::ClipMode::HardEdge);
    EXPECT_EQ(hard->GetDrawOrder(), 1);
    auto* marker = api::GameObject::Find(scripthost::NewStringFromUtf8("Marker"))->GetComponent<TestQuadWidget>();
    ASSERT_NE(marker, nullptr) << ReportText();
    EXPECT_EQ(marker->GetWidth(), 16);
    EXPECT_EQ(marker->GetDrawOrder(), 1);
    EXPECT_EQ(marker->GetColor().g, 1.0f);
    ASSERT_NE(marker->material, nullptr);
    EXPECT_EQ(scripthost::StringToUtf8(marker->material->get_name()), "Window A");
    EXPECT_TRUE(marker->HasBoxCollider());
    ASSERT_EQ(UIDrawBatch::GetAllBatches()->count, 3);

    // The level's camera carries the input camera: it owns input and the panels clip through its camera.
    Toolkit::UICamera* input = Toolkit::UICamera::eventOwner();
    ASSERT_NE(input, nullptr);
    EXPECT_EQ(scripthost::StringToUtf8(input->get_gameObject()->get_name()), "Camera");
    EXPECT_EQ(hard->clipCamera, input->engineCamera());

    // Draw order: the marker over the backdrop.
    ExpectColour(-28, 0, 0, 0, 255, "backdrop");
    ExpectColour(-20, 20, 0, 255, 0, "marker");
    // Hard edge: red inside x 8..24, y -24..-8 only.
    ExpectColour(16, -16, 255, 0, 0, "hard inside");
    ExpectColour(6, -16, 0, 0, 255, "hard outside the clip, inside the quad");
    ExpectColour(16, -4, 0, 0, 255, "hard above the clip");
    // Soft edge: full white within 6 units of the centre, half at 9, nothing past 12.
    ExpectColour(-16, -16, 255, 255, 255, "soft centre");
    const uint8_t* half = PixelAt(-16 + 9, -16);
    EXPECT_NEAR(half[0], 128, 30) << "soft feather";
    EXPECT_EQ(half[2], 255);
    ExpectColour(-16 + 13, -16, 0, 0, 255, "soft outside the clip");
    if (HasFailure())
        WritePNG("toolkit_level_window.png", Presented());

    // The window follows the clip rectangle; the quad stays.
    hard->SetClipRect(api::Vector4(-10, 0, 16, 16));
    Frames(2);
    ExpectColour(16 - 14 + 2, -16, 255, 0, 0, "moved window");
    ExpectColour(16 + 4, -16, 0, 0, 255, "left behind by the window");

    // One draw per batch.
    const GLDispatchTable* mesa = &GetGL();
    GLDispatchTable recording = *mesa;
    g_ForwardDrawElements = mesa->glDrawElements;
    recording.glDrawElements = &CountDrawElements;
    g_DrawCalls = 0;
    SetGLDispatch(&recording);
    Frame();
    SetGLDispatch(mesa);
    EXPECT_EQ(g_DrawCalls, 3);
    if (HasFailure())
        WritePNG("toolkit_level_window_moved.png", Presented());
}
} // namespace
