#include "Game/UI/Toolkit/Controls/UILayoutTable.h"

#include "Game/UI/Toolkit/Core/UIPanel.h"

namespace Toolkit
{
void UILayoutTable::DeclareScriptMembers(scripthost::ClassBuilder<UILayoutTable>& c)
{
    using T = UILayoutTable;
    c.Field<&T::panel>("panel", scripthost::kFieldPrivate)
        .Field<&T::columns>("columns")
        .Field<&T::direction>("direction")
        .Field<&T::sortByName>("sortByName")
        .Field<&T::hideInactive>("hideInactive")
        .Field<&T::keepWithinPanel>("keepWithinPanel")
        .Field<&T::repositionRequested>("repositionRequested")
        .Field<&T::cellPadding>("cellPadding")
        .Field<&T::hasStarted>("hasStarted", scripthost::kFieldPrivate);
}

void DeclareLayoutTableClasses(scripthost::ModuleBuilder& m)
{
    m.Class<UIControlBase>();
    m.Enum<UILayoutTable::Direction>("Toolkit", "UILayoutTable/Direction", scripthost::GetEnumClass());
    m.Class<UILayoutTable>();
}
} // namespace Toolkit
