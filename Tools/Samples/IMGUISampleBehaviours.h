#pragma once
// The behaviour of the immediate-mode GUI sample (Samples/IMGUI.app): SampleIMGUIPanel draws, in its OnGUI,
// with the built-in skin: at the left a box of controls placed by rectangle (a label, a push button counting
// its clicks, a hold button counting the repaints it is held in, a toggle), each followed by a label that says
// what it did; at the right rows and columns placed by the layout engine (a title, a row of three stretching
// buttons, a row of a label and a button, a column of two labels). A click logs "IMGUI sample: <button>
// clicked (<count>)", a toggle change "IMGUI sample: toggle on|off".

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

void DeclareIMGUISampleClasses(scripthost::ModuleBuilder& m);
