/*
 * Supplies the device-independent half of the rendering device: small state setters, texture
 * identifiers, statistics hooks and the pointer to the current device. The setters draw nothing
 * themselves; they store values in protected members, which derived devices and callers read back
 * later. Operations that need the GPU are passed on to virtual methods of the concrete device,
 * while texture names and plug-in callbacks live in objects outside it. A device has to be
 * installed with SetGfxDevice before either getter at the end is used.
 */
#include "Runtime/GfxDevice/GfxDevice.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Threads/AtomicOps.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/GfxDevice/GfxShell.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GpuProgramCreation.h"
#include "Runtime/GfxDevice/TextureIdMap.h"

namespace
{
GfxDevice* g_CurrentDevice = nullptr;

// Texture identifiers come from one counter shared by every thread that constructs textures; 0 means "no
// texture", so the first identifier handed out is 11.
volatile int g_TextureIDCounter = 10;

constexpr const char* kNoRecordingMessage = "GfxDevice does not support recording";

// Shared by the four Record operations, which do nothing else: their arguments are dropped.
void ReportDeviceError(const char* message)
{
    ReportMessage(message, 0, "", 0, kModeError);
}
} // namespace

int GetMaxStaticBatchIndices()
{
    return kMaxStaticBatchIndices;
}

GfxDevice::GfxDevice()
{
    // builtinParams, the two statistics records (64 x 64 screen, counters zeroed) and the empty per-draw
    // arrays and VBO list are set up by their own constructors; the shared texture map exists before any
    // device (GetTextureIdMap).
}

// The loop relies on RemoveFromList moving vbos.next on to another node, and ends once the head is
// linked to nothing.
GfxDevice::~GfxDevice()
{
    // The VBOs belong to their meshes; they are only unlinked here.
    while (vbos.IsInList())
        vbos.next->RemoveFromList();
    // Still null when this device never needed the static-batching buffer, which is allocated on
    // first use.
    if (m_StaticBatchIndices != nullptr)
    {
        FreeWithLabel(m_StaticBatchIndices, kMemGfxDevice);
        m_StaticBatchIndices = nullptr;
    }
}

void GfxDevice::SetInvertProjectionMatrix(bool invert)
{
    // The sign changes below are toggles, so repeating the same value would undo the flip if it
    // got past this test.
    if (invert == invertProjection)
        return;
    invertProjection = invert;
    builtinParams.GetWritableVectorParam(kShaderVecProjectionParams).x = invert ? -1.0f : 1.0f;
    // Elements 5 and 13 of the column-major projection are its y scale and y translation.
    Matrix4x4f& proj = builtinParams.GetWritableMatrixParam(kShaderMatProj);
    // For example, a y scale of 1.5 and a translation of 0.2 become -1.5 and -0.2, and the next
    // change of the flag restores them. Only the matrix stored at this moment is affected.
    proj[5] = -proj[5];
    proj[13] = -proj[13];
}

void GfxDevice::RecordSetBlendState(const DeviceBlendState*, const GfxFloatValue&, const PropertySheet*)
{
    ReportDeviceError(kNoRecordingMessage);
}

void GfxDevice::SetWorldMatrixWithFlags(const Matrix4x4f& matrix, int transformFlags)
{
    SetWorldMatrix(matrix);
    // Bits 0 and 1 hold the normalization mode and bit 2 the backface flag: 6 (binary 110) gives
    // mode 2, rescale, with backface true.
    SetNormalizationAndBackface(transformFlags & 3, ((transformFlags >> 2) & 1) != 0);
}

void GfxDevice::SetInverseScale(float invScale)
{
    inverseScale[0] = 0.0f;
    inverseScale[1] = 0.0f;
    // This also clears the LOD fade, so SetLODFadeComponent has to be called after this method,
    // not before.
    inverseScale[2] = 0.0f;
    inverseScale[3] = invScale;
}

void GfxDevice::RecordSetMaterial(const GfxColorValue&, const GfxColorValue&, const GfxColorValue&,
                                  const GfxColorValue&, const GfxFloatValue&, const PropertySheet*)
{
    ReportDeviceError(kNoRecordingMessage);
}

void GfxDevice::RecordSetColor(const GfxColorValue&, const PropertySheet*)
{
    ReportDeviceError(kNoRecordingMessage);
}

