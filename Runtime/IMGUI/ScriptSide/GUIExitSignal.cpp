/*
 * Allocates the GUI exit exception through the host, typed by its own class record.
 */
#include "Runtime/IMGUI/ScriptSide/GUIExitSignal.h"

#include "Platform/ScriptHost/ScriptHostExceptions.h"

namespace ZorvaEngine
{
GUIExitSignal* GUIExitSignal::Create()
{
    return static_cast<GUIExitSignal*>(scripthost::NewException(&scripthost::ClassOf<GUIExitSignal>(), ""));
}
} // namespace ZorvaEngine
