#pragma once
// ZorvaEngine.GUIStyle, ZorvaEngine.GUIStyleState and ZorvaEngine.RectOffset as the engine declares them: each
// keeps the address of its native record (Runtime/IMGUI/Base/GUIStyle.h) as its one native field, so script
// fields of these classes store the engine's records. The constructor makes the record through the "Init"
// internal call and the finaliser frees it through "Cleanup"; everything else goes through the internal calls
// of GUIStyleBindings.h. The script-side members of the style classes are the script GUI's.

#include "Platform/ScriptHost/ScriptHostRegistration.h"
#include "Runtime/Mono/Serialization/ScriptFieldEngineValues.h"

namespace ZorvaEngine
{
class GUIStyle : public ScriptingNativeValueObject
{
    ZORVA_SCRIPT_CLASS(GUIStyle, scripthost::ManagedObject, "ZorvaEngine", "GUIStyle")
  public:
    void Construct();
    void Finalize();
    static GUIStyle* Create();
    static void DeclareScriptMembers(scripthost::ClassBuilder<GUIStyle>& c);
};

class GUIStyleState : public ScriptingNativeValueObject
{
    ZORVA_SCRIPT_CLASS(GUIStyleState, scripthost::ManagedObject, "ZorvaEngine", "GUIStyleState")
  public:
    void Construct();
    void Finalize();
    static GUIStyleState* Create();
    static void DeclareScriptMembers(scripthost::ClassBuilder<GUIStyleState>& c);
};

class RectOffset : public ScriptingNativeValueObject
{
    ZORVA_SCRIPT_CLASS(RectOffset, scripthost::ManagedObject, "ZorvaEngine", "RectOffset")
  public:
    void Construct();
    void Finalize();
    static RectOffset* Create();
    static void DeclareScriptMembers(scripthost::ClassBuilder<RectOffset>& c);
};

void DeclareGUIStyleClasses(scripthost::ModuleBuilder& m);
} // namespace ZorvaEngine
