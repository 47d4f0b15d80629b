#pragma once
// GfxDeviceStats: what the device drew, uploaded and spent per frame, plus the screen and render-texture
// memory figures. The device keeps two records (the current one and a saved copy); the player loop resets
// the per-frame counters once per frame and the shell reads them when the frame is presented.
//
// Times are host-clock ticks (GetGfxTicks, monotonic nanoseconds here) except the client timer, which is
// seconds since start-up as a double.

#include <cstdint>

// The host's monotonic tick counter used for draw, batching and clear times.
uint64_t GetGfxTicks();

// Primitives drawn by n indices (or vertices) of a topology: triangles n/3, strip n-2, quads n/4*2, lines
// n/2, line strip n-1, points n, anything else 0. Strips and line strips never count below 0.
int GetPrimitiveCount(int indexCount, int topology);

// The counters that BeginFrameStats zeroes and SaveStats/RestoreStats copy, in record order.
struct GfxFrameCounters
{
    int32_t renderTargetChanges = 0; // +1 per real render-target change of a GLES device
    int32_t vertexUploads = 0;       // vertex-buffer uploads and their bytes
    int32_t vertexUploadBytes = 0;
    int32_t indexUploads = 0; // index-buffer uploads and their bytes
    int32_t indexUploadBytes = 0;
    int32_t drawCalls = 0;        // +1 per GL draw
    int32_t triangles = 0;        // + primitives per draw
    int32_t primitives = 0;       // the same primitive count
    int32_t vertices = 0;         // + vertices per draw
    int32_t batches = 0;          // +1 per static or dynamic batch
    int32_t batchedDrawCalls = 0; // meshes or sprites merged into batches
    int32_t batchedTriangles = 0;
    int32_t batchedVertices = 0;
    uint64_t drawTime = 0;  // ticks inside GL draw calls
    uint64_t batchTime = 0; // ticks from the begin to the end of batches
    int32_t unused0 = 0;    // two words reset with the counters; nothing adds to them
    int32_t unused1 = 0;
    int32_t shadowCasters = 0; // casters rendered into shadow maps
    uint64_t extraTime = 0;    // a further timer handed to the shell
    uint64_t clearTime = 0;    // ticks in cameras' rectangle clears
};

class GfxDeviceStats
{
  public:
    // Both records start with a 64 x 64 screen of 4-byte buffers and no anti-aliasing (49152 bytes).
    GfxDeviceStats();
    virtual ~GfxDeviceStats() = default;
    GfxDeviceStats(const GfxDeviceStats&) = default;
    GfxDeviceStats& operator=(const GfxDeviceStats&) = default;

    // Stores width and height; a negative bytes-per-pixel or sample argument keeps the stored value. Then
    // screenBytes = width x height x (front + max(samples, 1) x (back + depth)).
    virtual void SetScreenParams(int width, int height, int backBufferBPP, int frontBufferBPP, int depthBPP,
                                 int antiAliasing);
    // Present in the record's operation table; does nothing.
    virtual void Reserved() {}

    void ResetFrameCounters() { counters = GfxFrameCounters(); }
    // SaveStats/RestoreStats: the per-frame counters and the accumulated client time, nothing else.
    void CopyFrameStatsFrom(const GfxDeviceStats& other)
    {
        counters = other.counters;
        clientTime = other.clientTime;
    }

    // One GL draw of the given primitives and vertices, with the ticks spent in the call.
    void AddDrawCall(int primitiveCount, int vertexCount, uint64_t ticks)
    {
        counters.drawCalls++;
        counters.triangles += primitiveCount;
        counters.primitives += primitiveCount;
        counters.vertices += vertexCount;
        counters.drawTime += ticks;
    }
    // A GPU skinning pass counts as one draw whose vertex count is added as triangles, primitives and vertices.
    void AddSkinningDraw(int vertexCount, uint64_t ticks) { AddDrawCall(vertexCount, vertexCount, ticks); }
    // One static or dynamic batch.
    void AddBatch(int triangleCount, int vertexCount, int drawCallCount)
    {
        counters.batches++;
        counters.batchedTriangles += triangleCount;
        counters.batchedVertices += vertexCount;
        counters.batchedDrawCalls += drawCallCount;
    }
    void AddBatchTime(uint64_t ticks) { counters.batchTime += ticks; }
    void AddClearTime(uint64_t ticks) { counters.clearTime += ticks; }
    void AddShadowCasters(int count) { counters.shadowCasters += count; }
    void AddRenderTargetChange() { counters.renderTargetChanges++; }
    void AddVertexUpload(int bytes)
    {
        counters.vertexUploads++;
        counters.vertexUploadBytes += bytes;
    }
    void AddIndexUpload(int bytes)
    {
        counters.indexUploads++;
        counters.indexUploadBytes += bytes;
    }
    // Render textures add their surface bytes when created and remove them when released.
    void ChangeRenderTextureBytes(int64_t delta) { renderTextureBytes += static_cast<uint64_t>(delta); }

    // Client timer: Begin stores the time since start-up, End adds the elapsed seconds to clientTime.
    void BeginClientFrame(double now)
    {
        clientStartTime = now;
        clientTimerRunning = true;
    }
    void EndClientFrame(double now)
    {
        clientTimerRunning = false;
        clientTime += now - clientStartTime;
    }

    GfxFrameCounters counters;
    int32_t screenWidth = 0;
    int32_t screenHeight = 0;
    int32_t frontBufferBPP = 0;
    int32_t backBufferBPP = 0;
    int32_t depthBPP = 0;
    int32_t antiAliasing = 0; // sample count, 0 = none
    int32_t screenBytes = 0;
    uint64_t renderTextureBytes = 0; // not reset per frame
    double clientStartTime = 0.0;
    double clientTime = 0.0;
    bool clientTimerRunning = false;
};
