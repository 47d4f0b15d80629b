#pragma once
// The operating-system version flags: set once at process start from the device's system version, read by the
// engine wherever behaviour depends on the system version.

// The six flags: the system version compares not lower than 4.2, 4.3, 5.0, 6.0, 7.0, 8.0.
enum OSVersionFlag : int
{
    kOSVersion42 = 0,
    kOSVersion43,
    kOSVersion50,
    kOSVersion60,
    kOSVersion70,
    kOSVersion80,
    kOSVersionFlagCount
};
bool GetOSVersionFlag(OSVersionFlag flag);
// Sets the flags from a version text ("7.1.2"; numeric comparison part by part).
void SetOSVersionFlags(const char* systemVersion);
// Numeric comparison of dotted versions: negative, 0 or positive.
int CompareVersionStrings(const char* a, const char* b);
