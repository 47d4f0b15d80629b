#include "Game/UI/Toolkit/Layout/LayoutBehaviourClasses.h"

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
}
} // namespace Toolkit
