#include "Game/UI/Toolkit/Layout/GUILayoutLabelStandIn.h"

namespace Toolkit
{
void GUILayoutLabelStandIn::Label(scripthost::ManagedString* text, scripthost::ManagedArray*)
{
    s_Labels.push_back(text != nullptr ? text->text : std::u16string());
}
} // namespace Toolkit
