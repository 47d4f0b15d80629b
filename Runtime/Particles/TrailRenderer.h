#pragma once
// TrailRenderer (class 96, renderer kind 6): records the world positions its game object passes through,
// keeps each for m_Time seconds and draws them, newest first, as a camera-facing ribbon through the line
// strip builder; the newest end sits exactly at the object. Its per-frame update is its scene-node update,
// for which it queues itself again every time. With m_Autodestruct it destroys its game object once a trail
// of two or more points has run out. Main thread only.

#include "Runtime/Camera/Renderer.h"
#include "Runtime/Core/Containers/CoreContainers.h"
#include "Runtime/Particles/LineStripBuilder.h"
#include "Runtime/Serialize/Transfer/SerializeTraitsMath.h"

// The trail's five colours, stored as "Gradient" (not the "GradientNEW" of the particle modules): index 0 at
// the object, 4 at the oldest point.
struct TrailColors
{
    ColorRGBA32 m_Color[5];
    static const char* GetTypeString() { return "Gradient"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Color[0], "m_Color[0]");
        transfer.Transfer(m_Color[1], "m_Color[1]");
        transfer.Transfer(m_Color[2], "m_Color[2]");
        transfer.Transfer(m_Color[3], "m_Color[3]");
        transfer.Transfer(m_Color[4], "m_Color[4]");
    }
};

class TrailRenderer : public Renderer
{
    ZORVA_DECLARE_OBJECT_CLASS(TrailRenderer, Renderer, 96, false)
    ZORVA_DECLARE_OBJECT_TRANSFERS()

  public:
    static constexpr uint8_t kRendererKind = 6;

    struct TrailPoint
    {
        Vector3f position; // world space
        float time;        // game time at which it was recorded
    };

    explicit TrailRenderer(MemLabelIdentifier label, ObjectCreationMode mode = kCreateObjectDefault);

    static void RegisterClass() { RegisterObjectClass<TrailRenderer>(); }
    // The "OnTransformChanged" handler: transform dirty, then the moved flag.
    static void InitializeClass();

    void Reset() override;
    void UpdateTransformInfo() override;
    // The per-frame update: expire old points, record the object's position when it moved, autodestruct.
    void UpdateSceneNode() override;
    void DrawSubset(int subsetIndex, const VertexChannelMap& channels) override { Render(channels); }
    void Render(const VertexChannelMap& channels);

    void OnTransformChanged();

    // Script properties: read and written directly, taking effect at the next update or draw.
    float GetTime() const { return m_Time; }
    void SetTime(float seconds) { m_Time = seconds; }
    float GetStartWidth() const { return m_Parameters.startWidth; }
    void SetStartWidth(float width) { m_Parameters.startWidth = width; }

    const core::deque<TrailPoint>& GetPoints() const { return m_Points; } // newest first
    const MinMaxAABB& GetBoundsBox() const { return m_Bounds; }
    bool HasTrailed() const { return m_HasTrailed; }
    TrailColors& GetColors() { return m_Colors; }
    LineParameters& GetParameters() { return m_Parameters; }

    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_Time, "m_Time");
        transfer.Transfer(m_Parameters.startWidth, "m_StartWidth");
        transfer.Transfer(m_Parameters.endWidth, "m_EndWidth");
        transfer.Transfer(m_Colors, "m_Colors");
        transfer.Transfer(m_MinVertexDistance, "m_MinVertexDistance");
        transfer.Transfer(m_Autodestruct, "m_Autodestruct");
        if (transfer.IsReading() && !m_Autodestruct)
            m_HasTrailed = false;
    }

    float m_Time = 0.0f;              // seconds a point lives
    float m_MinVertexDistance = 0.0f; // a point is recorded only farther than this from the newest one
    bool m_Autodestruct = false;

  private:
    float HalfWidth() const;

    bool m_Moved = false;
    bool m_HasTrailed = false;
    core::deque<TrailPoint> m_Points;
    MinMaxAABB m_Bounds{Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f)};
    TrailColors m_Colors;
    LineParameters m_Parameters;
};
