// The native GUI in the shipped program's process (the headless shell on Mesa's OpenGL ES 2.0, unpaced): the
// debug overlay's OnGUI joins the GUI manager and, at its end, draws a label and a button whose style has a
// texture, through the built-in GUI clip shaders and the built-in font. During a repaint the frame is read back
// before and after the controls; a scripted touch clicks the button. A few drawing rules are checked in the same
// repaint by counting the device's draws: a control below the visible clip draws nothing, one to its right is
// drawn (and masked), text wider than a clipping style's content is cut at the padding, and a disabled GUI
// draws no cursor. With ZORVA_GUI_SHOT=<file> the frame with the controls is written as a PNG.

#include "Classes/ZorvaAppController.h"
#include "Game/UI/Toolkit/Layout/UIDebugOverlay.h"
#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/IMGUI/Base/GUIStyle.h"
#include "Runtime/IMGUI/GUIContent.h"
#include "Runtime/IMGUI/GUIControls.h"
#include "Runtime/IMGUI/GUIManager.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/Input/ScreenManager.h"
#include "Runtime/Mono/BehaviourGUIHooks.h"
#include "Tests/Classes/Lifecycle/HeadlessShellRun.h"
#include "Tests/Game/Play/PlaySessionTest.h"
#include "Tests/GfxDevice/GLES/Support/GlesTestHarness.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace guidrawing
{
namespace
{
constexpr int kWidth = 320;
constexpr int kHeight = 480;
const Rectf kLabelRect(20.0f, 20.0f, 200.0f, 30.0f);
const Rectf kButtonRect(40.0f, 100.0f, 160.0f, 48.0f);

struct Frame
{
    std::vector<uint8_t> before, after; // RGBA, bottom row first
    bool read = false;
};

struct DrawingRun
{
    void (*productionEnd)() = nullptr;
    GUIStyle labelStyle;
    GUIStyle buttonStyle;
    int clicks = 0;
    int buttonCalls = 0;
    Frame frame;
    int belowClipDraws = -1;
    int rightOfClipDraws = -1;
    int cursorDrawsDisabled = -1;
    int cursorDrawsEnabled = -1;
    std::vector<uint8_t> beforeClipped, afterClipped;
};
DrawingRun* g_Run = nullptr;

NativeGUIContent Content(const char* text)
{
    NativeGUIContent content;
    content.text = UTF16String(text);
    return content;
}

int DrawCalls()
{
    return GetGfxDevice().GetFrameStats().counters.drawCalls;
}

bool ReadFrame(std::vector<uint8_t>& out)
{
    out.assign(static_cast<size_t>(kWidth) * kHeight * 4, 0);
    return GetGfxDevice().CaptureScreenshot(0, 0, kWidth, kHeight, out.data());
}

// The repaint's extra checks, after the controls were read back.
void CheckDrawingRules(GUIState& state, const NativeGUIContent& text)
{
    NativeEvent& event = *state.currentEvent;
    DrawingRun& run = *g_Run;
    // A clip of 100 x 50 at (0, 200): a control below it draws nothing, one right of it is drawn.
    state.clipStack.Push(event, Rectf(0.0f, 200.0f, 100.0f, 50.0f), Vector2f(), Vector2f(), false);
    int before = DrawCalls();
    run.buttonStyle.DrawRaw(Rectf(0.0f, 60.0f, 80.0f, 20.0f), text, false, false, false, false);
    run.belowClipDraws = DrawCalls() - before;
    before = DrawCalls();
    run.buttonStyle.DrawRaw(Rectf(120.0f, 0.0f, 80.0f, 20.0f), text, false, false, false, false);
    run.rightOfClipDraws = DrawCalls() - before;
    state.clipStack.Pop(event);

    // A long text in a clipping style's narrow rectangle at (20, 300).
    ReadFrame(run.beforeClipped);
    GUIStyle clipping = run.labelStyle;
    clipping.m_TextClipping = 1;
    clipping.m_Padding = RectOffset{4, 4, 4, 4};
    clipping.DrawRaw(Rectf(20.0f, 300.0f, 60.0f, 30.0f), Content("Clipped here and beyond"), false, false, false,
                     false);
    ReadFrame(run.afterClipped);

    state.enabled = 0;
    before = DrawCalls();
    run.labelStyle.DrawCursor(Rectf(20.0f, 400.0f, 100.0f, 30.0f), text, 2, ColorRGBAf(1, 1, 1, 1));
    run.cursorDrawsDisabled = DrawCalls() - before;
    state.enabled = 1;
    before = DrawCalls();
    run.labelStyle.DrawCursor(Rectf(20.0f, 400.0f, 100.0f, 30.0f), text, 2, ColorRGBAf(1, 1, 1, 1));
    run.cursorDrawsEnabled = DrawCalls() - before;
}

// What the overlay's OnGUI does at its end: the label and the button, then the production end.
void DrawControlsThenEnd()
{
    GUIState* state = GetGUIStatePtr();
    if (state != nullptr && state->behaviourState != nullptr && g_Run != nullptr)
    {
        DrawingRun& run = *g_Run;
        const bool repaint = state->currentEvent->type == kGUIEventRepaint;
        const bool readThisFrame = repaint && !run.frame.read && run.clicks == 1;
        if (readThisFrame)
            run.frame.read = ReadFrame(run.frame.before);
        const NativeGUIContent label = Content("Label");
        GUI::DoLabel(*state, kLabelRect, label, run.labelStyle);
        const NativeGUIContent button = Content("Button");
        if (GUI::DoButton(*state, kButtonRect, button, run.buttonStyle))
            ++run.clicks;
        ++run.buttonCalls;
        if (readThisFrame)
        {
            ReadFrame(run.frame.after);
            CheckDrawingRules(*state, button);
        }
    }
    g_Run->productionEnd();
}

// A solid RGBA texture, point-filtered and uploaded.
Texture2D* SolidTexture(uint8_t r, uint8_t g, uint8_t b)
{
    auto* texture = static_cast<Texture2D*>(Object::Produce(Texture2D::kClassID, 0, kMemTexture, kCreateObjectDefault));
    texture->Reset();
    texture->AwakeAfterLoad(4);
    texture->InitTexture(8, 8, kTexFormatRGBA32, 0, 1, 0);
    uint8_t* pixels = texture->GetRawImageData();
    for (int i = 0; i < 64; ++i)
    {
        pixels[i * 4] = r;
        pixels[i * 4 + 1] = g;
        pixels[i * 4 + 2] = b;
        pixels[i * 4 + 3] = 255;
    }
    texture->SetFilterMode(0);
    texture->Apply(false, false);
    return texture;
}

const uint8_t* Pixel(const std::vector<uint8_t>& image, int x, int guiY)
{
    const int row = kHeight - 1 - guiY;
    return &image[(static_cast<size_t>(row) * kWidth + x) * 4];
}

bool Differs(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int x, int y)
{
    const uint8_t* p = Pixel(a, x, y);
    const uint8_t* q = Pixel(b, x, y);
    return p[0] != q[0] || p[1] != q[1] || p[2] != q[2];
}

class GUIDrawingPlayerLoopTest : public PlaySessionTest
{
};

TEST_F(GUIDrawingPlayerLoopTest, ALabelAndATexturedButtonDrawThroughThePlayerLoopAndATouchClicksItOnce)
{
    DrawingRun run;
    g_Run = &run;
    ZorvaAppController controller;
    bool added = false;
    // The touch lands inside the button; it is lifted two frames later.
    RunHeadlessFrames(controller, "320x480", 14, "6:touch-began 1 100 120;8:touch-ended 1 100 120",
                      [&](long long tick)
                      {
                          if (added || GetGUIManagerPtr() == nullptr || tick < 3)
                              return;
                          added = true;
                          run.buttonStyle.m_States[GUIStyle::kNormal].m_Background.m_InstanceID =
                              SolidTexture(230, 120, 30)->GetInstanceID();
                          run.buttonStyle.m_States[GUIStyle::kActive].m_Background.m_InstanceID =
                              SolidTexture(250, 160, 60)->GetInstanceID();
                          run.buttonStyle.m_States[GUIStyle::kNormal].m_TextColor = ColorRGBAf(1, 1, 1, 1);
                          run.buttonStyle.m_Border = RectOffset{2, 2, 2, 2};
                          run.buttonStyle.m_Alignment = 4;
                          run.labelStyle.m_States[GUIStyle::kNormal].m_TextColor = ColorRGBAf(1, 1, 0.2f, 1);
                          Toolkit::UIDebugOverlay::AddLine(scripthost::NewStringFromUtf8("GUI drawing"));
                          BehaviourGUIHooks& hooks = GetBehaviourGUIHooks();
                          run.productionEnd = hooks.endOnGUI;
                          hooks.endOnGUI = &DrawControlsThenEnd;
                      });
    ASSERT_TRUE(added);
    GetBehaviourGUIHooks().endOnGUI = run.productionEnd;
    g_Run = nullptr;

    EXPECT_GT(run.buttonCalls, 10);
    EXPECT_EQ(run.clicks, 1);
    ASSERT_TRUE(run.frame.read);
    ASSERT_EQ(run.frame.after.size(), run.frame.before.size());
    if (const char* shot = std::getenv("ZORVA_GUI_SHOT"))
    {
        RGBAImage image;
        image.width = kWidth;
        image.height = kHeight;
        image.pixels = run.afterClipped;
        WritePNG(shot, image);
    }

    // Inside the button (its border aside) the pixels changed (but where a white glyph pixel met white snow);
    // outside every control none did.
    int insideChanged = 0;
    int inside = 0;
    int outsideChanged = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
        {
            const bool changed = Differs(run.frame.before, run.frame.after, x, y);
            const bool inButton = x >= 43 && x < 197 && y >= 103 && y < 145;
            const bool nearButton = x >= 38 && x < 202 && y >= 98 && y < 150;
            const bool nearLabel = x >= 18 && x < 222 && y >= 18 && y < 52;
            if (inButton)
            {
                ++inside;
                insideChanged += changed ? 1 : 0;
            }
            else if (!nearButton && !nearLabel)
                outsideChanged += changed ? 1 : 0;
        }
    EXPECT_GE(insideChanged, inside * 99 / 100);
    EXPECT_EQ(outsideChanged, 0);
    // The label's text shows somewhere in its rectangle.
    int labelChanged = 0;
    for (int y = 20; y < 50; ++y)
        for (int x = 20; x < 220; ++x)
            labelChanged += Differs(run.frame.before, run.frame.after, x, y) ? 1 : 0;
    EXPECT_GT(labelChanged, 20);

    EXPECT_EQ(run.belowClipDraws, 0);
    EXPECT_GT(run.rightOfClipDraws, 0);
    EXPECT_EQ(run.cursorDrawsDisabled, 0);
    EXPECT_GT(run.cursorDrawsEnabled, 0);
    // The clipped text shows inside the content rectangle (24 .. 76) and nowhere right of it.
    int clippedInside = 0;
    int clippedBeyond = 0;
    for (int y = 300; y < 330; ++y)
        for (int x = 0; x < kWidth; ++x)
        {
            const bool changed = Differs(run.beforeClipped, run.afterClipped, x, y);
            if (x >= 24 && x < 76)
                clippedInside += changed ? 1 : 0;
            else if (x >= 76)
                clippedBeyond += changed ? 1 : 0;
        }
    EXPECT_GT(clippedInside, 20);
    EXPECT_EQ(clippedBeyond, 0);
}
} // namespace
} // namespace guidrawing
