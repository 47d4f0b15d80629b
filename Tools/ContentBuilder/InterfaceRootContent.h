#pragma once
// The interface root prefab the screens place in level 0: an object with the toolkit's root scaler (its
// default height rule), a child orthographic camera two world units high with the toolkit's input camera
// drawing only the interface layer (the input camera sets the engine camera's event mask to 0 when it wakes,
// so the engine's own mouse events stay off; the mask is not stored), and a child root panel. All three objects lie on
// the interface layer, the built-in layer the tag manager names kInterfaceLayerName. The prefab lies in level 0's
// shared assets and in the resource directory.

#include "Runtime/Core/Containers/CoreString.h"

class ContentFile;
class ContentScripts;
class ContentSession;

inline constexpr const char* kInterfaceLayerName = "UI";
inline constexpr const char* kInterfaceRootName = "UI Root";
inline constexpr const char* kInterfaceCameraName = "UI Camera";
inline constexpr const char* kInterfacePanelName = "UI Panel";
// Resource path (lower case, as the resource directory keeps it).
inline constexpr const char* kInterfaceRootResourcePath = "ui/interface root";
// Objects the prefab adds to level 0's shared assets: three scripts, then the root (object, transform,
// scaler), the camera (object, transform, camera, input camera) and the panel (object, transform, panel).
inline constexpr int kInterfaceRootObjectCount = 3 + 3 + 4 + 3;
// The camera's depth: above the scene's cameras.
inline constexpr float kInterfaceCameraDepth = 10.0f;

// mainData holds the resource directory, shared0 is level 0's shared assets. False with the reason in error.
bool AddInterfaceRoot(ContentSession& session, ContentScripts& scripts, ContentFile& mainData, ContentFile& shared0,
                      core::string* error);
