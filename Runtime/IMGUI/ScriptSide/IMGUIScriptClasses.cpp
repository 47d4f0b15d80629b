/*
 * Adds the script-side GUI's classes to the engine's script module in two steps.
 * RegisterIMGUIScriptClasses hands over the address of a declaring function, and that function
 * describes the classes once it is called with a module builder. Types that belong to this part
 * are declared through the builder, directly or by helpers such as DeclareGUIClass. GUIStyle and
 * GUIUtility already have class objects, so their extra members are attached to those instead of
 * being declared again.
 */
#include "Runtime/IMGUI/ScriptSide/IMGUIScriptClasses.h"

#include "Platform/ScriptHost/ScriptHostRegistration.h"
#include "Platform/ScriptHost/ScriptHostRuntime.h"
#include "Runtime/Core/Modules/SeamRegistry.h"
#include "Runtime/IMGUI/ScriptSide/Event.h"
#include "Runtime/IMGUI/ScriptSide/GUI.h"
#include "Runtime/IMGUI/ScriptSide/GUIClip.h"
#include "Runtime/IMGUI/ScriptSide/GUIContent.h"
#include "Runtime/IMGUI/ScriptSide/GUIExitSignal.h"
#include "Runtime/IMGUI/ScriptSide/GUILayout.h"
#include "Runtime/IMGUI/ScriptSide/GUILayoutControls.h"
#include "Runtime/IMGUI/ScriptSide/GUIScrollArea.h"
#include "Runtime/IMGUI/ScriptSide/GUISkin.h"
#include "Runtime/IMGUI/ScriptSide/GUISliderHandler.h"
#include "Runtime/IMGUI/ScriptSide/GUIWindowCallback.h"
#include "Runtime/IMGUI/ScriptSide/TextEditor.h"
#include "Runtime/ScriptInterface/GUIUtilityAPI.h"
#include "Runtime/ScriptInterface/ZorvaEngineScriptModule.h"

namespace
{
void DeclareIMGUIScriptClasses(scripthost::ModuleBuilder& m)
{
    using namespace ZorvaEngine;
    m.Class<Event>();
    // Abstract and sealed together are how the runtime marks a static class: scripts can neither
    // create nor derive from GUIClip.
    auto clip = m.Declaration<GUIClip>("ZorvaEngine", "GUIClip", &scripthost::ClassOf<scripthost::ManagedObject>(),
                                       scripthost::kClassAbstract | scripthost::kClassSealed);
    GUIClip::DeclareScriptMembers(clip);
    m.Class<GUIContent>();
    m.Class<GUIExitSignal>();
    m.Class<GUISettings>();
    m.Class<GUISkin>();
    DeclareGUIClass(m);
    m.Class<ScrollAreaState>();
    m.Class<WindowCallback>();
    DeclareGuiSliderClasses(m);
    DeclareGUILayoutClasses(m);
    DeclareGUILayoutControlsClasses(m);
    // The engine declares GUIStyle and GUIUtility; their members over skins, contents and layout are ours.
    scripthost::ClassBuilder<ZorvaEngine::GUIStyle> style(scripthost::ClassOf<ZorvaEngine::GUIStyle>());
    DeclareGUIStyleSkinMembers(style);
    scripthost::ClassBuilder<ZorvaEngine::GUIUtility> utility(scripthost::ClassOf<ZorvaEngine::GUIUtility>());
    GUIUtility::DeclareScriptSideMembers(utility);
    // The slash puts the enum inside TextEditor, so scripts write TextEditor.TextEditOp.
    m.Enum<TextEditor::TextEditOp>("ZorvaEngine", "TextEditor/TextEditOp", scripthost::GetEnumClass());
    m.Class<TextEditor>();
}
} // namespace

void RegisterIMGUIScriptClasses()
{
    // Only the function's address is passed; the declarations need the builder that its caller
    // supplies.
    AddZorvaEngineModulePart(&DeclareIMGUIScriptClasses);
    MarkSeamFilledByProduction("AddZorvaEngineModulePart");
}
