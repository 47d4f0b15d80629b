#pragma once
// The hardware statistics report: once per installation, during the player's graphics start-up, one
// form-encoded POST describing the device and its graphics hardware, with a salted MD5 hash. The endpoint and
// the salt are shared with the receiving server and never built into this code: the report stays off until
// both are configured (a build passes them in with ZORVA_HWSTATS_URL and ZORVA_HWSTATS_SALT; tests set them).
//
// Main thread.

#include "Runtime/Core/Containers/CoreString.h"

#include <cstddef>
#include <cstdint>

class WWW;

// The endpoint (an "http://" or "https://" address) and the 28-character salt; an empty or malformed
// value of either turns the report off.
void SetHardwareStatisticsEndpoint(const core::string& url, const core::string& salt);
bool IsHardwareStatisticsConfigured();

// Sends the report when configured, interactive, enabled by the player settings and not yet done ("StatsDone"
// is written first); the download goes into holder. Returns the download, or null.
WWW* SendHardwareStatistics(WWW*& holder);
// Releases the holder's download.
void ReleaseHardwareStatistics(WWW*& holder);

// The player's hooks (PlayerShellServices.startHardwareStatistics / releaseHardwareStatistics).
void* StartHardwareStatisticsHook();
void ReleaseHardwareStatisticsHook(void* request);

// Form encoding: a blank becomes "+"; bytes outside 0x20..0x7E and @&;:<>=?"'/\!#%+ become "%" and two
// lower-case hexadecimal digits.
core::string FormURLEncode(const core::string& text);
// The version text without its driver text: when the driver text occurs at position 2 or later, the
// character before it and the driver text go (first occurrence only).
core::string RemoveDriverFromVersion(const core::string& version, const core::string& driver);
// The flags field: the build code, bits 6, 7 and 11, bit 24 for depth textures, bit 25 for shadow compare.
uint32_t HardwareStatisticsFlags(uint32_t buildCode, bool depthTextures, bool shadowCompare);
// MD5 of the bytes into 16 bytes.
void ShellComputeMD5(const uint8_t* bytes, size_t length, uint8_t digest[16]);
