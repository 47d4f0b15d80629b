/*
 * Derives outlines, bounds and batch channels for a sprite, taking sizes from its pixel rectangle,
 * pivot offset and pixels-to-units factor and leaving the tracing to GenerateSpriteOutline.
 */
#include "Runtime/Graphics/Sprite.h"

#include "Runtime/Core/Geometry/SpriteOutlineTracer.h"
#include "Runtime/Core/Objects/ObjectTransferDefinitions.h"
#include "Runtime/Graphics/SpriteOutline.h"
#include "Runtime/Graphics/Texture2D.h"

#include <algorithm>

Sprite::Sprite(MemLabelIdentifier label, ObjectCreationMode mode) : NamedObject(label, mode) {}

Sprite::~Sprite() = default;

void Sprite::GenerateOutline(float detail, uint32_t alphaThreshold, bool keepHoles, Polygon2DPathList& paths,
                             int extrusion) const
{
    // A negative default extrusion would wrap to a huge unsigned value in the cast below, so it is
    // held at 0, which GenerateSpriteOutline then raises to 1.
    const int extrude = extrusion < 0 ? m_Extrude : extrusion;
    SpriteOutlineOutputs outputs;
    outputs.paths = &paths;
    GenerateSpriteOutline(m_RD.texture, m_PixelsToUnits, m_Rect, m_Offset, detail, alphaThreshold, keepHoles,
                          static_cast<uint32_t>(std::max(extrude, 0)), kOutlineAreaDecimation, outputs);
}

AABB Sprite::GetBoundsAt(const Vector2f& position) const
{
    const float p = m_PixelsToUnits;
    // A 200 by 100 rectangle at 100 pixels per unit with offset (50, 0), drawn at (0, 0), spans x
    // from -1.5 to 0.5: centre -0.5, half size 1.
    const float halfWidth = m_Rect.width / (2.0f * p);
    const float halfHeight = m_Rect.height / (2.0f * p);
    const float offsetX = m_Offset.x / p;
    const float offsetY = m_Offset.y / p;
    const Vector3f minimum(position.x - halfWidth - offsetX, position.y - halfHeight - offsetY, -0.1f);
    const Vector3f maximum(position.x + halfWidth - offsetX, position.y + halfHeight - offsetY, 0.1f);
    return AABB(
        Vector3f((minimum.x + maximum.x) * 0.5f, (minimum.y + maximum.y) * 0.5f, (minimum.z + maximum.z) * 0.5f),
        Vector3f((maximum.x - minimum.x) * 0.5f, (maximum.y - minimum.y) * 0.5f, (maximum.z - minimum.z) * 0.5f));
}

uint32_t Sprite::GetBatchChannels(const uint32_t* channelRecord)
{
    // A record word of 0x30 keeps only 0x20 and gives 0x2D.
    return (channelRecord[1] & 0x22u) | 0x0Du;
}

ZORVA_DEFINE_OBJECT_TRANSFERS(Sprite)
