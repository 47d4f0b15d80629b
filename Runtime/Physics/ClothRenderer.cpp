/*
 * Feeds the cloth's simulated vertices to the renderer as world-space bounds and as one
 * interleaved vertex stream with its indices. Results enter through RefreshFromCloth, either from
 * UpdateTransformInfo while the bounds are stale or from DrawSubset when the cloth holds a pending
 * result. UploadToVBO then reads the cloth's render arrays, so a refresh has to come before an
 * upload. m_UploadedChannels records what the buffer holds and lets DrawSubset skip uploads. The
 * cloth is looked up again for each operation, so methods check it for null.
 */
#include "Runtime/Physics/ClothRenderer.h"

#include "Runtime/Core/Geometry/AABB.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Objects/ObjectTransferDefinitions.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Scene/Transform.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/GfxDevice/VertexBufferData.h"
#include "Runtime/Graphics/CustomPropertyBlock.h"
#include "Runtime/Physics/Cloth.h"

#include <algorithm>
#include <cstring>

ZORVA_DEFINE_OBJECT_TRANSFERS(ClothRenderer)

namespace
{
// These channels can be supplied whatever the cloth's arrays hold: the upload fills missing
// colours with white and missing normals with zero vectors. The other channels depend on an array
// of matching size.
constexpr uint32_t kAlwaysAvailable =
    (1u << kVertexChannelVertex) | (1u << kVertexChannelNormal) | (1u << kVertexChannelColor);
} // namespace

ClothRenderer::ClothRenderer(MemLabelIdentifier label, ObjectCreationMode mode) : Renderer(label, kRendererKind, mode)
{
}

ClothRenderer::~ClothRenderer()
{
    // The buffer belongs to the graphics device, so it is handed back only while a device exists;
    // otherwise the pointer is just dropped.
    if (m_VBO != nullptr && IsGfxDeviceCreated())
        GetGfxDevice().DeleteVBO(m_VBO);
    m_VBO = nullptr;
}

void ClothRenderer::Reset()
{
    Renderer::Reset();
    m_PauseWhenNotVisible = true;
}

void ClothRenderer::AwakeAfterLoad(int awakeMode)
{
    Renderer::AwakeAfterLoad(awakeMode);
    // Awake can run more than once on the same object, so an existing buffer is kept. Without a
    // device m_VBO stays null, and both DrawSubset and UploadToVBO return early on that.
    if (m_VBO == nullptr && IsGfxDeviceCreated())
    {
        m_VBO = GetGfxDevice().CreateVBO();
        if (m_VBO != nullptr)
        {
            m_VBO->SetVertexStreamMode(0, kStreamModeDynamic);
            m_VBO->SetIndicesDynamic(true);
        }
    }
    // An empty mask makes each requested channel count as missing, so the next draw that asks for
    // one uploads again.
    m_UploadedChannels = 0;
}

Zorva::InteractiveCloth* ClothRenderer::GetCloth() const
{
    GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr ? static_cast<Zorva::InteractiveCloth*>(
                                       gameObject->FindComponentDerivedFrom(Zorva::InteractiveCloth::kClassID))
                                 : nullptr;
}

void ClothRenderer::BecameVisible()
{
    Renderer::BecameVisible();
    // Tests the renderer's own flag, not m_PauseWhenNotVisible, so a pause taken earlier is still
    // lifted when the setting was switched off while the cloth was out of view.
    if (m_PausedByInvisibility)
    {
        m_PausedByInvisibility = false;
        if (Zorva::InteractiveCloth* cloth = GetCloth())
            cloth->SetPaused(false);
    }
}

void ClothRenderer::BecameInvisible()
{
    Renderer::BecameInvisible();
    // The flag keeps repeated calls from adding a second pause request, which the single release
    // in BecameVisible would not balance.
    if (m_PauseWhenNotVisible && !m_PausedByInvisibility)
    {
        m_PausedByInvisibility = true;
        if (Zorva::InteractiveCloth* cloth = GetCloth())
            cloth->SetPaused(true);
    }
}

