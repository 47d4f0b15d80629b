#pragma once
// The GUI layer's own exception: GUIUtility.ExitGUI raises it to unwind a behaviour's GUI code to the
// behaviour runtime, which hands it to GUIUtility.EndGUIFromException (accepted, so nothing is logged).

#include "Platform/ScriptHost/ManagedTypes.h"
#include "Platform/ScriptHost/ScriptHostRegistration.h"

namespace ZorvaEngine
{
class GUIExitSignal : public scripthost::Exception
{
    ZORVA_SCRIPT_CLASS(GUIExitSignal, scripthost::Exception, "ZorvaEngine", "GUIExitSignal")
  public:
    static GUIExitSignal* Create();
};
} // namespace ZorvaEngine
