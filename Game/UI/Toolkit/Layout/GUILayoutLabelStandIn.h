#pragma once
// GUILayoutLabelStandIn: stands in for the immediate-mode GUI's automatic-layout label
// (GUILayoutControls.Label) until that GUI exists. It shows nothing: it records the texts of the labels
// asked for, in order, so that a GUI pass run by hand (MonoBehaviour::DoGUI) can be checked.

#include "Platform/ScriptHost/ManagedTypes.h"

#include <string>
#include <vector>

namespace Toolkit
{
class GUILayoutLabelStandIn
{
  public:
    // One label with the text; the layout hints (an array, empty here) are not read.
    static void Label(scripthost::ManagedString* text, scripthost::ManagedArray* hints);

    // The texts of the labels since the last Clear, oldest first.
    static const std::vector<std::u16string>& Labels() { return s_Labels; }
    static void Clear() { s_Labels.clear(); }

  private:
    static inline std::vector<std::u16string> s_Labels;
};
} // namespace Toolkit
