#pragma once
// UILayoutTable: arranges its object's children in rows and columns sized by their widgets. Tweens that
// change a child's width, height or scale raise repositionRequested so the table lays out again.
// Only the type and its fields are here so far: the layout itself is not built yet.

#include "Game/UI/Toolkit/Controls/UIControlBase.h"
#include "Runtime/ScriptInterface/Math/Vectors.h"

#include <cstdint>

namespace Toolkit
{
class UIPanel;

class UILayoutTable : public UIControlBase
{
    ZORVA_SCRIPT_CLASS(UILayoutTable, UIControlBase, "Toolkit", "UILayoutTable")
  public:
    // UILayoutTable/Direction.
    enum class Direction : int32_t
    {
        Down = 0,
        Up = 1,
    };

    UIPanel* panel = nullptr;
    int32_t columns = 0;
    Direction direction = Direction::Down;
    bool sortByName = false;
    bool hideInactive = true;
    bool keepWithinPanel = false;
    bool repositionRequested = false;
    ZorvaEngine::Vector2 cellPadding;
    bool hasStarted = false;

    static void DeclareScriptMembers(scripthost::ClassBuilder<UILayoutTable>& c);
};

void DeclareLayoutTableClasses(scripthost::ModuleBuilder& m);
} // namespace Toolkit
