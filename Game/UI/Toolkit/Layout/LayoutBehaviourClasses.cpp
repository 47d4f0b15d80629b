#include "Game/UI/Toolkit/Layout/LayoutBehaviourClasses.h"

#include "Game/UI/Toolkit/Controls/UICameraPanner.h"
#include "Game/UI/Toolkit/Controls/UIDragMover.h"
#include "Game/UI/Toolkit/Layout/UIScreenAnchor.h"
#include "Game/UI/Toolkit/Layout/UIScreenStretch.h"
#include "Platform/ScriptHost/ScriptHostRuntime.h"

namespace Toolkit
{
void DeclareLayoutBehaviourClasses(scripthost::ModuleBuilder& m)
{
    m.Enum<UIScreenAnchor::Point>("Toolkit", "UIScreenAnchor/Point", scripthost::GetEnumClass());
    m.Class<UIScreenAnchor>();
    m.Enum<UIScreenStretch::Rule>("Toolkit", "UIScreenStretch/Rule", scripthost::GetEnumClass());
    m.Class<UIScreenStretch>();
    m.Enum<UIDragMover::Release>("Toolkit", "UIDragMover/Release", scripthost::GetEnumClass());
    m.Class<UIDragMover>();
    m.Class<UICameraPanner>();
    m.Class<UIPanForwarder>();
    m.Class<UIScrollForwarder>();
}
} // namespace Toolkit
