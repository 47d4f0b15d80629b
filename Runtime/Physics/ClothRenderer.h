#pragma once
// ClothRenderer (class 161, renderer kind 3): draws the InteractiveCloth on its own game object from one
// dynamic vertex buffer, refilled from the cloth's buffers when the simulation has new results, the camera
// asks for channels not uploaded yet, or the device lost the data. The cloth's vertices are in world space,
// so the renderer draws with an identity world matrix; its bounds are the cloth's. While the renderer is not
// visible (and m_PauseWhenNotVisible is set) it holds one pause request of the cloth. Main thread, within the
// render loop.

#include "Runtime/Camera/Renderer.h"
#include "Runtime/Core/Math/Vector3.h"

#include <cstdint>

class VBO;

namespace Zorva
{
class InteractiveCloth;
}

class ClothRenderer : public Renderer
{
    ZORVA_DECLARE_OBJECT_CLASS(ClothRenderer, Renderer, 161, false)
    ZORVA_DECLARE_OBJECT_TRANSFERS()

  public:
    static constexpr uint8_t kRendererKind = 3;
    // Channel bits of the upload masks: position 1, normal 2, colour 4, texture coordinates 8 and 16,
    // tangent 32.
    explicit ClothRenderer(MemLabelIdentifier label, ObjectCreationMode mode = kCreateObjectDefault);
    ~ClothRenderer() override;

    void AwakeAfterLoad(int awakeMode) override;
    void Reset() override;
    void BecameVisible() override;
    void BecameInvisible() override;
    void UpdateTransformInfo() override;
    void DrawSubset(int subsetIndex, const VertexChannelMap& channels) override;

    // The cloth's results into the render data (tearing included); the results are consumed.
    void RefreshFromCloth();
    void UploadToVBO(uint32_t channels);
    void RecalculateBounds();

    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_PauseWhenNotVisible, "m_PauseWhenNotVisible");
        transfer.Align();
    }
    static void RegisterClass() { RegisterObjectClass<ClothRenderer>(); }

    Zorva::InteractiveCloth* GetCloth() const;
    VBO* GetVertexBuffer() const { return m_VBO; }
    uint32_t GetUploadedChannels() const { return m_UploadedChannels; }
    uint32_t GetUnavailableChannels() const { return m_UnavailableChannels; }
    bool IsPausedByInvisibility() const { return m_PausedByInvisibility; }
    const Vector3f& GetClothBoundsCenter() const { return m_BoundsCenter; }
    const Vector3f& GetClothBoundsExtents() const { return m_BoundsExtents; }

    bool m_PauseWhenNotVisible = true;

  private:
    VBO* m_VBO = nullptr;
    uint32_t m_UploadedChannels = 0;
    uint32_t m_UnavailableChannels = 0;
    Vector3f m_BoundsCenter = Vector3f(0.0f, 0.0f, 0.0f);
    Vector3f m_BoundsExtents = Vector3f(0.0f, 0.0f, 0.0f);
    bool m_PausedByInvisibility = false;
    bool m_ClothBoundsDirty = true;
};
