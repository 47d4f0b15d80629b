// The script side of ZorvaEngine.Gradient: bodies that forward to the internal calls, bound by name on first
// use.

#include "Platform/ScriptHost/ScriptHostHeap.h"
#include "Platform/ScriptHost/ScriptHostRuntime.h"
#include "Runtime/ScriptInterface/GradientAPI.h"

namespace ZorvaEngine
{
namespace
{
using scripthost::InternalCallSite;
using Ref = ScriptingObjectPtr;
using Arr = ScriptingArrayPtr;

#define ZORVA_GRADIENT_CALL(name) "ZorvaEngine.Gradient::" name
const InternalCallSite<void(Ref)> s_Init(ZORVA_GRADIENT_CALL("Init"));
const InternalCallSite<void(Ref)> s_Cleanup(ZORVA_GRADIENT_CALL("Cleanup"));
const InternalCallSite<Color(Ref, float)> s_Evaluate(ZORVA_GRADIENT_CALL("Evaluate"));
const InternalCallSite<Arr(Ref)> s_GetColorKeys(ZORVA_GRADIENT_CALL("get_colorKeys"));
const InternalCallSite<void(Ref, Arr)> s_SetColorKeys(ZORVA_GRADIENT_CALL("set_colorKeys"));
const InternalCallSite<Arr(Ref)> s_GetAlphaKeys(ZORVA_GRADIENT_CALL("get_alphaKeys"));
const InternalCallSite<void(Ref, Arr)> s_SetAlphaKeys(ZORVA_GRADIENT_CALL("set_alphaKeys"));
const InternalCallSite<void(Ref, Arr, Arr)> s_SetKeys(ZORVA_GRADIENT_CALL("SetKeys"));
#undef ZORVA_GRADIENT_CALL
} // namespace

void Gradient::Construct()
{
    s_Init(this);
}
Gradient* Gradient::Create()
{
    auto* gradient = static_cast<Gradient*>(scripthost::Heap::NewObject(&scripthost::ClassOf<Gradient>()));
    gradient->Construct();
    return gradient;
}
void Gradient::Finalize()
{
    s_Cleanup(this);
}
Color Gradient::Evaluate(float time)
{
    return s_Evaluate(this, time);
}
scripthost::ArrayOf<GradientColorKey>* Gradient::get_colorKeys()
{
    return static_cast<scripthost::ArrayOf<GradientColorKey>*>(s_GetColorKeys(this));
}
void Gradient::set_colorKeys(scripthost::ArrayOf<GradientColorKey>* value)
{
    s_SetColorKeys(this, value);
}
scripthost::ArrayOf<GradientAlphaKey>* Gradient::get_alphaKeys()
{
    return static_cast<scripthost::ArrayOf<GradientAlphaKey>*>(s_GetAlphaKeys(this));
}
void Gradient::set_alphaKeys(scripthost::ArrayOf<GradientAlphaKey>* value)
{
    s_SetAlphaKeys(this, value);
}
void Gradient::SetKeys(scripthost::ArrayOf<GradientColorKey>* colorKeys,
                       scripthost::ArrayOf<GradientAlphaKey>* alphaKeys)
{
    s_SetKeys(this, colorKeys, alphaKeys);
}

void Gradient::DeclareScriptMembers(scripthost::ClassBuilder<Gradient>& c)
{
    using C = Gradient;
    // The native gradient is engine data, not a script field.
    c.Finalizer<&C::Finalize>()
        .Method<&C::Construct>(".ctor")
        .Method<&C::Evaluate>("Evaluate")
        .Method<&C::get_colorKeys>("get_colorKeys")
        .Method<&C::set_colorKeys>("set_colorKeys")
        .Method<&C::get_alphaKeys>("get_alphaKeys")
        .Method<&C::set_alphaKeys>("set_alphaKeys")
        .Method<&C::SetKeys>("SetKeys");
}

void DeclareGradientClasses(scripthost::ModuleBuilder& m)
{
    const scripthost::HostClass* valueType = &scripthost::ClassOf<scripthost::corlib::ValueType>();
    m.ValueType<GradientColorKey>("ZorvaEngine", "GradientColorKey", valueType)
        .Field<&GradientColorKey::color>("color")
        .Field<&GradientColorKey::time>("time");
    m.ValueType<GradientAlphaKey>("ZorvaEngine", "GradientAlphaKey", valueType)
        .Field<&GradientAlphaKey::alpha>("alpha")
        .Field<&GradientAlphaKey::time>("time");
    m.Class<Gradient>();
}
} // namespace ZorvaEngine
