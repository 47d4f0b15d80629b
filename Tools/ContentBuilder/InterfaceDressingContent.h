#pragma once
// The last step of level 0's interface: what every screen, panel and widget the earlier steps wrote needs to
// be seen and touched. Level 0's "UI Root" gains the interface camera (an orthographic camera two world units
// high drawing only the interface layer, over the scene's cameras, with the toolkit's input camera), the
// level's other roots that hold widgets (screens written as scene roots) go under it, every object under it
// and every prefab holding a widget moves to the interface layer, the main camera stops
// drawing that layer, text widgets without a font take the engine font's asset, and sprite widgets without an
// atlas take the game's interface atlas (and, when unnamed, the sprite of their object's name): the
// interface's white and frame sprites and a generated sprite for every sprite name those widgets and the
// game's code ask for, appended to level 0's shared assets.

#include <string>
#include <vector>

class ContentFile;
class ContentScripts;
class ContentSession;

// Objects the step adds to level 0: the camera's object, transform, camera and input camera.
inline constexpr int kInterfaceCameraObjectCount = 4;
inline constexpr const char* kGameInterfaceAtlasName = "Game Interface Atlas";
// Assets the step appends to level 0's shared assets: the game atlas's texture, material, script asset, game
// object, transform and atlas.
inline constexpr int kGameInterfaceAtlasAssetCount = 6;

// The sprite names the game's code sets on widgets at run time (hint icons, currency and badge sprites, the
// leaderboard's tabs); the atlases hold a sprite for each.
std::vector<std::string> RuntimeInterfaceSpriteNames();

// After every step that writes widgets; shaderFiles hold the toolkit's texture shader. False with the reason
// in error.
bool DressInterface(ContentSession& session, ContentScripts& scripts, ContentFile& level0, ContentFile& shared0,
                    const std::vector<const ContentFile*>& shaderFiles, std::string* error);
