// The script side of the GUI style classes that the engine declares: construction and finalisation over the
// internal calls, bound by name on first use.

#include "Platform/ScriptHost/ScriptHostHeap.h"
#include "Platform/ScriptHost/ScriptHostRuntime.h"
#include "Runtime/ScriptInterface/GUIStyleAPI.h"

namespace ZorvaEngine
{
namespace
{
using scripthost::InternalCallSite;
using Ref = ScriptingObjectPtr;

const InternalCallSite<void(Ref)> s_StyleInit("ZorvaEngine.GUIStyle::Init");
const InternalCallSite<void(Ref)> s_StyleCleanup("ZorvaEngine.GUIStyle::Cleanup");
const InternalCallSite<void(Ref)> s_StateInit("ZorvaEngine.GUIStyleState::Init");
const InternalCallSite<void(Ref)> s_StateCleanup("ZorvaEngine.GUIStyleState::Cleanup");
const InternalCallSite<void(Ref)> s_OffsetInit("ZorvaEngine.RectOffset::Init");
const InternalCallSite<void(Ref)> s_OffsetCleanup("ZorvaEngine.RectOffset::Cleanup");

template <class T> T* CreateOf()
{
    auto* object = static_cast<T*>(scripthost::Heap::NewObject(&scripthost::ClassOf<T>()));
    object->Construct();
    return object;
}
} // namespace

void GUIStyle::Construct()
{
    s_StyleInit(this);
}
void GUIStyle::Finalize()
{
    s_StyleCleanup(this);
}
GUIStyle* GUIStyle::Create()
{
    return CreateOf<GUIStyle>();
}
void GUIStyle::DeclareScriptMembers(scripthost::ClassBuilder<GUIStyle>& c)
{
    c.Finalizer<&GUIStyle::Finalize>().Method<&GUIStyle::Construct>(".ctor");
}

void GUIStyleState::Construct()
{
    s_StateInit(this);
}
void GUIStyleState::Finalize()
{
    s_StateCleanup(this);
}
GUIStyleState* GUIStyleState::Create()
{
    return CreateOf<GUIStyleState>();
}
void GUIStyleState::DeclareScriptMembers(scripthost::ClassBuilder<GUIStyleState>& c)
{
    c.Finalizer<&GUIStyleState::Finalize>().Method<&GUIStyleState::Construct>(".ctor");
}

void RectOffset::Construct()
{
    s_OffsetInit(this);
}
void RectOffset::Finalize()
{
    s_OffsetCleanup(this);
}
RectOffset* RectOffset::Create()
{
    return CreateOf<RectOffset>();
}
void RectOffset::DeclareScriptMembers(scripthost::ClassBuilder<RectOffset>& c)
{
    c.Finalizer<&RectOffset::Finalize>().Method<&RectOffset::Construct>(".ctor");
}

void DeclareGUIStyleClasses(scripthost::ModuleBuilder& m)
{
    m.Class<GUIStyle>();
    m.Class<GUIStyleState>();
    m.Class<RectOffset>();
}
} // namespace ZorvaEngine
