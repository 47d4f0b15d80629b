#pragma once
// The shell's answers about the device: identifier, system name and version, hardware model, device
// generation, screen density and the rendering resolution a player-settings target asks for. Everything
// but the resolution is computed once and cached for the process (ResetDeviceInformationCache forgets the
// cache, for tests that install other device settings).
//
// Strings are UTF-8 and owned by the cache; null where the device offers no answer.

// The device's unique identifier: the per-install vendor identifier (a random UUID kept by the install,
// never derived from a hardware address); null when the device has none.
const char* ShellDeviceUniqueIdentifier();
// Fills the vendor-identifier cache.
void ShellVendorIdentifier();
const char* ShellSystemName();
const char* ShellSystemVersion();
// The hardware model ("hw.machine").
const char* ShellHardwareModel();
// The device generation of the hardware model (DeviceGenerationFromModel).
int ShellDeviceGeneration();
// Dots per inch of the main screen, scale included (ScreenDPIFor).
float ShellScreenDPI();
// The rendering size for a player settings' target resolution on a screen of screenWidth by screenHeight
// pixels (the main display's size), by RenderingResolutionForTarget with the device's generation.
void ShellRenderingResolutionForTarget(int targetResolution, int screenWidth, int screenHeight, int* outWidth,
                                       int* outHeight);

// The generation table: 3 iPhone 3GS, 8 iPhone 4, 7 iPad 1, 10 and 15 iPad 2 and mini, ... 0 unknown.
int DeviceGenerationFromModel(const char* hardwareModel);
// 160 for a model not beginning "iPad", 130 for an iPad (163 on generation 15), times the screen scale.
float ScreenDPIFor(const char* hardwareModel, int generation, float screenScale);
// Targets: 3 and 4 scale the screen size by a generation-dependent factor, 5, 6 and 7 are fixed sizes
// (320x480, 640x960, 768x1024), anything else the screen size.
void RenderingResolutionForTarget(int targetResolution, int generation, int screenWidth, int screenHeight,
                                  int* outWidth, int* outHeight);

void ResetDeviceInformationCache();
