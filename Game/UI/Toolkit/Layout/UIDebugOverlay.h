#pragma once
// UIDebugOverlay: a development aid. Class-wide operations show the latest diagnostic texts on screen through
// the immediate-mode GUI while the game runs, and outline a box in the scene with debug lines. The overlay
// object is made on the first text and kept across scene loads.

#include "Runtime/ScriptInterface/Math/Bounds.h"
#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"

namespace Toolkit
{
class UIDebugOverlay : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(UIDebugOverlay, ZorvaEngine::MonoBehaviour, "Toolkit", "UIDebugOverlay")
  public:
    // Oldest first; settles at kMaxLines texts.
    static constexpr int32_t kMaxLines = 21;
    static scripthost::ManagedList* lines; // List<string>, made on first use
    static UIDebugOverlay* current;

    static scripthost::ManagedList* Lines();
    // While playing the text joins the overlay (made when there is none); otherwise it is only logged.
    static void AddLine(scripthost::ManagedString* text);
    // The rectangle of the box's x and y extent at its centre's depth, in red for one frame.
    static void DrawBoundsOutline(ZorvaEngine::Bounds bounds);

    // One label per text.
    void OnGUI();

    static void DeclareScriptMembers(scripthost::ClassBuilder<UIDebugOverlay>& c);
};
} // namespace Toolkit
