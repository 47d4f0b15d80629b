#pragma once
// What the device says about itself: hardware model, system name and version, screen scale, a per-install
// vendor identifier, the processor and the memory.
//
// On this machine the answers come from settings of the layer: the desktop defaults (uname(2): the machine
// name as the hardware model and the kernel's name as the system name; the fixed system version
// kDesktopSystemVersion, never the kernel's release; scale 1) with the environment overrides
// $ZORVA_DEVICE_MODEL (a device model string such as "iPad3,4"), $ZORVA_SYSTEM_VERSION (dotted whole numbers
// such as "7.1") and $ZORVA_SCREEN_SCALE (a positive number); tests install their own settings.
//
// The vendor identifier is a random version-4 UUID ("8-4-4-4-12" upper-case hexadecimal digits) made from
// the system's random source the first time it is asked for and kept in a file of the install, so it is
// stable across runs of one install and differs between installs. It is never derived from a hardware
// address.

#include <cstdint>
#include <optional>
#include <string>

struct DeviceSettings
{
    std::string hardwareModel; // "hw.machine": "iPhone5,2" on a device, "x86_64" on the desktop
    std::string systemName;    // empty when the device has no system-name query
    std::string systemVersion; // empty when the device has no system-version query
    float screenScale = 1.0f;  // pixels per point of the main screen, usually 1 or 2
    bool hasScreenScale = true;
    bool hasVendorIdentifier = true;
    std::string identifierFile; // where the vendor identifier is kept; empty: "VendorIdentifier" in Library
};

// The system version the desktop device reports unless $ZORVA_SYSTEM_VERSION says otherwise: a phone's
// system below 7.0 (launch image "LaunchImage.png", the game network available).
constexpr const char* kDesktopSystemVersion = "6.1";
// True for whole numbers joined by single dots ("6.1", "10.0.2"): the only system versions the setting takes.
bool IsDottedVersion(const std::string& text);

// The desktop defaults with their environment overrides.
DeviceSettings GetDesktopDeviceSettings();
// Tests: installs settings (kept by pointer; must outlive their use); null goes back to the desktop defaults.
void SetDeviceSettings(const DeviceSettings* settings);
// The installed settings, else the desktop defaults.
DeviceSettings GetDeviceSettings();

// The per-install vendor identifier: read from the settings' identifier file, or made and stored there when
// the file is missing or does not hold a well-formed identifier. Empty when the device has no vendor
// identifier or no random source; when it cannot be stored the new value is still answered.
std::string GetVendorIdentifier();
// The file GetVendorIdentifier uses under the current settings; empty when there is no Library folder.
std::string GetVendorIdentifierFile();
// True for "XXXXXXXX-XXXX-4XXX-YXXX-XXXXXXXXXXXX" with upper-case hexadecimal X and Y one of 8, 9, A, B.
bool IsWellFormedVendorIdentifier(const std::string& text);
// A new random identifier of that form; empty when the random source fails.
std::string MakeRandomVendorIdentifier();

// The processor architecture's name ("x86_64"); empty when unknown.
std::string GetProcessorArchitectureName();
// Processors online, at least 1.
int QueryProcessorCount();

// Memory queries: the physical memory size, and the virtual-memory page statistics the fallback uses.
struct VirtualMemoryStatistics
{
    uint32_t freePages = 0;
    uint32_t activePages = 0;
    uint32_t inactivePages = 0;
    uint32_t wiredPages = 0;
    uint32_t pageSize = 0; // bytes
};
std::optional<uint64_t> QueryPhysicalMemoryBytes();
std::optional<VirtualMemoryStatistics> QueryVirtualMemoryStatistics();
// Tests: answers for the two queries (kept by pointer); null goes back to the machine's.
struct MemoryQueryAnswers
{
    std::optional<uint64_t> physicalBytes;
    std::optional<VirtualMemoryStatistics> statistics;
};
void SetMemoryQueryAnswers(const MemoryQueryAnswers* answers);
