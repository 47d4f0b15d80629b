#pragma once
// The last step of level 0's interface: what every screen, panel and widget the earlier steps wrote needs to
// be seen and touched. Level 0's "UI Root" gains the interface camera (an orthographic camera two world units
// high drawing only the interface layer, over the scene's cameras, with the toolkit's input camera), every
// object under it and every prefab holding a widget moves to the interface layer, the main camera stops
// drawing that layer, sprite widgets without an atlas take the interface's reference atlas (so the quality
// switch reaches them) and, when unnamed, the sprite of their object's name, text widgets without a font take the engine font's asset, and the interface atlases
// are packed again with a generated sprite for every sprite name the widgets and the game's code ask for.

#include "Tools/ContentBuilder/AtlasContent.h"

#include <string>
#include <vector>

class ContentFile;
class ContentScripts;
class ContentSession;

// Objects the step adds to level 0: the camera's object, transform, camera and input camera.
inline constexpr int kInterfaceCameraObjectCount = 4;

// The sprite names the game's code sets on widgets at run time (hint icons, currency and badge sprites, the
// leaderboard's tabs); the atlases hold a sprite for each.
std::vector<std::string> RuntimeInterfaceSpriteNames();

// After every step that writes widgets. atlases: the normal and the high-resolution set AddInterfaceAtlases
// built. False with the reason in error.
bool DressInterface(ContentSession& session, ContentScripts& scripts, ContentFile& level0, ContentFile& shared0,
                    std::vector<BuiltAtlas>& atlases, std::string* error);
