#pragma once
// UILayoutTable: arranges its object's children in rows and columns sized by their widgets (a variable-size
// table, unlike the fixed-cell grid). It lays out when it starts and again on request: tweens that change a
// child's width, height or scale raise repositionRequested, and code can request or run a layout. After each
// layout it keeps its content inside an enclosing scroll area or panel when asked to and calls its handler.

#include "Game/UI/Toolkit/Controls/UIControlBase.h"
#include "Game/UI/Toolkit/Core/GrowableList.h"
#include "Game/UI/Toolkit/Input/UICallback.h"
#include "Runtime/ScriptInterface/Math/Vectors.h"

#include <cstdint>

namespace Toolkit
{
class UIPanel;
class UIScrollArea;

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

    UICallbackFunction* repositionedHandler = nullptr;
    UIPanel* panel = nullptr;
    UIScrollArea* scrollArea = nullptr;
    GrowableList<ZorvaEngine::Transform*>* children = nullptr; // the children in the last layout
    int32_t columns = 0;
    Direction direction = Direction::Down;
    bool sortByName = false;
    bool hideInactive = true;
    bool keepWithinPanel = false;
    bool repositionRequested = false;
    ZorvaEngine::Vector2 cellPadding;
    bool hasStarted = false;

    // The children taking part in a layout: filled when empty, returned unchanged otherwise.
    GrowableList<ZorvaEngine::Transform*>* GetChildren();
    void Reposition();

    void Start();
    void LateUpdate();

    static void DeclareScriptMembers(scripthost::ClassBuilder<UILayoutTable>& c);

  private:
    GrowableList<ZorvaEngine::Transform*>* ChildList();
    void Arrange(GrowableList<ZorvaEngine::Transform*>* list);
};

void DeclareLayoutTableClasses(scripthost::ModuleBuilder& m);
} // namespace Toolkit
