#pragma once
// Natives of ZorvaEngine.TextAsset's internal calls and their table under the registered names. The
// receiver is resolved strictly: a missing text asset raises NullReferenceException with an empty message.

#include "Runtime/Mono/ScriptingTypes.h"
#include "Runtime/ScriptInterface/Math/InternalCallEntry.h"

namespace ZorvaEngine
{
inline constexpr const char* kTextAssetGetTextName = "ZorvaEngine.TextAsset::get_text";
inline constexpr const char* kTextAssetGetBytesName = "ZorvaEngine.TextAsset::get_bytes";

// The text as a script string; the empty string when the data is not valid UTF-8.
ScriptingStringPtr TextAsset_Get_Custom_PropText(ScriptingObjectPtr self);
// A fresh System.Byte array with a copy of every byte of the data.
ScriptingArrayPtr TextAsset_Get_Custom_PropBytes(ScriptingObjectPtr self);

InternalCallTable GetTextAssetInternalCalls();
} // namespace ZorvaEngine
