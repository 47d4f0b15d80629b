#pragma once
// Small helpers shared by the front end's screen code.

#include "Game/UI/Toolkit/Controls/UIButtonFeedback.h"
#include "Game/UI/Toolkit/Core/UIToolkitTools.h"
#include "Runtime/ScriptInterface/PhysicsScriptClasses.h"

namespace screens
{
// Present and not destroyed (a destroyed engine object counts as missing).
inline bool Present(ZorvaEngine::Object* object)
{
    return Toolkit::UIToolkitTools::IsPresent(object);
}

// Makes a control touchable or not: a toolkit button through its clickable switch, any other behaviour by
// its enabled switch together with the collider on its object, so that a disabled control cannot be hit.
inline void SetInteractive(ZorvaEngine::MonoBehaviour* control, bool on)
{
    if (!Present(control))
        return;
    if (auto* button = dynamic_cast<Toolkit::UIClickButton*>(control))
    {
        button->set_isClickable(on);
        return;
    }
    control->set_enabled(on);
    if (auto* collider = dynamic_cast<ZorvaEngine::Collider*>(control->get_collider()); Present(collider))
        collider->set_enabled(on);
}
} // namespace screens