void GfxDevice::SetPerDrawProperties(const GfxPerDrawPropertyBlock& block)
{
    // Clearing first means that a block with null pointers or zero counts leaves both arrays
    // empty, rather than keeping the previous draw's values.
    perDrawProperties.clear();
    perDrawData.clear();
    if (block.properties != nullptr && block.propertyCount > 0)
        perDrawProperties.assign(block.properties, block.properties + block.propertyCount);
    if (block.data != nullptr && block.dataCount > 0)
        perDrawData.assign(block.data, block.data + block.dataCount);
}

// The leading :: is required: inside the class the plain name finds this two-argument member, not
// the free function that also takes the renderer kind.
GpuProgram* GfxDevice::CreateGpuProgram(const char* source, CreateGpuProgramOutput& output)
{
    // Program kinds are recognised by their text header (GpuProgramCreation).
    return ::CreateGpuProgram(source, output, rendererKind);
}

void GfxDevice::DestroyGpuProgram(GpuProgram* program)
{
    delete program;
}

void GfxDevice::RecordEnableFog(int, const GfxFloatValue&, const GfxFloatValue&, const GfxFloatValue&,
                                const GfxColorValue&, const PropertySheet*)
{
    ReportDeviceError(kNoRecordingMessage);
}

void GfxDevice::AddBatchingStats(int batchedTriangles, int batchedVertices, int batchedDrawCalls)
{
    stats.AddBatch(batchedTriangles, batchedVertices, batchedDrawCalls);
}

void GfxDevice::SetRenderTarget(int count, RenderSurfaceHandle* colorSurfaces, RenderSurfaceHandle depthSurface,
                                int mipLevel, int cubeFace, uint32_t flags)
{
    // The virtual call lands in the concrete device, so a device only has to implement
    // SetRenderTargets.
    SetRenderTargets(count, colorSurfaces, depthSurface, mipLevel, cubeFace, flags);
}

bool GfxDevice::SupportsRenderTextureSize(int width, int height, int, int) const
{
    // The limit is inclusive and applies to each side: with a maximum of 4096, 4096 x 4096 passes
    // and 4097 x 16 does not.
    const int maxSize = GetGraphicsCaps().maxRenderTextureSize;
    return width <= maxSize && height <= maxSize;
}

TextureID GfxDevice::CreateTextureID()
{
    // The result of the increment itself is returned; reading the counter again could give two
    // threads the same identifier.
    return AtomicIncrement(&g_TextureIDCounter);
}

void GfxDevice::RegisterNativeTexture(TextureID texture, uint32_t glName)
{
    GetTextureIdMap().Set(texture, glName);
}

uint32_t GfxDevice::GetNativeTextureNameBase(TextureID texture)
{
    return GetTextureIdMap().FindName(texture);
}

void GfxDevice::BeginFrameStats()
{
    stats.ResetFrameCounters();
}

void GfxDevice::BeginClientFrameStats()
{
    stats.BeginClientFrame(GetGfxShell().GetTimeSinceStartup());
}

void GfxDevice::EndClientFrameStats()
{
    stats.EndClientFrame(GetGfxShell().GetTimeSinceStartup());
}

void GfxDevice::SaveStats()
{
    // There is one saved slot, so a second save overwrites the first and save/restore pairs cannot
    // be nested.
    savedStats.CopyFrameStatsFrom(stats);
}

void GfxDevice::RestoreStats()
{
    stats.CopyFrameStatsFrom(savedStats);
}

void GfxDevice::SendRenderPluginEvent(int eventId)
{
    // A copy: a plug-in's callback may register further plug-ins.
    const core::vector<RenderEventCallback, kMemGfxDevice> callbacks = GetGfxShell().GetRenderEventCallbacks();
    // Because the list was copied, a callback registered during this event is first called on the
    // next one.
    for (RenderEventCallback callback : callbacks)
    {
        if (callback == nullptr)
            continue;
        // Synchronising and resetting surround every single callback, since each may change
        // graphics state behind the device's back and the next one must not inherit stale
        // tracking.
        SyncExternalState();
        callback(eventId);
        ResetExternalState();
    }
}

// ---- The current device ------------------------------------------------------------------------------------

GfxDevice& GetGfxDevice()
{
    // Dereferenced without a check, so callers that may run before start-up has installed a device
    // must ask IsGfxDeviceCreated first.
    return *g_CurrentDevice;
}

bool IsGfxDeviceCreated()
{
    return g_CurrentDevice != nullptr;
}

GfxDevice& GetRealGfxDevice()
{
    return *g_CurrentDevice;
}

void SetGfxDevice(GfxDevice* device)
{
    // Only the pointer changes; the device installed before is not destroyed and remains its
    // owner's responsibility.
    g_CurrentDevice = device;
}
