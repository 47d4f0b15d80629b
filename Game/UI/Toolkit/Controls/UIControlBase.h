#pragma once
// UIControlBase: the empty base the toolkit's controls share (bars, sliders, tables, toggles, grids, popup
// lists and the tint feedback), so code can treat them as one type.

#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"

namespace Toolkit
{
class UIControlBase : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(UIControlBase, ZorvaEngine::MonoBehaviour, "Toolkit", "UIControlBase")
};
} // namespace Toolkit
