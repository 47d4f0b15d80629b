#pragma once
// Seams through which the device base reaches services of other subsystems that are not built yet. Each is
// a small named stand-in with the operations the device needs; the owning subsystem replaces it (by
// installing its own implementation or by taking over the type) when it lands.
//
//   GfxJobSchedulerStandIn  job groups for the skinning jobs

#include "Runtime/Core/Containers/CoreContainers.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/VertexChannels.h"

#include <cstdint>

// ---- Job scheduler -----------------------------------------------------------------------------------------

using GfxJobFunction = void (*)(void* userData);

// Job groups: with no worker threads every job runs at once on the caller, which is what the default does.
class GfxJobSchedulerStandIn
{
  public:
    virtual ~GfxJobSchedulerStandIn() = default;
    virtual int BeginJobGroup(int jobCount);
    virtual void SubmitJob(int group, GfxJobFunction function, void* userData);
    virtual void WaitForJobGroup(int group);

  private:
    int m_NextGroup = 0;
};

// The one scheduler (jobs run at once on the caller) until the engine's job system takes the skinning jobs.
GfxJobSchedulerStandIn& GetGfxJobSchedulerStandIn();
