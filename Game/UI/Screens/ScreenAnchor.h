#pragma once
// Screen-edge anchors: components that place their object relative to the screen once, when they start.
// ScreenAnchor finds the UI camera (configured, else the first camera drawing the object's layer) and the
// toolkit root above the object, then runs its placement hook. CentredBandAnchor moves its object
// horizontally to the right edge of a 1024-unit band centred on the screen, keeping its screen height and
// depth. Transition groups run Start of every anchor below them when they wake, so anchors are placed for
// the shown layout. Main thread only.

#include "Runtime/ScriptInterface/CameraScriptClasses.h"
#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"

namespace Toolkit
{
class UIRootScaler;
}

class ScreenAnchor : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(ScreenAnchor, ZorvaEngine::MonoBehaviour, "", "ScreenAnchor")
  public:
    ZorvaEngine::Camera* uiCamera = nullptr;
    Toolkit::UIRootScaler* root = nullptr; // looked up at every start
    // When set, the component removes itself after placing its object while the game plays.
    bool destroyAfterPlacing = false;

    // The start message; also run by an enclosing transition group's wake-up.
    void Start();
    virtual void Place() {}
    static void DeclareScriptMembers(scripthost::ClassBuilder<ScreenAnchor>& c);
};

class CentredBandAnchor : public ScreenAnchor
{
    ZORVA_SCRIPT_CLASS(CentredBandAnchor, ScreenAnchor, "", "CentredBandAnchor")
  public:
    // The width of the band the front end is laid out for, in UI units.
    static constexpr float kBandWidth = 1024.0f;

    // The band's right edge as a fraction of the screen width, for a UI of that width in UI units.
    static float BandEdgeFraction(float uiWidth);
    void Place() override;
    static void DeclareScriptMembers(scripthost::ClassBuilder<CentredBandAnchor>& c);
};

void DeclareScreenAnchorScriptClasses(scripthost::ModuleBuilder& m);
