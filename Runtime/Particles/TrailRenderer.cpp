/*
 * Turns an object's movement into a fading ribbon. The transform message only sets flags; the
 * scene-node update then drops expired points, records at most one new one and widens the bounds,
 * and drawing copies the points into a strip and tightens the bounds again. The point list runs
 * from newest at the front to oldest at the back, and both expiry and the distance test rely on
 * that order. Points are in world space, so the stored box is too.
 */
#include "Runtime/Particles/TrailRenderer.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Core/Objects/MessageHandlerRegistration.h"
#include "Runtime/Core/Objects/MessageIdentifiers.h"
#include "Runtime/Core/Objects/ObjectTransferDefinitions.h"
#include "Runtime/Core/Scene/DelayedCallManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Particles/LineRenderer.h"
#include "Runtime/Particles/ParticleMath.h"

#include <algorithm>

ZORVA_DEFINE_OBJECT_TRANSFERS(TrailRenderer)

namespace
{

void OnTrailTransformChanged(Object* receiver, int, MessageData&)
{
    static_cast<TrailRenderer*>(receiver)->OnTransformChanged();
}

// Without a time manager the clock reads 0, so no point expires as long as m_Time is not negative.
float GameTime()
{
    const TimeManager* time = GetTimeManagerIfExists();
    return time != nullptr ? static_cast<float>(time->GetCurTime()) : 0.0f;
}
} // namespace

TrailRenderer::TrailRenderer(MemLabelIdentifier label, ObjectCreationMode mode) : Renderer(label, kRendererKind, mode)
{
    m_Parameters.startColor = ColorRGBA32(0, 0, 0, 0);
    m_Parameters.endColor = ColorRGBA32(0, 0, 0, 0);
}

void TrailRenderer::InitializeClass()
{
    RegisterMessageHandler(kClassID, kTransformChanged, &OnTrailTransformChanged);
}

void TrailRenderer::Reset()
{
    Super::Reset();
    m_Time = 5.0f;
    m_MinVertexDistance = 0.1f;
    for (int i = 0; i < 4; ++i)
        m_Colors.m_Color[i] = ColorRGBA32(255, 255, 255, 255);
    m_Colors.m_Color[4] = ColorRGBA32(255, 255, 255, 0);
    // Makes the next update record the object's current position even if no transform message
    // arrives.
    m_Moved = true;
    m_Points.clear();
}

void TrailRenderer::OnTransformChanged()
{
    SetTransformDirty();
    // Only a flag: several moves within one frame lead to a single check, against the final
    // position, in UpdateSceneNode.
    m_Moved = true;
}

float TrailRenderer::HalfWidth() const
{
    return std::max(m_Parameters.startWidth, m_Parameters.endWidth) * 0.5f;
}

void TrailRenderer::UpdateSceneNode()
{
    Super::UpdateSceneNode();
    const float now = GameTime();
    // The oldest point is at the back, so the loop can stop at the first live one. With m_Time 5,
    // a point recorded at 2.0 goes once the time passes 7.0.
    while (!m_Points.empty() && now > m_Time + m_Points.back().time)
        m_Points.pop_back();
    GameObject* gameObject = GetGameObjectPtr();
    const Transform* transform = gameObject != nullptr ? gameObject->GetTransformPtr() : nullptr;
    if (m_Moved && transform != nullptr)
    {
        const Vector3f position = transform->GetPosition();
        // Compares squares to avoid a root: a distance of 0.1 is tested as 0.01. An empty list
        // takes the point at once, so front() below is valid.
        if (m_Points.empty() ||
            SqrMagnitude(position - m_Points.front().position) > m_MinVertexDistance * m_MinVertexDistance)
            m_Points.push_front(TrailPoint{position, now});
        const float h = HalfWidth();
        const Vector3f margin(h, h, h);
        m_Bounds.Encapsulate(m_Points.front().position - margin);
        m_Bounds.Encapsulate(m_Points.front().position + margin);
        SetBoundsDirty();
    }
    // Having fewer than two points is also the state of a new trail, so m_HasTrailed must be set
    // before autodestruct may act.
    if (m_Points.size() > 1)
        m_HasTrailed = true;
    else if (m_Autodestruct && m_HasTrailed && gameObject != nullptr)
        DestroyObjectDelayed(gameObject, kDestroyAtNextDelayedPass);
    // Once per frame: the next pass over the pending list runs this again.
    SetPendingSceneUpdate(true);
    m_Moved = false;
}

void TrailRenderer::UpdateTransformInfo()
{
    Transform* transform = GetTransformForRendering();
    RendererTransformInfo& info = m_TransformInfo;
    if (m_TransformDirty != 0)
    {
        info.worldMatrix = Matrix4x4f::identity;
        info.transformType =
            transform != nullptr ? static_cast<uint32_t>(transform->GetLocalToWorldMatrix(info.worldMatrix)) : 0u;
        info.worldScaleFactor = 1.0f;
    }
    // Refreshed even when the transform is clean, because the box also changes as points are added
    // or dropped.
    info.worldAABB = AABB(m_Bounds);
    if (transform != nullptr)
        InverseTransformAABBByPositionRotation(info.worldAABB, transform->GetPosition(), transform->GetRotation(),
                                               info.localAABB);
    else
        info.localAABB = info.worldAABB;
}

void TrailRenderer::Render(const VertexChannelMap& channels)
{
    const size_t count = m_Points.size();
    RenderManager* manager = GetRenderManagerPtr();
    Camera* camera = manager != nullptr ? manager->GetActiveCamera() : nullptr;
    if (count < 2 || camera == nullptr)
        return;

    StripPointBuffer buffer(count);
    Vector3f* points = buffer.Get();
    size_t i = 0;
    for (const TrailPoint& point : m_Points)
        points[i++] = point.position;
    // The ribbon starts exactly at the object, even between recorded points.
    if (const Transform* transform = GetGameObjectPtr() != nullptr ? GetGameObject().GetTransformPtr() : nullptr)
        points[0] = transform->GetPosition();

    MinMaxAABB fresh;
    // Works on a copy, so the pointer to the local box does not outlive this call in m_Parameters.
    LineParameters parameters = m_Parameters;
    parameters.bounds = &fresh;
    parameters.colorTable = m_Colors.m_Color;
    if (!DrawLineStrip(parameters, points, count, *camera, GetCustomProperties(), channels))
        return;

    // The stored box shrinks back to the live points here; the update only ever widens it.
    const float h = HalfWidth();
    // The strip's box covers the centre line only, so half the larger width is added on each side:
    // widths 1 and 0.5 give 0.5.
    fresh.m_Min = fresh.m_Min - Vector3f(h, h, h);
    fresh.m_Max = fresh.m_Max + Vector3f(h, h, h);
    if (!(fresh.m_Min == m_Bounds.m_Min) || !(fresh.m_Max == m_Bounds.m_Max))
    {
        m_Bounds = fresh;
        SetBoundsDirty();
    }
}
