#pragma once
// Seams through which the device base reaches services of other subsystems that are not built yet. Each is
// a small named stand-in with the operations the device needs; the owning subsystem replaces it (by
// installing its own implementation or by taking over the type) when it lands.
//
//   GfxShellStandIn         application shell: the GL context it made, physical memory, time since
//                           start-up, the native render-event callbacks
//   GfxJobSchedulerStandIn  job groups for the skinning jobs
//   VertexDataStandIn, SkinMeshInfoStandIn, TransformVerticesStandIn
//                           mesh vertex data, the skinning job record and the vertex transform kernel

#include "Runtime/Core/Containers/CoreContainers.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/VertexChannels.h"

#include <cstdint>

// ---- Application shell -------------------------------------------------------------------------------------

using RenderEventCallback = void (*)(int eventId);

class GfxShellStandIn
{
  public:
    virtual ~GfxShellStandIn() = default;

    // The shell side of graphics start-up: creates the GL context and reports the drawable's size and the GL
    // level (2 or 3); false when no context could be made. The default has no context.
    virtual bool CreateGLContext(int& outWidth, int& outHeight, int& outGLLevel);
    // Physical memory in megabytes; 0 when it cannot be determined.
    virtual int GetPhysicalMemoryMB() { return 0; }
    // Seconds since start-up on the monotonic clock.
    virtual double GetTimeSinceStartup();
    // Hands the rendered frame to the platform view (the shell's ShellPresentFrame); the default shows
    // nothing.
    virtual void PresentFrame() {}

    // Native plug-ins in registration order; an entry may lack a render-event callback (null).
    void RegisterRenderEventCallback(RenderEventCallback callback) { m_RenderEventCallbacks.push_back(callback); }
    void ClearRenderEventCallbacks() { m_RenderEventCallbacks.clear(); }
    const core::vector<RenderEventCallback, kMemGfxDevice>& GetRenderEventCallbacks() const
    {
        return m_RenderEventCallbacks;
    }

  private:
    core::vector<RenderEventCallback, kMemGfxDevice> m_RenderEventCallbacks;
};

// The installed shell (a default one until the shell installs its own). Passing null restores the default.
GfxShellStandIn& GetGfxShellStandIn();
void SetGfxShellStandIn(GfxShellStandIn* shell);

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

// ---- Meshes and skinning -----------------------------------------------------------------------------------

// Mesh vertex data as vertex buffers and the batching paths read it.
struct VertexDataStandIn
{
    struct Channel
    {
        uint8_t stream = 0;
        uint8_t offset = 0;    // within the stream's vertex
        uint8_t format = 0;    // 0 float, 1 half, 2 colour bytes, 3 signed bytes
        uint8_t dimension = 0; // 0 = channel absent
    };
    struct Stream
    {
        uint32_t channelMask = 0;
        uint32_t offset = 0; // of the stream in data
        uint8_t reserved0 = 0;
        uint8_t reserved1 = 0;
        uint8_t stride = 0;
        uint8_t reserved2 = 0;
    };

    Channel channels[kVertexChannelCount];
    Stream streams[4];
    const uint8_t* data = nullptr;
    int32_t vertexCount = 0;
};

// Transforms vertexCount vertices from firstVertex of the channels in channelMask by the matrix into dest,
// packed in channel order (GetVertexStrideForChannels): positions as points, normals as directions,
// tangents as directions keeping w; other channels are copied. A channel the source lacks is written as 0.
void TransformVerticesStandIn(const Matrix4x4f& matrix, const VertexDataStandIn& source, int firstVertex,
                              int vertexCount, uint32_t channelMask, uint8_t* dest);

// The skinning job record: the job deforms the mesh into outVertices. releaseResources frees what the job
// owns; either function may be null.
struct SkinMeshInfoStandIn
{
    void (*skinFunction)(SkinMeshInfoStandIn& info) = nullptr;
    void (*releaseResources)(SkinMeshInfoStandIn& info) = nullptr;
    void* userData = nullptr;
    void* outVertices = nullptr;
    VBO* targetVBO = nullptr;
};
