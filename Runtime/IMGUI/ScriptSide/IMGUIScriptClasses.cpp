#include "Runtime/IMGUI/ScriptSide/IMGUIScriptClasses.h"

#include "Platform/ScriptHost/ScriptHostRegistration.h"
#include "Platform/ScriptHost/ScriptHostRuntime.h"
#include "Runtime/Core/Modules/SeamRegistry.h"
#include "Runtime/IMGUI/ScriptSide/Event.h"
#include "Runtime/IMGUI/ScriptSide/GUIClip.h"
#include "Runtime/IMGUI/ScriptSide/GUIContent.h"
#include "Runtime/IMGUI/ScriptSide/TextEditor.h"
#include "Runtime/ScriptInterface/ZorvaEngineScriptModule.h"

namespace
{
void DeclareIMGUIScriptClasses(scripthost::ModuleBuilder& m)
{
    using namespace ZorvaEngine;
    m.Class<Event>();
    auto clip = m.Declaration<GUIClip>("ZorvaEngine", "GUIClip", &scripthost::ClassOf<scripthost::ManagedObject>(),
                                       scripthost::kClassAbstract | scripthost::kClassSealed);
    GUIClip::DeclareScriptMembers(clip);
    m.Class<GUIContent>();
    m.Enum<TextEditor::TextEditOp>("ZorvaEngine", "TextEditor/TextEditOp", scripthost::GetEnumClass());
    m.Class<TextEditor>();
}
} // namespace

void RegisterIMGUIScriptClasses()
{
    AddZorvaEngineModulePart(&DeclareIMGUIScriptClasses);
    MarkSeamFilledByProduction("AddZorvaEngineModulePart");
}
