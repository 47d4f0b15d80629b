#pragma once
// The optional content of level 0: the bundle manager with its Bundles and the texture-theme switcher with
// two themes. "Winter" is built in (its textures and its clip in the resources under "Winter/SD" and
// "Winter/HD"), is loaded at start and follows the quality; the themes take their textures from it.
// "Aurora" is a bundle file shipped in the streaming-assets folder ("Raw/aurora.unity3d", written by the
// bundle-file writer) with no high-quality variant. The materials and Sounds the Bundles fill are in level
// 0's shared assets with their textures and clips empty.

#include "Runtime/Core/Containers/CoreString.h"

class ContentFile;
class ContentScripts;
class ContentSession;

// What the step adds to level 0's shared assets (four scripts, four materials, the four empty Sounds and
// Bundles, eight textures and a clip of the resources, two themes) and to the level (two game objects with
// their Transform and behaviour).
inline constexpr int kLevelZeroBundleAssetCount = 4 + 3 + 1 + 1 + 8 + 1 + 1 + 1 + 1 + 2;
inline constexpr int kLevelZeroBundleObjectCount = 2 * 3;

// The streamed Bundle's file, in the Data folder's "Raw" folder.
inline constexpr const char* kShippedBundleFileName = "aurora.unity3d";

// After the built-in shaders (the materials use "Diffuse" from the default resources). mainData holds the
// resource directory and level 0; shared0 is level 0's shared-assets file; the bundle file is written into
// dataFolder + "/Raw". False with the reason in error.
bool AddBundleManagerContent(ContentSession& session, ContentScripts& scripts, ContentFile& mainData,
                             ContentFile& shared0, const ContentFile& defaultResources, const core::string& dataFolder,
                             core::string* error);
