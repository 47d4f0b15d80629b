#pragma once
// The game's interface atlas, made with the atlas tool: a white square and a nine-slice frame drawn by code,
// in a normal set and a high-resolution set (every image twice the size, pixel scale 0.5, so widgets keep
// their sizes), both in level 0's shared assets as resources, and the reference atlas the interface draws
// from: an atlas without sprites of its own that redirects to the normal set (the quality switch moves the
// redirect). The screens' issues add their images here.

#include "Runtime/Core/Containers/CoreString.h"
#include "Tools/ContentBuilder/AtlasContent.h"

#include <string>
#include <vector>

class ContentFile;
class ContentScripts;
class ContentSession;

// Resource paths (Resources.Load) of the three prefabs.
constexpr const char* kInterfaceAtlasPath = "UI/Interface Atlas";
constexpr const char* kInterfaceAtlasHighResolutionPath = "UI/Interface Atlas HD";
constexpr const char* kInterfaceReferenceAtlasPath = "UI/Interface";
// Sprite names.
constexpr const char* kInterfaceWhiteSprite = "White";
constexpr const char* kInterfaceFrameSprite = "Frame";
// The frame's size and its borders (normal set).
constexpr int kInterfaceFrameSize = 12;
constexpr int kInterfaceFrameBorder = 4;

// Objects the three prefabs add to level 0's shared assets: texture, material, script asset, game object,
// transform and atlas of each set, then the reference atlas's script asset, game object, transform and atlas.
constexpr int kInterfaceAtlasObjectCount = 2 * 6 + 4;

// The description the builder packs (the high-resolution set when asked): the white and frame sprites, then a
// generated sprite for each further name (a plain shape whose colour and outline follow words of its name).
AtlasDescription InterfaceAtlasDescription(bool highResolution, const std::vector<std::string>& spriteNames = {});
// The generated sprite of a name, at one pixel per unit.
AtlasImage GeneratedInterfaceSprite(const std::string& name);

// Adds the two sets and the reference atlas to level 0's shared assets, registered with mainData's resource
// manager, and gives level 0's AssetManager (when the level has one) the reference atlas and the two sets'
// resource paths; the objects are listed in built (normal, high resolution, reference) when it is given.
// False with the reason in error.
bool AddInterfaceAtlases(ContentSession& session, ContentScripts& scripts, ContentFile& mainData, ContentFile& level0,
                         ContentFile& shared0, const std::vector<const ContentFile*>& shaderFiles, core::string* error,
                         std::vector<BuiltAtlas>* built = nullptr);
