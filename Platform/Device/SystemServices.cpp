/*
 * Keeps a few service answers in state shared by the whole process: setters store a value, getters
 * return the last one stored. Lone values are atomics, while the optional reachability flags sit
 * behind a mutex so that a reader never sees a half-written pair of presence and value.
 */
#include "Platform/Device/SystemServices.h"

#include <atomic>
#include <mutex>

namespace
{
std::atomic<bool> s_IdleTimerDisabled{false};
std::atomic<int> s_RemoteNotificationTypes{0};
std::atomic<AttemptRotationHook> s_AttemptRotationHook{nullptr};

std::mutex s_ReachabilityMutex;
std::optional<uint32_t> s_ReachabilityOverride;
} // namespace

bool IsIdleTimerDisabled()
{
    return s_IdleTimerDisabled.load();
}

void SetIdleTimerDisabled(bool disabled)
{
    s_IdleTimerDisabled.store(disabled);
}

std::optional<uint32_t> ReadReachabilityFlags()
{
    std::lock_guard<std::mutex> lock(s_ReachabilityMutex);
    return s_ReachabilityOverride;
}

void SetReachabilityFlagsOverride(std::optional<uint32_t> flags)
{
    std::lock_guard<std::mutex> lock(s_ReachabilityMutex);
    s_ReachabilityOverride = flags;
}

void ExcludePathFromBackup(const std::string&)
{
    // Desktop backups know no per-file exclusion marker; the caches these files live in are caches anyway.
}

void RegisterForRemoteNotifications(int typeMask)
{
    s_RemoteNotificationTypes.store(typeMask);
}

int GetRequestedRemoteNotificationTypes()
{
    return s_RemoteNotificationTypes.load();
}

void SetAttemptRotationHook(AttemptRotationHook hook)
{
    s_AttemptRotationHook.store(hook);
}

void AttemptRotationToDeviceOrientation()
{
    // Loaded once into a local, so the null test and the call use the same pointer even if another
    // thread clears the hook in between.
    if (AttemptRotationHook hook = s_AttemptRotationHook.load())
        hook();
}
