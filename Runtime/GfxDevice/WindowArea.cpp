/*
 * Keeps two function pointers and forwards calls through them, so code here can reach a window
 * receiver and a camera query without depending on either. While a pointer is null, before
 * installation or after null is set, reports are dropped and the camera view is null.
 */
#include "Runtime/GfxDevice/WindowArea.h"

#include "Runtime/Core/Modules/SeamRegistry.h"

namespace
{
const SeamDeclaration kWindowAreaReceiverSeam("SetWindowAreaReceiver", "GfxDevice");
const SeamDeclaration kCurrentCameraViewQuerySeam("SetCurrentCameraViewQuery", "GfxDevice");
WindowAreaReceiver g_WindowAreaReceiver = nullptr;
CurrentCameraViewQuery g_CurrentCameraViewQuery = nullptr;
} // namespace

void SetWindowAreaReceiver(WindowAreaReceiver receiver)
{
    g_WindowAreaReceiver = receiver;
}

void ReportWindowArea(int x, int y, int width, int height)
{
    if (g_WindowAreaReceiver != nullptr)
        g_WindowAreaReceiver(x, y, width, height);
}

void SetCurrentCameraViewQuery(CurrentCameraViewQuery query)
{
    g_CurrentCameraViewQuery = query;
}

const Matrix4x4f* GetCurrentCameraView()
{
    return g_CurrentCameraViewQuery != nullptr ? g_CurrentCameraViewQuery() : nullptr;
}