void ClothRenderer::UpdateTransformInfo()
{
    RendererTransformInfo& info = m_TransformInfo;
    // The positions are already in world space; the object's own matrix here would apply its
    // transform twice.
    info.worldMatrix = Matrix4x4f::identity;
    info.worldScaleFactor = 1.0f;
    info.transformType = 0;
    // The refresh must come before the box below is built, because it rewrites the centre and
    // extents.
    if (m_ClothBoundsDirty)
        RefreshFromCloth();
    info.worldAABB = AABB(m_BoundsCenter, m_BoundsExtents);
    info.localAABB = info.worldAABB;
    // The local box is the world box brought into the object's space by the scale-free inverse.
    // Without a game object it stays equal to the world box.
    if (GameObject* gameObject = GetGameObjectPtr())
        TransformAABBByMatrix(info.worldAABB, gameObject->GetTransformPtr()->GetWorldToLocalMatrixNoScale(),
                              info.localAABB);
}

void ClothRenderer::RefreshFromCloth()
{
    // With no cloth nothing changes and m_ClothBoundsDirty stays set, so the next
    // UpdateTransformInfo tries again.
    if (Zorva::InteractiveCloth* cloth = GetCloth())
    {
        // The render data is updated before the results are consumed, and the bounds come last
        // because they read the updated positions.
        cloth->UpdateRenderData();
        cloth->ConsumeKitResults();
        RecalculateBounds();
    }
}

void ClothRenderer::RecalculateBounds()
{
    Zorva::InteractiveCloth* cloth = GetCloth();
    // A cloth that is absent or has no simulated vertices ends with a zero-size box at the origin.
    m_BoundsCenter = m_BoundsExtents = Vector3f(0.0f, 0.0f, 0.0f);
    if (cloth != nullptr && cloth->GetSimulatedVertexCount() != 0)
    {
        const core::vector<Vector3f>& positions = cloth->GetRenderPositions();
        const size_t count = std::min<size_t>(cloth->GetRenderVertexCount(), positions.size());
        // Starting at the first vertex keeps the origin out of the box when the cloth lies far
        // from it.
        if (count > 0)
            m_BoundsCenter = positions[0];
        for (size_t i = 0; i < count; ++i)
            for (int axis = 0; axis < 3; ++axis)
            {
                // Grows the box one axis at a time by turning centre and extent back into a low
                // and high edge. With x values 2, 6, 3 the box starts at centre 2, extent 0; 6
                // gives edges 2 and 6, so centre 4, extent 2; 3 lies inside and changes nothing.
                const float lo = std::min(positions[i][axis], m_BoundsCenter[axis] - m_BoundsExtents[axis]);
                const float hi = std::max(positions[i][axis], m_BoundsCenter[axis] + m_BoundsExtents[axis]);
                m_BoundsCenter[axis] = (lo + hi) / 2.0f;
                m_BoundsExtents[axis] = (hi - lo) / 2.0f;
            }
    }
    SetBoundsDirty();
    m_ClothBoundsDirty = false;
}

// The subset index is ignored: each call draws the cloth's whole index range.
void ClothRenderer::DrawSubset(int, const VertexChannelMap& channels)
{
    Zorva::InteractiveCloth* cloth = GetCloth();
    if (cloth == nullptr || m_VBO == nullptr)
        return;
    // A cloth without simulated vertices still goes on when a result is waiting, since the refresh
    // below can bring in its first data.
    if (cloth->GetSimulatedVertexCount() == 0 && cloth->GetKitVertexCount() == 0)
        return;
    const uint32_t requested = channels.sourceMask;
    const bool pending = cloth->GetKitVertexCount() != 0;
    // Any one of three reasons forces an upload: a requested channel is not in the buffer, a new
    // result is waiting, or the device lost the contents.
    if ((requested & ~m_UploadedChannels) != 0 || pending || m_VBO->IsVertexBufferLost())
    {
        if (pending)
            RefreshFromCloth();
        UploadToVBO(requested);
    }
    if (const CustomPropertyBlock* properties = GetCustomProperties())
        properties->ApplyToDevice(GetGfxDevice());
    m_VBO->DrawVBO(channels, 0, cloth->GetRenderIndexCount(), 0, 0, cloth->GetRenderVertexCount());
}

