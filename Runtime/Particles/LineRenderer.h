#pragma once
// LineRenderer (class 120, renderer kind 7): draws a polyline of positions (world space, or the Transform's
// space) as a camera-facing ribbon through the line strip builder, one chunk and one draw per camera. It is
// visible (its own switch) exactly while it has at least two positions. Main thread only.

#include "Runtime/Camera/Renderer.h"
#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Particles/LineStripBuilder.h"
#include "Runtime/Serialize/Transfer/SerializeTraitsDynamicArray.h"
#include "Runtime/Serialize/Transfer/SerializeTraitsMath.h"

// The stored part of LineParameters: the two widths and colours.
struct StoredLineParameters
{
    LineParameters* parameters = nullptr;
    static const char* GetTypeString() { return "LineParameters"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(parameters->startWidth, "startWidth");
        transfer.Transfer(parameters->endWidth, "endWidth");
        transfer.Transfer(parameters->startColor, "m_StartColor");
        transfer.Transfer(parameters->endColor, "m_EndColor");
    }
};

class LineRenderer : public Renderer
{
    ZORVA_DECLARE_OBJECT_CLASS(LineRenderer, Renderer, 120, false)
    ZORVA_DECLARE_OBJECT_TRANSFERS()

  public:
    static constexpr uint8_t kRendererKind = 7;

    explicit LineRenderer(MemLabelIdentifier label, ObjectCreationMode mode = kCreateObjectDefault);

    static void RegisterClass() { RegisterObjectClass<LineRenderer>(); }
    // Data stored as "m_WorldSpace" is read as m_UseWorldSpace.
    static void InitializeClass();

    void Reset() override;
    void AwakeAfterLoad(int awakeMode) override;
    void UpdateTransformInfo() override;
    void UpdateSceneNode() override;
    void DrawSubset(int subsetIndex, const VertexChannelMap& channels) override { Render(channels); }

    // Draws the line for the current camera; nothing with fewer than 2 positions or without a camera.
    void Render(const VertexChannelMap& channels);

    // A negative count is reported and taken as 0.
    void SetVertexCount(int count);
    // An index outside the positions is reported and changes nothing.
    void SetPosition(int index, const Vector3f& position);
    void SetWidth(float startWidth, float endWidth);
    void SetColors(const ColorRGBA32& startColor, const ColorRGBA32& endColor);

    const dynamic_array<Vector3f>& GetPositions() const { return m_Positions; }
    const LineParameters& GetParameters() const { return m_Parameters; }
    bool GetUseWorldSpace() const { return m_UseWorldSpace; }
    void SetUseWorldSpace(bool value)
    {
        m_UseWorldSpace = value;
        SetBoundsDirty();
    }

    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_Positions, "m_Positions");
        StoredLineParameters stored{&m_Parameters};
        transfer.Transfer(stored, "m_Parameters");
        transfer.Transfer(m_UseWorldSpace, "m_UseWorldSpace");
    }

  private:
    bool m_UseWorldSpace = false;
    LineParameters m_Parameters;
    dynamic_array<Vector3f> m_Positions;
};
