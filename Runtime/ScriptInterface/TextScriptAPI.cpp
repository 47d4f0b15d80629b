// The script side of the GUI text classes: bodies that forward to the internal calls, bound by name on first
// use.

#include "Platform/ScriptHost/ScriptHostRuntime.h"
#include "Runtime/ScriptInterface/TextAPI.h"

namespace ZorvaEngine
{
namespace
{
using scripthost::InternalCallSite;
using Ref = ScriptingObjectPtr;

const InternalCallSite<void(Ref, ScriptingStringPtr)> s_GUITextSetText("ZorvaEngine.GUIText::set_text");
const InternalCallSite<Ref(Ref, const Vector3*)> s_GUILayerHitTest("ZorvaEngine.GUILayer::INTERNAL_CALL_HitTest");
} // namespace

void GUIElement::DeclareScriptMembers(scripthost::ClassBuilder<GUIElement>&) {}

void GUIText::set_text(ManagedString* value)
{
    s_GUITextSetText(this, value);
}
void GUIText::DeclareScriptMembers(scripthost::ClassBuilder<GUIText>& c)
{
    c.Method<&GUIText::set_text>("set_text");
}

GUIElement* GUILayer::HitTest(Vector3 screenPosition)
{
    return dynamic_cast<GUIElement*>(s_GUILayerHitTest(this, &screenPosition));
}
void GUILayer::DeclareScriptMembers(scripthost::ClassBuilder<GUILayer>& c)
{
    c.Method<&GUILayer::HitTest>("HitTest");
}

void DeclareTextClasses(scripthost::ModuleBuilder& m)
{
    m.Class<GUIElement>();
    m.Class<GUIText>();
    m.Class<GUILayer>();
}
} // namespace ZorvaEngine
