#pragma once
// The reference rectangle that the screen anchor and the screen stretch follow: a container widget's corners,
// a container panel's screen or clip area, the bounds of the widgets under a container object, or, without a
// container, a camera's pixel viewport. Both behaviours take it from the same sources in the same order.

#include "Runtime/ScriptInterface/CameraScriptClasses.h"
#include "Runtime/ScriptInterface/Math/Rect.h"
#include "Runtime/ScriptInterface/ScriptObjectClasses.h"

namespace Toolkit
{
class UIPanel;
class UIRootScaler;

struct UIReferenceRect
{
    enum class Source
    {
        None,           // no container and no camera: nothing to follow
        Widget,         // the container's widget corners
        UnclippedPanel, // a screen-sized area centred on the container panel's origin
        ClippedPanel,   // the container panel's clip rectangle
        Widgets,        // the bounds of the widgets under the container
        Camera,         // the camera's pixel rectangle (screen pixels)
    };

    Source source = Source::None;
    ZorvaEngine::Rect rect;
    UIPanel* panel = nullptr; // the container's panel for the two panel sources

    bool Found() const { return source != Source::None; }
    bool InCameraMode() const { return source == Source::Camera; }

    // The rectangle of the container (which may be absent) or else the camera's. Widget corners and widget
    // bounds are expressed in the space transform's local space; a missing space transform means world space
    // for the widget corners and the container's own space for the widget bounds. root (may be absent)
    // gives the virtual height of an unclipped panel's area.
    static UIReferenceRect Find(ZorvaEngine::GameObject* container, ZorvaEngine::Camera* camera, UIRootScaler* root,
                                ZorvaEngine::Transform* space);
};
} // namespace Toolkit
