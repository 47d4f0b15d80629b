#pragma once
// Creation of the one graphics device. The shell has made the GL context; the GL level it reports picks the
// device: 3 the OpenGL ES 3.0 device, 2 the OpenGL ES 2.0 device, anything else none. Each device registers
// its factory for its level (a factory fills GfxCapabilities before it constructs the device), so this unit
// does not depend on the devices themselves.

class GfxDevice;

using GfxDeviceFactory = GfxDevice* (*)();

constexpr int kGfxLevelGLES20 = 2;
constexpr int kGfxLevelGLES30 = 3;

// Registers (or with null removes) the factory of a GL level (2 or 3; other levels are ignored).
void SetGfxDeviceFactory(int glLevel, GfxDeviceFactory factory);

// Asks the shell for its GL context, gives the render manager the window rectangle (0, 0, width, height),
// makes the device of the reported level, stores it as the current device (null included) and derives the
// capability hasDeferredRenderPath. True when a device exists. Once a device exists, later calls keep it
// and return true.
bool CreateGraphicsDevice();
// Deletes the current device at shut-down, after the engine's clean-up and before the runtime stops (its
// memory lives under the engine's allocators, which stop with the runtime). No device afterwards.
void DestroyGraphicsDevice();
