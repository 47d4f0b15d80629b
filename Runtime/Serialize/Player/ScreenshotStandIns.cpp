/*
 * Keeps one pointer to the installed render side and falls back to a default object, built on
 * first use, while that pointer is null. The pointer is borrowed: nothing here deletes it.
 */
#include "Runtime/Serialize/Player/ScreenshotStandIns.h"

#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Core/Modules/SeamRegistry.h"

namespace
{
const SeamDeclaration kScreenshotRenderStandInSeam("ScreenshotRenderStandIn", "Player");
} // namespace

namespace
{
ScreenshotRenderStandIn* g_InstalledRenderer = nullptr;
} // namespace

Rectf ScreenshotRenderStandIn::GetWindowRect() const
{
    const RenderManager* manager = GetRenderManagerPtr();
    // Before a render manager exists the window is an empty rectangle at the origin.
    return manager != nullptr ? manager->WindowArea() : Rectf(0.0f, 0.0f, 0.0f, 0.0f);
}

ScreenshotRenderStandIn& GetScreenshotRenderStandIn()
{
    static ScreenshotRenderStandIn s_Default;
    return g_InstalledRenderer != nullptr ? *g_InstalledRenderer : s_Default;
}

void SetScreenshotRenderStandIn(ScreenshotRenderStandIn* renderer)
{
    g_InstalledRenderer = renderer;
}
