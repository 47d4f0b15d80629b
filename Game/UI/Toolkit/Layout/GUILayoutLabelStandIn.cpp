#include "Game/UI/Toolkit/Layout/GUILayoutLabelStandIn.h"

#include "Runtime/ScriptInterface/StandInDeclaration.h"
namespace
{
// The stand-in in the wiring report, open until its subsystem replaces it.
const ZorvaEngine::StandInDeclaration kGUILayoutLabelStandInDeclaration("GUILayoutLabelStandIn", "Game/UI/Toolkit");
} // namespace

namespace Toolkit
{
void GUILayoutLabelStandIn::Label(scripthost::ManagedString* text, scripthost::ManagedArray*)
{
    s_Labels.push_back(text != nullptr ? text->text : std::u16string());
}
} // namespace Toolkit
