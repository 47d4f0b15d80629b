/*
 * Keeps a list of points, derives the renderer's bounds from them and hands them to the line strip
 * drawing as world positions. Changes to the points only mark the bounds dirty;
 * UpdateTransformInfo recomputes them later, and UpdateSceneNode keeps the mark while it is still
 * set. Visibility in the scene follows the point count, and Render checks that count again by
 * itself. Points in the Transform's space are converted at draw time, so the stored list is never
 * rewritten.
 */
#include "Runtime/Particles/LineRenderer.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Objects/ObjectTransferDefinitions.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/Serialize/SerializationRenames.h"

ZORVA_DEFINE_OBJECT_TRANSFERS(LineRenderer)

LineRenderer::LineRenderer(MemLabelIdentifier label, ObjectCreationMode mode)
    : Renderer(label, kRendererKind, mode), m_Positions(label)
{
    // Fully transparent until Reset or loaded data supplies the colours.
    m_Parameters.startColor = ColorRGBA32(0, 0, 0, 0);
    m_Parameters.endColor = ColorRGBA32(0, 0, 0, 0);
}

void LineRenderer::InitializeClass()
{
    RegisterRenamedSerializedField("LineRenderer", "m_WorldSpace", "m_UseWorldSpace");
}

void LineRenderer::Reset()
{
    Super::Reset();
    m_UseWorldSpace = true;
    m_Positions.clear();
    // Two points are the least that can be drawn, so a freshly reset line is a visible segment of
    // length 1 along z.
    m_Positions.push_back(Vector3f(0.0f, 0.0f, 0.0f));
    m_Positions.push_back(Vector3f(0.0f, 0.0f, 1.0f));
    m_Parameters.startColor = ColorRGBA32(255, 255, 255, 255);
    m_Parameters.endColor = ColorRGBA32(255, 255, 255, 255);
    SetVisibleInScene(true);
}

void LineRenderer::AwakeAfterLoad(int awakeMode)
{
    Super::AwakeAfterLoad(awakeMode);
    // Loading can replace the positions without going through SetVertexCount, so the switch is
    // derived again here.
    SetVisibleInScene(m_Positions.size() >= 2);
    if ((awakeMode & 1) == 0)
        SetBoundsDirty();
}

void LineRenderer::SetVertexCount(int count)
{
    if (count < 0)
    {
        ErrorStringObject("LineRenderer.SetVertexCount: Vertex count can't be set to negative value!", GetInstanceID());
        count = 0;
    }
    SetPendingSceneUpdate(true);
    m_Positions.resize(static_cast<size_t>(count));
    // Going from 2 points to 1 hides the line, and going back to 2 shows it again.
    SetVisibleInScene(m_Positions.size() >= 2);
    SetBoundsDirty();
}

void LineRenderer::SetPosition(int index, const Vector3f& position)
{
    SetPendingSceneUpdate(true);
    if (index < 0 || static_cast<size_t>(index) >= m_Positions.size())
        ErrorStringObject("LineRenderer.SetPosition index out of bounds!", GetInstanceID());
    else
        m_Positions[static_cast<size_t>(index)] = position;
    SetBoundsDirty();
}

void LineRenderer::SetWidth(float startWidth, float endWidth)
{
    m_Parameters.startWidth = startWidth;
    m_Parameters.endWidth = endWidth;
    SetBoundsDirty();
}

void LineRenderer::SetColors(const ColorRGBA32& startColor, const ColorRGBA32& endColor)
{
    // No bounds are marked dirty: colours do not affect them, and Render reads the current values
    // on each draw.
    m_Parameters.startColor = startColor;
    m_Parameters.endColor = endColor;
}

void LineRenderer::UpdateTransformInfo()
{
    Transform* transform = GetTransformForRendering();
    RendererTransformInfo& info = m_TransformInfo;
    // Must come before the bounds, because the local-space branch below uses the matrix refreshed
    // here. Without a Transform the matrix stays identity.
    if (m_TransformDirty != 0)
    {
        info.worldMatrix = Matrix4x4f::identity;
        info.transformType =
            transform != nullptr ? static_cast<uint32_t>(transform->GetLocalToWorldMatrix(info.worldMatrix)) : 0u;
        info.worldScaleFactor = 1.0f;
    }
    if (m_BoundsDirty == 0)
        return;
    // The widths do not enter the bounds.
    MinMaxAABB box;
    for (const Vector3f& p : m_Positions)
        box.Encapsulate(p);
    const AABB bounds(box);
    // The box is in the space of the stored points, so the other box is derived from it: through
    // the inverse matrix for world points, through the world matrix for local ones. A transformed
    // box encloses the rotated one, so the derived box can be larger than the line needs.
    if (m_UseWorldSpace)
    {
        info.worldAABB = bounds;
        const Matrix4x4f worldToLocal = transform != nullptr ? transform->GetWorldToLocalMatrix() : Matrix4x4f();
        TransformAABBByMatrix(bounds, worldToLocal, info.localAABB);
    }
    else
    {
        info.localAABB = bounds;
        TransformAABBByMatrix(bounds, info.worldMatrix, info.worldAABB);
    }
}

void LineRenderer::UpdateSceneNode()
{
    Super::UpdateSceneNode();
    // Bounds the scene did not take (the renderer is not in it) stay dirty.
    if (m_BoundsDirty != 0)
        SetBoundsDirty();
}

void LineRenderer::Render(const VertexChannelMap& channels)
{
    const size_t count = m_Positions.size();
    RenderManager* manager = GetRenderManagerPtr();
    Camera* camera = manager != nullptr ? manager->GetActiveCamera() : nullptr;
    if (count < 2 || camera == nullptr)
        return;

    StripPointBuffer buffer(count);
    Vector3f* points = buffer.Get();
    const Transform* transform = GetGameObjectPtr() != nullptr ? GetGameObject().GetTransformPtr() : nullptr;
    // The strip is built from world positions. World-space points are copied as they are, and so
    // are local ones when there is no Transform.
    for (size_t i = 0; i < count; ++i)
        points[i] =
            m_UseWorldSpace || transform == nullptr ? m_Positions[i] : transform->TransformPoint(m_Positions[i]);

    // A copy, because the bounds pointer set below refers to a local variable and must not remain
    // in the member after this call. The box itself is dropped, since the renderer's bounds come
    // from UpdateTransformInfo.
    LineParameters parameters = m_Parameters;
    MinMaxAABB unused;
    parameters.bounds = &unused;
    parameters.colorTable = nullptr;
    DrawLineStrip(parameters, points, count, *camera, GetCustomProperties(), channels);
}
