#pragma once
// The two ZorvaEngine.WWW calls that reach the asset-bundle loader: the cached-download constructor (a
// WWWCached) and the asset-bundle getter. The loader builds with the player, above the script interface, so the
// player registers them with its own calls (RegisterPlayerInternalCalls).

#include "Runtime/Mono/ScriptingTypes.h"

#include <cstdint>

namespace ZorvaEngine
{
// A download served through the bundle cache (WWWCached) for the URL, version and checksum; the object's
// earlier download, if any, is released.
void WWW_CUSTOM_ConstructCached(ScriptingObjectPtr self, ScriptingStringPtr url, int32_t version, uint32_t crc);
// The bundle the download's archive forms: null until done and for bytes that are no bundle archive; a cached
// download gives its cached bundle. Every call gives the same bundle. Raises the disposed error after Dispose.
ScriptingObjectPtr WWW_Get_Custom_PropAssetBundle(ScriptingObjectPtr self);

void RegisterWWWCachedInternalCalls();
} // namespace ZorvaEngine
