#pragma once
// Stand-ins for the camera's services that are not built yet.
//
//   CameraRenderStandIn         culling into a visibility report, the camera's render step and both-eye
//                               rendering, and the stage runner a camera owns: records every call
//
// It is installed with its Set... function (null restores the default); the default only records.

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

#include <cstdint>
#include <vector>

class Camera;

class CameraRenderStandIn
{
  public:
    enum CallKind : int
    {
        kCallCull = 0,         // Camera::GatherVisibleForFrame got past its checks
        kCallDrawView = 1,     // Camera::DrawView on a usable camera
        kCallDrawBothEyes = 2, // Camera::DrawBothEyes
        kCallMakeStageRunner = 3,
        kCallDropStageRunner = 4,
    };
    struct Call
    {
        int kind;
        int cameraInstanceID;
        int renderFlags; // 0 for the calls without flags
    };

    virtual ~CameraRenderStandIn() = default;
    virtual void Cull(Camera& camera) { Record(kCallCull, camera, 0); }
    virtual void DrawView(Camera& camera, int renderFlags) { Record(kCallDrawView, camera, renderFlags); }
    virtual void DrawBothEyes(Camera& camera, int renderFlags) { Record(kCallDrawBothEyes, camera, renderFlags); }
    virtual void MakeStageRunner(Camera& camera) { Record(kCallMakeStageRunner, camera, 0); }
    virtual void DropStageRunner(Camera& camera) { Record(kCallDropStageRunner, camera, 0); }

    void Record(int kind, const Camera& camera, int renderFlags);
    const std::vector<Call>& GetCalls() const { return m_Calls; }
    void ClearCalls() { m_Calls.clear(); }

  private:
    std::vector<Call> m_Calls;
};

CameraRenderStandIn& GetCameraRenderStandIn();
void SetCameraRenderStandIn(CameraRenderStandIn* renderer);
