#pragma once
// Small helpers of the plugins' demonstration screens and listeners: a layout button with a UTF-8 caption and
// a script string's text for a log line ("null" for null).

#include "Platform/ScriptHost/ManagedTypes.h"

#include <string>

namespace democontrols
{
// GUILayout.Button with the caption; true when clicked in this pass.
bool Button(const std::string& caption);
std::string TextOrNull(scripthost::ManagedString* text);
} // namespace democontrols
