#pragma once
// UIRegionCamera: makes the camera on its object render only into a screen region that follows the
// interface. Two marker transforms inside the interface, seen by another camera, give the region's upper-left
// and lower-right corners; every frame the camera's viewport rectangle becomes that region and its
// orthographic size scales with the region's height (a mini-view or a 3D preview inside a window).

#include "Runtime/ScriptInterface/CameraScriptClasses.h"
#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"

namespace Toolkit
{
class UIRegionCamera : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(UIRegionCamera, ZorvaEngine::MonoBehaviour, "Toolkit", "UIRegionCamera")
  public:
    ZorvaEngine::Camera* referenceCamera = nullptr; // sees the markers; the main camera when missing
    ZorvaEngine::Transform* upperLeftMarker = nullptr;
    ZorvaEngine::Transform* lowerRightMarker = nullptr;
    ZorvaEngine::Camera* ownCamera = nullptr;
    float fullHeightSize = 1.0f; // the orthographic size for a region of the full screen height

    void Start();
    // After Update, so markers that other behaviours moved this frame are where they end up.
    void LateUpdate();

    static void DeclareScriptMembers(scripthost::ClassBuilder<UIRegionCamera>& c);
};
} // namespace Toolkit
