// A behaviour's OnGUI in the real player loop, with the built-in skin, on the OpenGL ES 2.0 device over the GL
// recorder (the player starts on that device, so the skin's textures and the font's glyph texture are made on
// it): the repaint binds the push button's background texture and the font's texture and draws, and a press
// and release inside the button make it answer true once.

#include "Runtime/Core/Objects/PPtr.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/IMGUI/Base/GUIEventQueue.h"
#include "Runtime/IMGUI/Base/GUIStyle.h"
#include "Runtime/IMGUI/ScriptSide/GUI.h"
#include "Runtime/IMGUI/ScriptSide/GUISkin.h"
#include "Runtime/ScriptInterface/GUIStyleAPI.h"
#include "Runtime/ScriptInterface/GUIUtilityAPI.h"
#include "Runtime/Text/Font.h"
#include "Tests/IMGUI/ScriptSide/PlayerLoop/GLRecorderPlayerTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
namespace api = ZorvaEngine;

const api::Rect kButton(20.0f, 60.0f, 150.0f, 40.0f);

// Draws a label and a push button; counts the button's answers of true.
class PushButtonPanel : public api::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(PushButtonPanel, api::MonoBehaviour, "", "PushButtonPanel")
  public:
    void OnGUI()
    {
        api::GUI::DrawLabel(api::Rect(20.0f, 20.0f, 200.0f, 24.0f), scriptapitest::S("A label"));
        if (api::GUI::PushButton(kButton, scriptapitest::S("Push")))
            ++clicks;
    }
    int32_t clicks = 0;
    static void DeclareScriptMembers(scripthost::ClassBuilder<PushButtonPanel>& c)
    {
        c.Method<&PushButtonPanel::OnGUI>("OnGUI");
    }
};

void DeclarePushButtonModule(scripthost::ModuleBuilder& m)
{
    m.Class<PushButtonPanel>();
}

class PushButtonRecorderTest : public GLRecorderPlayerTest
{
  protected:
    void SetUp() override
    {
        scripthost::RegisterModule("PushButtonProbe.dll", &DeclarePushButtonModule);
        GLRecorderPlayerTest::SetUp();
    }

    // The GL name the device gave the texture, 0 when it has none.
    static uint32_t GLNameOf(const Texture* texture)
    {
        if (texture == nullptr)
            return 0;
        const TextureIdMap::iterator found = GetTextureIdMap().Find(texture->GetTextureID());
        return found != GetTextureIdMap().End() ? found->glName : 0;
    }
};

TEST_F(PushButtonRecorderTest, TheRepaintDrawsTheButtonsTextureAndTextAndAClickInsideAnswersTrueOnce)
{
    PushButtonPanel* panel = AddComponentOnNew<PushButtonPanel>("GUI");
    ASSERT_NE(panel, nullptr);
    Frame();

    // The built-in skin's button background and the default font's glyph texture, as made on this device.
    api::GUISkin* skin = api::GUIUtility::GetDefaultSkin();
    ASSERT_NE(skin, nullptr);
    const auto* button = static_cast<const ::GUIStyle*>(skin->get_buttonStyle()->m_NativeValue);
    const Texture* background = PPtr<Texture>(button->m_States[0].m_Background.m_InstanceID);
    ASSERT_NE(background, nullptr) << "the built-in button style has a background";
    const uint32_t backgroundName = GLNameOf(background);
    ASSERT_NE(backgroundName, 0u);
    Font* font = ::GUIStyle::GetDefaultFont();
    ASSERT_NE(font, nullptr);

    m_Recorder->ClearCalls();
    Frame();
    const uint32_t fontName = GLNameOf(font->GetTexture());
    ASSERT_NE(fontName, 0u) << "the label's text made the glyph texture";
    const std::vector<std::string>& calls = m_Recorder->GetCalls();
    auto bound = [&](uint32_t name)
    {
        const std::string bind = "glBindTexture(GL_TEXTURE_2D, " + std::to_string(name) + ")";
        const auto at = std::find(calls.begin(), calls.end(), bind);
        if (at == calls.end())
            return false;
        // Something is drawn with it.
        return std::any_of(at, calls.end(), [](const std::string& call) { return call.rfind("glDraw", 0) == 0; });
    };
    EXPECT_TRUE(bound(backgroundName)) << ::testing::PrintToString(calls);
    EXPECT_TRUE(bound(fontName)) << ::testing::PrintToString(calls);

    // A press and a release inside the button: one click, and none from the frames after it.
    const float x = kButton.get_x() + 30.0f;
    const float y = kButton.get_y() + 20.0f;
    Queue(0, x, y);
    Frame();
    EXPECT_EQ(panel->clicks, 0) << "a press alone is no click";
    Queue(1, x, y);
    Frame();
    EXPECT_EQ(panel->clicks, 1);
    Frame();
    Frame();
    EXPECT_EQ(panel->clicks, 1);

    // Released outside after a press inside: no click.
    Queue(0, x, y);
    Frame();
    Queue(1, x + 500.0f, y);
    Frame();
    EXPECT_EQ(panel->clicks, 1);
}
} // namespace
