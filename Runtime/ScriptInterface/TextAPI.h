#pragma once
// The script classes of the screen-overlay text API: GUI elements, GUI text and the camera's GUI layer.
// Their members forward to the internal calls registered by name (TextBindings.h).

#include "Platform/ScriptHost/ScriptHostRegistration.h"
#include "Runtime/ScriptInterface/Math/Vectors.h"
#include "Runtime/ScriptInterface/ScriptObjectClasses.h"

namespace ZorvaEngine
{
class GUIElement : public Behaviour
{
    ZORVA_SCRIPT_CLASS(GUIElement, Behaviour, "ZorvaEngine", "GUIElement")
  public:
    static void DeclareScriptMembers(scripthost::ClassBuilder<GUIElement>& c);
};

class GUIText : public GUIElement
{
    ZORVA_SCRIPT_CLASS(GUIText, GUIElement, "ZorvaEngine", "GUIText")
  public:
    void set_text(ManagedString* value);
    static void DeclareScriptMembers(scripthost::ClassBuilder<GUIText>& c);
};

class GUILayer : public Behaviour
{
    ZORVA_SCRIPT_CLASS(GUILayer, Behaviour, "ZorvaEngine", "GUILayer")
  public:
    // The topmost enabled GUI element under the screen point (x, y in pixels), else null.
    GUIElement* HitTest(Vector3 screenPosition);
    static void DeclareScriptMembers(scripthost::ClassBuilder<GUILayer>& c);
};

void DeclareTextClasses(scripthost::ModuleBuilder& m);
} // namespace ZorvaEngine
