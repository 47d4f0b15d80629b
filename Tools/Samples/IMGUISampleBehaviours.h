#pragma once
// The behaviour of the immediate-mode GUI sample (Samples/IMGUI.app): SampleIMGUIPanel draws, in its OnGUI,
// with the built-in skin: at the left a box of controls placed by rectangle (a label, a push button counting
// its clicks, a hold button counting the repaints it is held in, a toggle), each followed by a label that says
// what it did; at the right rows and columns placed by the layout engine (a title, a row of three stretching
// buttons, a row of a label and a button, a column of two labels). A click logs "IMGUI sample: <button>
// clicked (<count>)", a toggle change "IMGUI sample: toggle on|off". Its "More controls" button loads the
// sample's second level.
//
// SampleIMGUIControlsPanel, the second level: a text field, a password field, a button grid, horizontal and
// vertical sliders, a horizontal scroll bar and a group holding a box and a label, each with a label saying its
// value. A finished keyboard logs "IMGUI sample: name <text>" (the password only by its length: "IMGUI sample:
// password of <n> characters"), a grid choice "IMGUI sample: grid <index>", a slider moved by the pointer
// "IMGUI sample: slider changed". Its "Layout controls" button loads the third level.
//
// SampleIMGUILayoutPanel, the third level, uses the automatic-layout controls only: an area holding a title, a
// row of three buttons, a row of a label and a slider, a column of a toggle and a label, a gap and a scroll region
// of twelve buttons; and a window laid out by itself that the pointer drags by any part of it. A row button logs
// "IMGUI sample: <button> clicked", an item "IMGUI sample: item <n> clicked", a scroll "IMGUI sample: scrolled to
// <y>", a moved window "IMGUI sample: window at <x> <y>", the window's button "IMGUI sample: window button".

#include "Runtime/ScriptInterface/Math/Rect.h"
#include "Runtime/ScriptInterface/Math/Vectors.h"
#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"

#include <cstdint>

namespace scripthost
{
class ModuleBuilder;
}

class SampleIMGUIPanel : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(SampleIMGUIPanel, ZorvaEngine::MonoBehaviour, "ZorvaSamples", "SampleIMGUIPanel")
  public:
    void OnGUI();
    static void DeclareScriptMembers(scripthost::ClassBuilder<SampleIMGUIPanel>& c);

  private:
    void PlacedControls();
    void LaidOutControls();

    int32_t m_Clicks = 0;
    int32_t m_HeldRepaints = 0;
    bool m_Toggle = false;
    int32_t m_RowClicks[3] = {0, 0, 0};
};

class SampleIMGUIControlsPanel : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(SampleIMGUIControlsPanel, ZorvaEngine::MonoBehaviour, "ZorvaSamples", "SampleIMGUIControlsPanel")
  public:
    void OnGUI();
    static void DeclareScriptMembers(scripthost::ClassBuilder<SampleIMGUIControlsPanel>& c);

  private:
    scripthost::ManagedString* m_Name = nullptr;
    scripthost::ManagedString* m_Password = nullptr;
    int32_t m_Grid = 0;
    float m_Slider = 30.0f;
    float m_Vertical = 0.5f;
    float m_Scroll = 20.0f;
    bool m_SliderLogged = false;
};

class SampleIMGUILayoutPanel : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(SampleIMGUILayoutPanel, ZorvaEngine::MonoBehaviour, "ZorvaSamples", "SampleIMGUILayoutPanel")
  public:
    void OnGUI();
    void DrawWindow(int32_t windowId);
    static void DeclareScriptMembers(scripthost::ClassBuilder<SampleIMGUILayoutPanel>& c);

  private:
    ZorvaEngine::Rect m_Window = ZorvaEngine::Rect(440.0f, 40.0f, 320.0f, 180.0f);
    ZorvaEngine::Vector2 m_Scroll;
    float m_LoggedScroll = 0.0f;
    float m_Volume = 60.0f;
    bool m_Music = true;
    int32_t m_WindowClicks = 0;
};

void DeclareIMGUISampleClasses(scripthost::ModuleBuilder& m);
