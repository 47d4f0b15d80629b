#pragma once
// Small system-information services: network reachability, the operating system, processor and memory, the
// device's identity, the system-version range test and the idle timer. The script interface's SystemInfo,
// Application and iPhone calls answer from these.

#include "Runtime/Core/Containers/CoreString.h"

enum NetworkReachability
{
    kNotReachable = 0,
    kReachableViaCarrierDataNetwork = 1,
    kReachableViaLocalAreaNetwork = 2,
};
// Read once per call from the system's reachability flags of the all-zero IPv4 address.
int GetInternetReachability();
// The reachability of a set of flags; none (unreadable) gives kNotReachable.
int InternetReachabilityFromFlags(bool readable, uint32_t flags);

// "<system name> <system version>".
core::string GetOperatingSystemName();
// The processor architecture's name, or "UNKNOWN".
core::string GetProcessorType();
int GetProcessorCount();
// Physical memory in megabytes (rounded down), cached once known; 0 when it cannot be read (tried again at
// the next call).
int GetPhysicalMemoryMB();
// Forgets the cached memory size (tests).
void ResetPhysicalMemoryCache();

core::string GetDeviceModel();
core::string GetDeviceUniqueIdentifier();
core::string GetSystemName();
core::string GetSystemVersion();
// The device generation, as scripts see it.
int GetIOSDeviceGeneration();

// True when low <= the system version < high, comparing digit runs by their numeric value ("8.10" > "8.9").
bool IsSystemVersionInRange(const char* low, const char* high);
// The numeric text comparison used above: negative, 0 or positive.
int CompareVersionText(const char* left, const char* right);

bool IsIdleTimerEnabled();
void SetIdleTimerEnabled(bool enabled);
