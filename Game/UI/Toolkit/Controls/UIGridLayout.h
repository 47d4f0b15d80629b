#pragma once
// UIGridLayout: places the direct children of its object in a grid of equal cells (or, measured, one after
// another by their box-collider sizes), optionally sorted by name and centred on the grid's origin, then
// refreshes the bars of an enclosing scroll area.

#include "Game/UI/Toolkit/Controls/UIControlBase.h"

#include <cstdint>

namespace Toolkit
{
class UIGridLayout : public UIControlBase
{
    ZORVA_SCRIPT_CLASS(UIGridLayout, UIControlBase, "Toolkit", "UIGridLayout")
  public:
    // UIGridLayout/Arrangement.
    enum class Arrangement : int32_t
    {
        Rows = 0,
        Columns = 1,
    };
    // UIGridLayout/Centring.
    enum class Centring : int32_t
    {
        NoCentring = 0,
        CentreAcross = 1,
        CentreDown = 2,
        CentreBoth = 3,
    };

    Arrangement arrangement = Arrangement::Rows;
    Centring centring = Centring::NoCentring;
    int32_t lineLength = 0;
    float cellWidth = 200.0f;
    float cellHeight = 200.0f;
    bool repositionRequested = false;
    bool sortByName = false;
    bool skipInactive = true;
    bool measureCells = false;
    bool started = false;

    void Reposition();
    static int32_t CompareByName(ZorvaEngine::Transform* a, ZorvaEngine::Transform* b);
    void StartUp();
    void FrameStep();

    void Start() { StartUp(); }
    void Update() { FrameStep(); }

    static void DeclareScriptMembers(scripthost::ClassBuilder<UIGridLayout>& c);
};
} // namespace Toolkit
