#pragma once
// Small helpers the player family's own files share (this area's private header): array lengths, a prefab's
// motor radius and the fixed directions of the slope's x-y plane.

#include "Game/Player/CircleCollider.h"
#include "Game/World/Terrain/TerrainText.h"
#include "Runtime/ScriptInterface/Math/Vectors.h"

#include <cstdint>

namespace playersupport
{
// The smallest normal float: a length, speed or input at or below it counts as zero.
inline constexpr float kSmallestNormal = 1.17549435e-38f;
inline constexpr float kRadiansToDegrees = 57.29578f;
// The view axis, about which every body on the slope turns.
inline const ZorvaEngine::Vector3 kForward(0.0f, 0.0f, 1.0f);
inline const ZorvaEngine::Vector3 kWorldUp(0.0f, 1.0f, 0.0f);
inline const ZorvaEngine::Vector3 kWorldRight(1.0f, 0.0f, 0.0f);
inline const ZorvaEngine::Vector3 kWorldDown(0.0f, -1.0f, 0.0f);

inline int32_t LengthOf(const scripthost::ManagedArray* array)
{
    return array != nullptr ? array->GetLength() : 0;
}

// The radius of the prefab's motor; 0 without one.
inline float RadiusOf(ZorvaEngine::GameObject* prefab)
{
    CircleCollider* motor = terraintext::IsLive(prefab) ? prefab->GetComponent<CircleCollider>() : nullptr;
    return motor != nullptr ? motor->radius : 0.0f;
}
} // namespace playersupport
