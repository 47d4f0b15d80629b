#pragma once
// Small helpers the player family's own files share (this area's private header): array lengths, the tests and
// the spawn of a change of form, a prefab's motor radius and the fixed directions of the slope's x-y plane.

#include "Game/Player/CircleCollider.h"
#include "Game/Player/PlayerLinks.h"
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

// Whether the component is enabled on an active object: a form only changes while it is.
inline bool IsLiveForm(ZorvaEngine::MonoBehaviour& form)
{
    return form.get_enabled() && form.get_gameObject()->get_activeInHierarchy();
}

// Whether the prefab can replace the form: set, and not the form's own object. A copy's reference to its own
// prefab names the copy itself; despawned, it would only copy itself switched off.
inline bool CanReplaceWith(ZorvaEngine::MonoBehaviour& form, ZorvaEngine::GameObject* prefab)
{
    return terraintext::IsLive(prefab) && prefab != form.get_gameObject();
}

// The player manager's replacement of the old player by a copy of the prefab; null when none was spawned.
inline Player* SpawnReplacement(Player* old, ZorvaEngine::GameObject* prefab, ZorvaEngine::Vector3 position,
                                ZorvaEngine::Quaternion rotation)
{
    PlayerLinks& links = GetPlayerLinks();
    Player* next = links.spawnReplacement ? links.spawnReplacement(old, prefab, position, rotation) : nullptr;
    return terraintext::IsLive(next) ? next : nullptr;
}

// The radius of the prefab's motor; 0 without one.
inline float RadiusOf(ZorvaEngine::GameObject* prefab)
{
    CircleCollider* motor = terraintext::IsLive(prefab) ? prefab->GetComponent<CircleCollider>() : nullptr;
    return motor != nullptr ? motor->radius : 0.0f;
}
} // namespace playersupport
