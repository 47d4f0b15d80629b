/*
 * Registers the layout behaviours, their nested enumerations and one list type with the script
 * module in a single pass. Each nested enumeration is declared just before the class it is nested
 * in, and the text feed's entry class before the list that holds it.
 */
#include "Game/UI/Toolkit/Layout/LayoutBehaviourClasses.h"

#include "Game/UI/Toolkit/Controls/UICameraPanner.h"
#include "Game/UI/Toolkit/Controls/UIDragMover.h"
#include "Game/UI/Toolkit/Layout/UIDebugOverlay.h"
#include "Game/UI/Toolkit/Layout/UIHoverTip.h"
#include "Game/UI/Toolkit/Layout/UIRegionCamera.h"
#include "Game/UI/Toolkit/Layout/UIScreenAnchor.h"
#include "Game/UI/Toolkit/Layout/UIScreenStretch.h"
#include "Game/UI/Toolkit/Layout/UISpriteFlipbook.h"
#include "Game/UI/Toolkit/Layout/UITextFeed.h"
#include "Platform/ScriptHost/ScriptHostRuntime.h"

namespace Toolkit
{
void DeclareLayoutBehaviourClasses(scripthost::ModuleBuilder& m)
{
    // The slash in the name marks an enumeration nested in its class, so the part before it has to
    // match that class's script name.
    m.Enum<UIScreenAnchor::Point>("Toolkit", "UIScreenAnchor/Point", scripthost::GetEnumClass());
    m.Class<UIScreenAnchor>();
    m.Enum<UIScreenStretch::Rule>("Toolkit", "UIScreenStretch/Rule", scripthost::GetEnumClass());
    m.Class<UIScreenStretch>();
    m.Enum<UIDragMover::Release>("Toolkit", "UIDragMover/Release", scripthost::GetEnumClass());
    m.Class<UIDragMover>();
    m.Class<UICameraPanner>();
    m.Class<UIPanForwarder>();
    m.Class<UIScrollForwarder>();
    m.Class<UISpriteFlipbook>();
    m.Class<UITextFeedEntry>();
    // The element type is the entry class declared just above; "`1" is the script runtime's
    // notation for one type parameter.
    DeclareGrowableListClass<UITextFeedEntry*>(m, "GrowableList`1[UITextFeed/Entry]");
    m.Enum<UITextFeed::Anchoring>("Toolkit", "UITextFeed/Anchoring", scripthost::GetEnumClass());
    m.Class<UITextFeed>();
    m.Class<UIHoverTip>();
    m.Class<UIRegionCamera>();
    m.Class<UIDebugOverlay>();
}
} // namespace Toolkit
