/*
 * Binds render selectors to handlers, for a single delegate and for one that passes them on to an
 * array of others. When the main display is ready, a delegate stores the surface and registers for
 * life-cycle notifications. The array delegate does this for itself first, then forwards the call.
 * Members should be set before the first selector arrives, since earlier calls are not repeated
 * for them.
 */
#include "Classes/PluginBase/RenderPluginDelegate.h"

#include "Classes/PluginBase/AppDelegateListener.h"
#include "Classes/Zorva/DisplayShellServices.h"

#include <cstdio>
#include <string>

namespace
{
// The surface a mainDisplayInited: carries (null for anything else a plug-in may have sent).
ZorvaRenderingSurface* SurfaceArgument(const std::any& argument)
{
    // The pointer form of any_cast gives null on a type mismatch instead of throwing. The type
    // must match exactly: a pointer to const surface would also yield null.
    ZorvaRenderingSurface* const* surface = std::any_cast<ZorvaRenderingSurface*>(&argument);
    return surface != nullptr ? *surface : nullptr;
}
} // namespace

RenderPluginDelegate::RenderPluginDelegate()
{
    implementSelector(kMainDisplayInited,
                      [this](const std::any& argument) { mainDisplayInited(SurfaceArgument(argument)); });
}

bool RenderPluginDelegate::conformsToProtocol(std::string_view protocol) const
{
    // The array delegate asks its members this question before it forwards anything to them.
    return protocol == kRenderPluginDelegateProtocol;
}

void RenderPluginDelegate::mainDisplayInited(ZorvaRenderingSurface* surface)
{
    m_MainDisplaySurface = surface;
    // Life-cycle handlers are looked up here, not in the constructor, so those added by a subclass
    // constructor are found.
    ShellRegisterLifeCycleListener(this);
}

RenderPluginArrayDelegate::RenderPluginArrayDelegate()
{
    implementSelector(kMainDisplayInited,
                      [this](const std::any& argument)
                      {
                          mainDisplayInited(SurfaceArgument(argument));
                          callSelectorOnArray(kMainDisplayInited, argument);
                      });
    implementSelector(kOnBeforeMainDisplaySurfaceRecreate, [this](const std::any& argument)
                      { callSelectorOnArray(kOnBeforeMainDisplaySurfaceRecreate, argument); });
    implementSelector(kOnOrientationChange,
                      [this](const std::any& argument) { callSelectorOnArray(kOnOrientationChange, argument); });
    // These six drop whatever argument they were sent; members receive an empty std::any.
    for (const char* selector : {kOnAfterMainDisplaySurfaceRecreate, kOnFrameResolved, kOnDidBecomeActive,
                                 kOnWillResignActive, kOnDidReceiveMemoryWarning, kOnWillTerminate})
    {
        // Each handler keeps its own copy of the name, as it runs long after this loop.
        const std::string name = selector;
        implementSelector(name, [this, name](const std::any&) { callSelectorOnArray(name); });
    }
}

void RenderPluginArrayDelegate::setDelegateArray(std::vector<std::shared_ptr<SelectorResponder>> delegates)
{
    // Replaces the whole array; a forwarding already under way finishes with the old members,
    // which its copied shared pointers keep alive.
    m_DelegateArray = std::move(delegates);
}

void RenderPluginArrayDelegate::callSelectorOnArray(std::string_view selector)
{
    callSelectorOnArray(selector, std::any());
}

void RenderPluginArrayDelegate::callSelectorOnArray(std::string_view selector, const std::any& argument)
{
    // A snapshot: a member may change the array while it is told.
    const std::vector<std::shared_ptr<SelectorResponder>> members = m_DelegateArray;
    for (const std::shared_ptr<SelectorResponder>& member : members)
    {
        // A null entry or one of another kind is reported on each forwarded call and skipped.
        if (member == nullptr || !member->conformsToProtocol(kRenderPluginDelegateProtocol))
        {
            GetDisplayShellServices().assertionFailed(
                "only render delegates can be added to RenderPluginArrayDelegate");
            continue;
        }
        // Members may implement any subset of the selectors; one without a handler is passed over
        // silently.
        if (member->respondsToSelector(selector))
            member->performSelector(selector, argument);
    }
}
