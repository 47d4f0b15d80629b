// Frame and memory statistics of the device.

#include "Runtime/GfxDevice/GfxDeviceStats.h"
#include "Runtime/GfxDevice/GfxShell.h"

#include <gtest/gtest.h>

#include "RecordingGfxDevice.h"

namespace
{
// The figures are the defaults a record holds before any call is made on it. The byte total agrees
// with the other defaults: 64 x 64 x (4 + 4 + 4) = 49152, with antiAliasing 0 counted as one
// sample.
TEST(GfxDeviceStats, NewRecordDescribesA64By64Screen)
{
    GfxDeviceStats stats;
    EXPECT_EQ(stats.screenWidth, 64);
    EXPECT_EQ(stats.screenHeight, 64);
    EXPECT_EQ(stats.backBufferBPP, 4);
    EXPECT_EQ(stats.frontBufferBPP, 4);
    EXPECT_EQ(stats.depthBPP, 4);
    EXPECT_EQ(stats.antiAliasing, 0);
    EXPECT_EQ(stats.screenBytes, 49152);
    EXPECT_EQ(stats.renderTextureBytes, 0u);
    EXPECT_EQ(stats.counters.drawCalls, 0);
}

TEST(GfxDeviceStats, ScreenBytesCountFrontOnceAndBackAndDepthPerSample)
{
    struct Case
    {
        int width, height, back, front, depth, samples;
        int expectedBytes;
    };
    // The rows share one record and run in order, because a row with negative arguments relies on
    // what the row before it stored. The fourth row reuses 2, 4 and 2 from the third, giving 100 x
    // 10 x (4 + 1 x (2 + 2)) = 8000. The last row would need 2^30 x 68 bytes, so the total stops
    // at the largest 32-bit signed value instead of wrapping.
    const Case cases[] = {
        {1024, 768, 4, 4, 4, 4, 28311552},     // 1024 x 768 x (4 + 4 x 8)
        {1024, 768, -1, -1, -1, -1, 28311552}, // negative arguments keep the stored values
        {100, 10, 2, 4, 2, 0, 8000},           // no multisampling counts as one sample
        {100, 10, -1, -1, -1, 1, 8000},
        {32768, 32768, 4, 4, 4, 8, 2147483647}, // more than 32 bits can hold: clamped
    };
    GfxDeviceStats stats;
    for (const Case& c : cases)
    {
        stats.SetScreenParams(c.width, c.height, c.back, c.front, c.depth, c.samples);
        EXPECT_EQ(stats.screenBytes, c.expectedBytes) << c.width << "x" << c.height;
        EXPECT_EQ(stats.screenWidth, c.width);
    }
}

TEST(GfxDeviceStats, PrimitiveCountsByTopology)
{
    // Each row is index count, topology, expected count. Leftover indices are dropped: 7 triangle
    // indices make 2, and 7 quad indices hold one whole quad, which counts as 2 triangles. Strips
    // lose their lead-in indices, 7 - 2 = 5 and 7 - 1 = 6. Topology 6 is not a known one and gives
    // 0, and strips too short for one primitive give 0, never a negative count.
    const int cases[][3] = {{7, kPrimitiveTriangles, 2},     {7, kPrimitiveTriangleStrip, 5},
                            {8, kPrimitiveQuads, 4},         {7, kPrimitiveQuads, 2},
                            {7, kPrimitiveLines, 3},         {7, kPrimitiveLineStrip, 6},
                            {7, kPrimitivePoints, 7},        {7, 6, 0},
                            {1, kPrimitiveTriangleStrip, 0}, {0, kPrimitiveLineStrip, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(GetPrimitiveCount(c[0], c[1]), c[2]) << c[0] << " indices, topology " << c[1];
}

TEST(GfxDeviceStats, DrawOfSevenStripIndicesAddsFiveTrianglesAndPrimitives)
{
    GfxDeviceStats stats;
    // The first argument goes into both triangles and primitives, the second into vertices and the
    // third into drawTime.
    stats.AddDrawCall(GetPrimitiveCount(7, kPrimitiveTriangleStrip), 7, 100);
    EXPECT_EQ(stats.counters.drawCalls, 1);
    EXPECT_EQ(stats.counters.triangles, 5);
    EXPECT_EQ(stats.counters.primitives, 5);
    EXPECT_EQ(stats.counters.vertices, 7);
    EXPECT_EQ(stats.counters.drawTime, 100u);
}

TEST(GfxDeviceStats, GpuSkinningPassCountsItsVerticesAsTriangles)
{
    GfxDeviceStats stats;
    stats.AddSkinningDraw(300, 0);
    EXPECT_EQ(stats.counters.drawCalls, 1);
    EXPECT_EQ(stats.counters.triangles, 300);
    EXPECT_EQ(stats.counters.primitives, 300);
    EXPECT_EQ(stats.counters.vertices, 300);
}

TEST(GfxDeviceStats, BeginFrameStatsZeroesCountersButKeepsScreenAndRenderTextureFigures)
{
    // The reference taken here is used after the reset as well, so BeginFrameStats has to clear
    // the device's record in place.
    RecordingGfxDevice device;
    GfxDeviceStats& stats = device.GetFrameStats();
    stats.SetScreenParams(320, 240, 4, 4, 2, 0);
    stats.ChangeRenderTextureBytes(4096);
    device.DrawForTest(6, kPrimitiveTriangles);
    device.AddBatchingStats(10, 20, 3);
    stats.AddClearTime(5);
    stats.AddShadowCasters(2);
    stats.AddVertexUpload(64);
    stats.AddIndexUpload(12);
    stats.AddRenderTargetChange();

    device.BeginFrameStats();
    // Pointers to members let one loop check the integer counters. The list is kept by hand, so a
    // counter added to GfxFrameCounters is checked here only once it is listed. The two time
    // counters are unsigned and are compared separately below.
    int32_t GfxFrameCounters::*const intCounters[] = {&GfxFrameCounters::renderTargetChanges,
                                                      &GfxFrameCounters::vertexUploads,
                                                      &GfxFrameCounters::vertexUploadBytes,
                                                      &GfxFrameCounters::indexUploads,
                                                      &GfxFrameCounters::indexUploadBytes,
                                                      &GfxFrameCounters::drawCalls,
                                                      &GfxFrameCounters::triangles,
                                                      &GfxFrameCounters::primitives,
                                                      &GfxFrameCounters::vertices,
                                                      &GfxFrameCounters::batches,
                                                      &GfxFrameCounters::batchedDrawCalls,
                                                      &GfxFrameCounters::batchedTriangles,
                                                      &GfxFrameCounters::batchedVertices,
                                                      &GfxFrameCounters::shadowCasters};
    for (auto field : intCounters)
        EXPECT_EQ(stats.counters.*field, 0);
    EXPECT_EQ(stats.counters.clearTime, 0u);
    EXPECT_EQ(stats.counters.drawTime, 0u);
    EXPECT_EQ(stats.screenWidth, 320);
    // Front buffer 4 bytes, plus back buffer 4 and depth 2 for a single sample: 320 x 240 x 10 =
    // 768000.
    EXPECT_EQ(stats.screenBytes, 320 * 240 * (4 + 6));
    EXPECT_EQ(stats.renderTextureBytes, 4096u);
}

// Each call counts as one batch, however many draw calls it merged. The third argument only feeds
// batchedDrawCalls, so 3 and then 1 give 2 batches and 4 batched draw calls.
TEST(GfxDeviceStats, AddBatchingStatsAddsOneBatch)
{
    RecordingGfxDevice device;
    device.AddBatchingStats(10, 20, 3);
    device.AddBatchingStats(1, 2, 1);
    const GfxFrameCounters& c = device.GetFrameStats().counters;
    EXPECT_EQ(c.batches, 2);
    EXPECT_EQ(c.batchedTriangles, 11);
    EXPECT_EQ(c.batchedVertices, 22);
    EXPECT_EQ(c.batchedDrawCalls, 4);
}

// A clock that moves only when a test sets now, so that measured times are exact.
class ClockShell : public GfxShell
{
  public:
    double GetTimeSinceStartup() override { return now; }
    double now = 0.0;
};

TEST(GfxDeviceStats, SaveAndRestoreCopyCountersAndClientTimeOnly)
{
    ClockShell shell;
    SetGfxShell(&shell);
    RecordingGfxDevice device;
    GfxDeviceStats& stats = device.GetFrameStats();

    shell.now = 2.0;
    // The start is stamped at 2.0 and the end read at 2.5, which leaves a clientTime of exactly
    // 0.5.
    device.BeginClientFrameStats();
    EXPECT_TRUE(stats.clientTimerRunning);
    shell.now = 2.5;
    device.EndClientFrameStats();
    EXPECT_FALSE(stats.clientTimerRunning);
    EXPECT_EQ(stats.clientTime, 0.5);

    device.DrawForTest(3, kPrimitiveTriangles);
    device.SaveStats();
    EXPECT_EQ(device.GetSavedStats().counters.drawCalls, 1);
    EXPECT_EQ(device.GetSavedStats().clientTime, 0.5);
    // The running timer's start, 2.0, is not part of the copy, so the saved record still shows its
    // initial 0.0.
    EXPECT_EQ(device.GetSavedStats().clientStartTime, 0.0);

    // The live record is changed in every respect that matters before restoring: the counters go
    // to zero, the screen gets a new size and a new client timer starts at 3.0. Only the draw call
    // count may come back; the screen size and the running timer must survive.
    device.BeginFrameStats();
    stats.SetScreenParams(800, 600, 4, 4, 4, 0);
    shell.now = 3.0;
    device.BeginClientFrameStats();
    device.RestoreStats();
    EXPECT_EQ(stats.counters.drawCalls, 1);
    EXPECT_EQ(stats.screenWidth, 800);
    EXPECT_TRUE(stats.clientTimerRunning);
    EXPECT_EQ(stats.clientStartTime, 3.0);
    // The shell is a local of this test, so the global pointer to it must be cleared before it
    // goes out of scope.
    SetGfxShell(nullptr);
}
} // namespace
