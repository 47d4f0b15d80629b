#pragma once
// The system services the engine asks the device for: the idle timer (whether the screen may dim and the
// device sleep), network reachability, backup exclusion of files, registration for remote notifications and
// the request to re-evaluate the interface orientation.
//
// On this machine: the idle timer is a flag of the process (the windowed shell may act on it); there is no
// reachability source, so the flags are unreadable unless a test installs them; backups have no exclusion
// marker, so the exclusion does nothing; remote notifications have no service, so the registration is only
// recorded; the orientation re-evaluation calls the hook the shell installs, if any.

#include <cstdint>
#include <optional>
#include <string>

// Idle timer: enabled at start (the device may sleep).
bool IsIdleTimerDisabled();
void SetIdleTimerDisabled(bool disabled);

// Reachability flags of the system's network configuration, for the all-zero IPv4 address.
constexpr uint32_t kReachabilityFlagReachable = 0x2;
constexpr uint32_t kReachabilityFlagConnectionRequired = 0x4;
constexpr uint32_t kReachabilityFlagIsWWAN = 0x40000; // reached through the carrier's data network
// The flags; none when they cannot be read (always so on this machine unless an override is installed).
std::optional<uint32_t> ReadReachabilityFlags();
// Tests: installs flags that ReadReachabilityFlags answers; none goes back to the machine's answer.
void SetReachabilityFlagsOverride(std::optional<uint32_t> flags);

// Marks a file so that device backups skip it. Failures (a missing file) are ignored.
void ExcludePathFromBackup(const std::string& path);

// Asks for remote notifications of the given type mask; the last mask asked for (0 before any).
void RegisterForRemoteNotifications(int typeMask);
int GetRequestedRemoteNotificationTypes();

// Asks the view controllers to re-evaluate the device orientation; the shell installs what that does.
using AttemptRotationHook = void (*)();
void SetAttemptRotationHook(AttemptRotationHook hook);
void AttemptRotationToDeviceOrientation();
