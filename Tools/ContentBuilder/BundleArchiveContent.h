#pragma once
// Bundle files: a raw web archive ("ZorvaRaw") of one serialized file "CAB-<name>" holding an AssetBundle
// (path ID 1) that lists each asset under its name in lower case, followed by the assets. The bundle
// manager opens such files from the streaming-assets folder or from the temporary-cache folder through the
// engine's bundle cache and loads the assets by name. Clips go in with their bytes inline: a bundle file
// carries no streamed resource image beside it.

#include "Runtime/Core/Containers/CoreContainers.h"
#include "Runtime/Core/Containers/CoreString.h"

#include <cstdint>

class AudioClip;
class ContentSession;
class Object;
struct SynthesisedSoundDescription;

// The archive's bytes; the assets must refer to nothing outside themselves. False with the reason in error.
bool WriteBundleArchive(const core::string& name, const core::vector<Object*>& assets, core::vector<uint8_t>& bytes,
                        core::string* error);
// The same written to a file (its folder is created first).
bool WriteBundleArchiveFile(const core::string& path, const core::string& name, const core::vector<Object*>& assets,
                            core::string* error);

// A clip of a synthesised tone with its WAV image inline (decompressed on load), for bundle files.
AudioClip* MakeInlineSynthesisedClip(ContentSession& session, const SynthesisedSoundDescription& sound);
