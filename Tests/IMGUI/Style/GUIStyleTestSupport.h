#pragma once
// The GUI style tests' scene: the text drawing scene (recording device, a static font whose letters advance 6
// on lines 12 apart) with the GUI state made, its clip stack begun on the master event, and helpers for
// textures, styles on the scene's font and contents with owned texts.

#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/IMGUI/Base/GUIStyle.h"
#include "Runtime/IMGUI/GUIContent.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Tests/Text/Drawing/TextDrawingTestSupport.h"

#include <string>

namespace guistyletest
{
class GUIStyleScene : public TextDrawingTests::TextDrawingTest
{
  protected:
    void SetUp() override
    {
        TextDrawingTest::SetUp();
        GUIState::Create();
        GetGUIState().clipStack.Begin(*GetGUIState().currentEvent);
    }
    void TearDown() override
    {
        GUIState::Destroy();
        TextDrawingTest::TearDown();
    }

    static Texture2D* MakeTexture(int width, int height)
    {
        auto* texture =
            static_cast<Texture2D*>(Object::Produce(Texture2D::kClassID, 0, kMemTexture, kCreateObjectDefault));
        texture->Reset();
        texture->InitTexture(width, height, kTexFormatRGBA32, 0, 1, 0);
        return texture;
    }
    GUIStyle StyleWithFont() const
    {
        GUIStyle style;
        style.m_Font.m_InstanceID = font->GetInstanceID();
        return style;
    }
    static NativeGUIContent Content(const std::u16string& text, const std::u16string& tooltip = u"")
    {
        NativeGUIContent content;
        content.text = UTF16String(reinterpret_cast<const uint16_t*>(text.data()), static_cast<int32_t>(text.size()));
        content.tooltip =
            UTF16String(reinterpret_cast<const uint16_t*>(tooltip.data()), static_cast<int32_t>(tooltip.size()));
        return content;
    }
};
} // namespace guistyletest
