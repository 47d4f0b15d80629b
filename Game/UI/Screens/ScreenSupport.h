#pragma once
// Small helpers shared by the front end's screen code.

#include "Game/UI/Toolkit/Core/UIToolkitTools.h"

namespace screens
{
// Present and not destroyed (a destroyed engine object counts as missing).
inline bool Present(ZorvaEngine::Object* object)
{
    return Toolkit::UIToolkitTools::IsPresent(object);
}
} // namespace screens
