#include "Runtime/Camera/CameraStandIns.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Core/Modules/SeamRegistry.h"

namespace
{
const SeamDeclaration kCameraRenderStandInSeam("CameraRenderStandIn", "Camera");

CameraRenderStandIn* g_CameraRenderer = nullptr;
} // namespace

void CameraRenderStandIn::Record(int kind, const Camera& camera, int renderFlags)
{
    // A long run keeps the latest calls only: the stand-in records every frame of the player.
    constexpr size_t kKeptCalls = 4096;
    if (m_Calls.size() >= kKeptCalls)
        m_Calls.erase(m_Calls.begin(), m_Calls.begin() + kKeptCalls / 2);
    m_Calls.push_back(Call{kind, camera.GetInstanceID(), renderFlags});
}

CameraRenderStandIn& GetCameraRenderStandIn()
{
    static CameraRenderStandIn s_Default;
    return g_CameraRenderer != nullptr ? *g_CameraRenderer : s_Default;
}

void SetCameraRenderStandIn(CameraRenderStandIn* renderer)
{
    g_CameraRenderer = renderer;
}