void ClothRenderer::UploadToVBO(uint32_t channels)
{
    Zorva::InteractiveCloth* cloth = GetCloth();
    if (cloth == nullptr || m_VBO == nullptr)
        return;
    const core::vector<Vector3f>& positions = cloth->GetRenderPositions();
    const core::vector<Vector3f>& normals = cloth->GetRenderNormals();
    core::vector<ColorRGBA32>& colors = cloth->GetColors();
    const size_t n = positions.size();
    // This changes the cloth's own array. Existing colours stay, added entries are white and
    // surplus ones are cut, so the copy loop can index colours without a check.
    if (colors.size() != n)
    {
        colors.resize(n, ColorRGBA32(255, 255, 255, 255));
    }
    uint32_t available = kAlwaysAvailable;
    // Optional arrays count only at exactly one entry per position, because the copy loop indexes
    // them unchecked.
    if (cloth->GetUV0().size() == n)
        available |= 1u << kVertexChannelTexCoord0;
    if (cloth->GetUV1().size() == n)
        available |= 1u << kVertexChannelTexCoord1;
    if (cloth->GetTangents().size() == n)
        available |= 1u << kVertexChannelTangent;
    m_UnavailableChannels = channels & ~available;
    const uint32_t upload = channels & available;

    const uint32_t vertexCount = std::min<uint32_t>(cloth->GetRenderVertexCount(), static_cast<uint32_t>(n));
    VertexBufferData data;
    uint32_t offset = 0;
    // Packs the chosen channels back to back in ascending channel order. Position, normal and
    // first texture coordinates get offsets 0, 12 and 24 and a stride of 32; all six channels make
    // 60, which fits the 8-bit fields.
    for (int c = 0; c < kVertexChannelCount; ++c)
    {
        if ((upload & (1u << c)) == 0)
            continue;
        ChannelInfo& info = data.channels[c];
        info.stream = 0;
        info.offset = static_cast<uint8_t>(offset);
        info.format = static_cast<uint8_t>(GetDefaultChannelFormat(c));
        info.dimension = static_cast<uint8_t>(GetDefaultChannelDimension(c));
        offset += static_cast<uint32_t>(GetVertexChannelSize(c));
    }
    data.streams[0].channelMask = upload;
    data.streams[0].offset = 0;
    data.streams[0].stride = static_cast<uint8_t>(offset);
    data.vertexCount = vertexCount;
    m_VBO->SetVertexStreamMode(0, kStreamModeKeepCpuCopy);
    m_VBO->UpdateVertexData(data);
    // If mapping fails, the mask is left alone, so a channel that was missing still counts as
    // missing at the next draw.
    VertexStreamData stream;
    if (!m_VBO->MapVertexStream(stream, 0))
        return;
    uint8_t* out = stream.buffer;
    // The mapped count is signed; clamping it at 0 keeps a negative value from becoming a huge
    // size_t.
    const size_t count = std::min<size_t>(vertexCount, static_cast<size_t>(std::max(stream.vertexCount, 0)));
    // The write pointer runs on without consulting the stride, so the order and byte sizes here
    // must match the layout built above. A new channel needs a change in both places.
    for (size_t i = 0; i < count; ++i)
    {
        if ((upload & (1u << kVertexChannelVertex)) != 0)
        {
            std::memcpy(out, &positions[i], 12);
            out += 12;
        }
        if ((upload & (1u << kVertexChannelNormal)) != 0)
        {
            const Vector3f normal = i < normals.size() ? normals[i] : Vector3f(0.0f, 0.0f, 0.0f);
            std::memcpy(out, &normal, 12);
            out += 12;
        }
        if ((upload & (1u << kVertexChannelColor)) != 0)
        {
            std::memcpy(out, &colors[i], 4);
            out += 4;
        }
        if ((upload & (1u << kVertexChannelTexCoord0)) != 0)
        {
            std::memcpy(out, &cloth->GetUV0()[i], 8);
            out += 8;
        }
        if ((upload & (1u << kVertexChannelTexCoord1)) != 0)
        {
            std::memcpy(out, &cloth->GetUV1()[i], 8);
            out += 8;
        }
        if ((upload & (1u << kVertexChannelTangent)) != 0)
        {
            std::memcpy(out, &cloth->GetTangents()[i], 16);
            out += 16;
        }
    }
    m_VBO->UnmapVertexStream(0);
    // Replaces the mask instead of adding to it, as the buffer has just been laid out with these
    // channels alone.
    m_UploadedChannels = upload;
    IndexBufferData indices;
    indices.indices = cloth->GetRenderIndices().data();
    indices.count =
        std::min<uint32_t>(cloth->GetRenderIndexCount(), static_cast<uint32_t>(cloth->GetRenderIndices().size()));
    indices.topologyMask = 1u << 0;
    m_VBO->UpdateIndexData(indices);
}
