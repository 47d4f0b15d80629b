#pragma once
// Sprite (class 213): a rectangle of a texture drawn as a small mesh. This unit holds what the outline
// generator (SpriteOutline.h), the 2D polygon shapes (Polygon2D.h) and the sprite batching read of it: the
// render data (texture reference, mesh vertices and 16-bit indices), the rectangle in texture pixels, the
// pivot offset, the pixels-to-units factor and the default extrusion of generated outlines.
//
// Serialized form, after the named-object part: "m_Rect" (Rectf), "m_Offset" (Vector2f), "m_PixelsToUnits"
// (float), "m_Extrude" (int), "m_RD" (SpriteRenderData: "texture" PPtr<Texture2D>, "vertices"
// vector of SpriteVertex ("pos" Vector3f, "uv" Vector2f), "indices" vector of UInt16, aligned to 4).

#include "Runtime/Core/Containers/CoreContainers.h"
#include "Runtime/Core/Geometry/AABB.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Objects/NamedObject.h"
#include "Runtime/Core/Objects/PPtr.h"
#include "Runtime/Serialize/Transfer/SerializeTraitsMath.h"

#include <cstdint>

class Texture2D;

// One sprite mesh vertex: five floats, position then texture coordinate.
struct SpriteVertex
{
    Vector3f pos;
    Vector2f uv;

    static const char* GetTypeString() { return "SpriteVertex"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(pos, "pos");
        transfer.Transfer(uv, "uv");
    }
};
static_assert(sizeof(SpriteVertex) == 20, "a sprite vertex is five floats");

template <> struct SerializeTraits<SpriteVertex> : SerializeTraits<SpriteVertex, int>
{
    static constexpr bool kIsBlockCopyable = true;
    static constexpr bool kMightContainPPtr = false;
    static constexpr size_t kMinimumSerializedSize = 20;
};

using SpriteVertexList = core::vector<SpriteVertex, kMemSprites>;
using SpriteIndexList = core::vector<uint16_t, kMemSprites>;

struct SpriteRenderData
{
    PPtr<Texture2D> texture;
    SpriteVertexList vertices;
    SpriteIndexList indices;

    static const char* GetTypeString() { return "SpriteRenderData"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(texture, "texture");
        transfer.Transfer(vertices, "vertices");
        transfer.Transfer(indices, "indices");
        transfer.Align();
    }
};

// The list of 2D paths that outlines and polygon shapes are made of (see Polygon2D.h).
using Polygon2DPath = core::vector<Vector2f, kMemDynamicArray>;
using Polygon2DPathList = core::vector<Polygon2DPath, kMemDynamicArray>;

class Sprite : public NamedObject
{
    ZORVA_DECLARE_OBJECT_CLASS(Sprite, NamedObject, 213, false)
    ZORVA_DECLARE_OBJECT_TRANSFERS()

  public:
    explicit Sprite(MemLabelIdentifier label, ObjectCreationMode mode = kCreateObjectDefault);
    ~Sprite() override;

    template <class TransferFunction> void Transfer(TransferFunction& transfer);
    static void RegisterClass() { RegisterObjectClass<Sprite>(); }

    // The outline of the sprite's opaque pixels in sprite units (GenerateSpriteOutline with area
    // decimation and only the paths wanted); a negative extrusion takes the sprite's default extrusion.
    void GenerateOutline(float detail, uint32_t alphaThreshold, bool keepHoles, Polygon2DPathList& paths,
                         int extrusion) const;

    SpriteRenderData& GetRenderData() { return m_RD; }
    const SpriteRenderData& GetRenderData() const { return m_RD; }
    // The sprite's box when drawn at (x, y): centred on the position less the offset in units, half the
    // rectangle in units wide and high, 0.1 deep each way.
    AABB GetBoundsAt(const Vector2f& position) const;
    // The vertex channels a sprite draw uses: (second word of the draw's channel record AND 0x22) OR 0x0D,
    // so position, and both the colour and first texture coordinate bits (0, 2, 3) always, plus the normal
    // (1) and tangent (5) bits when the record has them.
    static uint32_t GetBatchChannels(const uint32_t* channelRecord);

    const Rectf& GetRect() const { return m_Rect; }
    void SetRect(const Rectf& rect) { m_Rect = rect; }
    const Vector2f& GetOffset() const { return m_Offset; }
    void SetOffset(const Vector2f& offset) { m_Offset = offset; }
    float GetPixelsToUnits() const { return m_PixelsToUnits; }
    void SetPixelsToUnits(float pixelsToUnits) { m_PixelsToUnits = pixelsToUnits; }
    int32_t GetExtrude() const { return m_Extrude; }
    void SetExtrude(int32_t extrude) { m_Extrude = extrude; }

  private:
    Rectf m_Rect;                   // texture pixels
    Vector2f m_Offset;              // pixels, from the rectangle's middle
    float m_PixelsToUnits = 100.0f; // texture pixels per world unit
    int32_t m_Extrude = 0;          // default mask growth of generated outlines, pixels
    SpriteRenderData m_RD;
};

template <class TransferFunction> void Sprite::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Rect, "m_Rect");
    transfer.Transfer(m_Offset, "m_Offset");
    transfer.Transfer(m_PixelsToUnits, "m_PixelsToUnits");
    transfer.Transfer(m_Extrude, "m_Extrude");
    transfer.Transfer(m_RD, "m_RD");
}
