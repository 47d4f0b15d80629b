/*
 * Converts between UTF-8 text and the script host's strings for demonstration code, making a new
 * script string for the caption on each button call.
 */
#include "Game/Plugins/DemoScreenControls.h"

#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Runtime/IMGUI/ScriptSide/GUILayoutControls.h"

namespace democontrols
{
bool Button(const std::string& caption)
{
    return ZorvaEngine::GUILayoutControls::Button(scripthost::NewStringFromUtf8(caption));
}

std::string TextOrNull(scripthost::ManagedString* text)
{
    return text != nullptr ? scripthost::StringToUtf8(text) : std::string("null");
}
} // namespace democontrols
