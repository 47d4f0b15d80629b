#include "Runtime/Input/ShellEvents.h"

#include "Runtime/Core/Modules/SeamRegistry.h"

#include <atomic>

namespace
{
const SeamDeclaration kShellEventInvokerSeam("SetShellEventInvoker", "Input");
} // namespace

namespace
{
struct ShellEvent
{
    const char* className;
    const char* methodName;
};

constexpr ShellEvent kEvents[] = {
    {"Display", "FireDisplaysUpdated"},
    {"ADBannerView", "FireBannerWasClicked"},
    {"ADBannerView", "FireBannerWasLoaded"},
    {"ADInterstitialAd", "FireInterstitialWasLoaded"},
};

// The shell raises them on the main thread, but the ad callbacks may arrive elsewhere: atomics make a
// raise during a dispatch either delivered now or kept for the next frame, never torn.
std::atomic<bool> s_Flags[std::size(kEvents)];
std::atomic<ShellEventInvoker> s_Invoker{nullptr};
} // namespace

void RaiseDisplaysUpdatedEvent()
{
    s_Flags[0].store(true);
}

void RaiseBannerClickedEvent()
{
    s_Flags[1].store(true);
}

void RaiseBannerLoadedEvent()
{
    s_Flags[2].store(true);
}

void RaiseInterstitialLoadedEvent()
{
    s_Flags[3].store(true);
}

void SetShellEventInvoker(ShellEventInvoker invoker)
{
    s_Invoker.store(invoker);
}

void DispatchShellEvents()
{
    const ShellEventInvoker invoker = s_Invoker.load();
    for (size_t i = 0; i < std::size(kEvents); ++i)
    {
        if (s_Flags[i].exchange(false) && invoker != nullptr)
            invoker(kEvents[i].className, kEvents[i].methodName);
    }
}
