#include "Runtime/GfxDevice/GfxDeviceStandIns.h"

#include "Runtime/Core/Modules/SeamRegistry.h"

#include <chrono>
#include <cstring>

namespace
{
const SeamDeclaration kGfxShellStandInSeam("SetGfxShellStandIn", "GfxDevice");
const SeamDeclaration kGfxJobSchedulerStandInSeam("GfxJobSchedulerStandIn", "GfxDevice");
} // namespace

// ---- Application shell -------------------------------------------------------------------------------------

bool GfxShellStandIn::CreateGLContext(int& outWidth, int& outHeight, int& outGLLevel)
{
    outWidth = 0;
    outHeight = 0;
    outGLLevel = 0;
    return false;
}

double GfxShellStandIn::GetTimeSinceStartup()
{
    static const auto s_Start = std::chrono::steady_clock::now();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - s_Start).count();
}

namespace
{
GfxShellStandIn* g_Shell = nullptr;
} // namespace

GfxShellStandIn& GetGfxShellStandIn()
{
    static GfxShellStandIn s_Default;
    return g_Shell != nullptr ? *g_Shell : s_Default;
}

void SetGfxShellStandIn(GfxShellStandIn* shell)
{
    g_Shell = shell;
}

// ---- Job scheduler -----------------------------------------------------------------------------------------

int GfxJobSchedulerStandIn::BeginJobGroup(int)
{
    return m_NextGroup++;
}

void GfxJobSchedulerStandIn::SubmitJob(int, GfxJobFunction function, void* userData)
{
    if (function != nullptr)
        function(userData);
}

void GfxJobSchedulerStandIn::WaitForJobGroup(int) {}

GfxJobSchedulerStandIn& GetGfxJobSchedulerStandIn()
{
    static GfxJobSchedulerStandIn s_Scheduler;
    return s_Scheduler;
}

// ---- Vertex transform --------------------------------------------------------------------------------------

namespace
{
void ReadFloats(const VertexDataStandIn& source, int channel, int vertex, float* out, int count)
{
    for (int i = 0; i < count; ++i)
        out[i] = 0.0f;
    const VertexDataStandIn::Channel& ch = source.channels[channel];
    if (ch.dimension == 0 || source.data == nullptr)
        return;
    const VertexDataStandIn::Stream& stream = source.streams[ch.stream];
    const uint8_t* src = source.data + stream.offset + static_cast<size_t>(vertex) * stream.stride + ch.offset;
    const int n = ch.dimension < count ? ch.dimension : count;
    std::memcpy(out, src, sizeof(float) * n);
}

void CopyBytes(const VertexDataStandIn& source, int channel, int vertex, uint8_t* out, int size)
{
    std::memset(out, 0, size);
    const VertexDataStandIn::Channel& ch = source.channels[channel];
    if (ch.dimension == 0 || source.data == nullptr)
        return;
    const VertexDataStandIn::Stream& stream = source.streams[ch.stream];
    const uint8_t* src = source.data + stream.offset + static_cast<size_t>(vertex) * stream.stride + ch.offset;
    std::memcpy(out, src, size);
}
} // namespace

void TransformVerticesStandIn(const Matrix4x4f& m, const VertexDataStandIn& source, int firstVertex, int vertexCount,
                              uint32_t channelMask, uint8_t* dest)
{
    for (int v = 0; v < vertexCount; ++v)
    {
        const int vertex = firstVertex + v;
        for (int c = 0; c < kVertexChannelCount; ++c)
        {
            if ((channelMask & (1u << c)) == 0)
                continue;
            const int size = GetVertexChannelSize(c);
            float in[4] = {0.0f, 0.0f, 0.0f, 0.0f};
            float out[4] = {0.0f, 0.0f, 0.0f, 0.0f};
            switch (c)
            {
            case kVertexChannelVertex:
                ReadFloats(source, c, vertex, in, 3);
                for (int r = 0; r < 3; ++r)
                    out[r] = m.Get(r, 0) * in[0] + m.Get(r, 1) * in[1] + m.Get(r, 2) * in[2] + m.Get(r, 3);
                std::memcpy(dest, out, 12);
                break;
            case kVertexChannelNormal:
            case kVertexChannelTangent:
                ReadFloats(source, c, vertex, in, c == kVertexChannelTangent ? 4 : 3);
                for (int r = 0; r < 3; ++r)
                    out[r] = m.Get(r, 0) * in[0] + m.Get(r, 1) * in[1] + m.Get(r, 2) * in[2];
                out[3] = in[3];
                std::memcpy(dest, out, size);
                break;
            default:
                CopyBytes(source, c, vertex, dest, size);
                break;
            }
            dest += size;
        }
    }
}
