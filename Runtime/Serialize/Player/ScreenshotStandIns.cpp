#include "Runtime/Serialize/Player/ScreenshotStandIns.h"

#include "Runtime/Core/Modules/SeamRegistry.h"
#include "Runtime/GfxDevice/GfxDeviceStandIns.h"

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
    const int* rect = GetRenderManagerStandIn().GetWindowRect();
    return Rectf(static_cast<float>(rect[0]), static_cast<float>(rect[1]), static_cast<float>(rect[2]),
                 static_cast<float>(rect[3]));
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
