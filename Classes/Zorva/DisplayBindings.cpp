/*
 * Backs the script display calls with native functions and registers them by name. The queries and
 * the resolution request pass the screen handle on to the Shell functions, which find the
 * connection; no state is kept here. Registration has to run before scripts make these calls.
 */
#include "Classes/Zorva/DisplayBindings.h"

#include "Classes/Zorva/DisplayManager.h"
#include "Platform/ScriptHost/ScriptHostRuntime.h"

#include <cstdint>

namespace
{
// ZorvaEngine.RenderBuffer: a zero word, then the native buffer handle.
struct ScriptRenderBuffer
{
    // Part of the layout shared with the script struct. The natives leave it as the caller set it
    // and write only bufferPtr.
    int32_t renderTextureInstanceID;
    void* bufferPtr;
};

void Display_CUSTOM_GetSystemExtImpl(void* screen, int32_t* width, int32_t* height)
{
    ShellGetDisplaySystemSize(screen, width, height);
}

// The surface's system size as well, not a requested rendering resolution.
void Display_CUSTOM_GetRenderingExtImpl(void* screen, int32_t* width, int32_t* height)
{
    ShellGetDisplaySystemSize(screen, width, height);
}

void Display_CUSTOM_GetRenderingBuffersImpl(void* screen, ScriptRenderBuffer* color, ScriptRenderBuffer* depth)
{
    RenderSurfaceHandle colorSurface = nullptr;
    RenderSurfaceHandle depthSurface = nullptr;
    ShellGetDisplayRenderSurfaces(screen, &colorSurface, &depthSurface);
    if (color != nullptr)
        color->bufferPtr = colorSurface;
    if (depth != nullptr)
        depth->bufferPtr = depthSurface;
}

void Display_CUSTOM_SetRenderingResolutionImpl(void* screen, int32_t width, int32_t height)
{
    ShellSetDisplayRenderingResolution(screen, width, height);
}

// Does nothing with the handle; a missing view is made and shown by the first size, buffer or
// resolution call for the display.
void Display_CUSTOM_ActivateDisplayImpl(void*) {}

template <class Function> void RegisterDisplayCall(const char* name, Function* function)
{
    // The cast drops the signature, so the compiler cannot check a native's parameters against the
    // script declaration; they must be kept in step by hand.
    scripthost::AddInternalCall(name, reinterpret_cast<scripthost::InternalCallFunction>(function));
}
} // namespace

void RegisterDisplayInternalCalls()
{
    RegisterDisplayCall("ZorvaEngine.Display::GetSystemExtImpl", &Display_CUSTOM_GetSystemExtImpl);
    RegisterDisplayCall("ZorvaEngine.Display::GetRenderingExtImpl", &Display_CUSTOM_GetRenderingExtImpl);
    RegisterDisplayCall("ZorvaEngine.Display::GetRenderingBuffersImpl", &Display_CUSTOM_GetRenderingBuffersImpl);
    RegisterDisplayCall("ZorvaEngine.Display::SetRenderingResolutionImpl", &Display_CUSTOM_SetRenderingResolutionImpl);
    RegisterDisplayCall("ZorvaEngine.Display::ActivateDisplayImpl", &Display_CUSTOM_ActivateDisplayImpl);
}
