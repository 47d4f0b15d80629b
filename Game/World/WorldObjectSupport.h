#pragma once
// Small helpers the world objects share: the planar distance that decides whether a player is within reach,
// the player's reach (its motor's radius), the players a world object watches, and the debug drawing of
// circles and boxes in the slope's x-y plane (editor only; the player draws no gizmos).

#include "Game/Flow/FlowText.h"
#include "Game/Flow/PlayerManager.h"
#include "Game/Player/CircleCollider.h"
#include "Game/Player/Player.h"
#include "Runtime/ScriptInterface/GizmosAPI.h"
#include "Runtime/ScriptInterface/Math/Color.h"
#include "Runtime/ScriptInterface/Math/Vectors.h"

#include <cmath>
#include <string>
#include <vector>

namespace worldobjects
{
using flowtext::IsLive;

// The length of (a - b) in x and y only; the slope's depth plays no part in reach.
inline float PlanarDistance(ZorvaEngine::Vector3 a, ZorvaEngine::Vector3 b)
{
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    return std::sqrt(dx * dx + dy * dy);
}

// How far a player reaches: its character motor's radius (0 without a motor).
inline float ReachOf(Player* player)
{
    CircleCollider* motor = IsLive(player) ? player->GetMotor() : nullptr;
    return IsLive(motor) ? motor->radius : 0.0f;
}

// The players of the active type (false) or every registered player (true), in the player manager's order.
inline std::vector<Player*> WatchedPlayers(bool includeAll)
{
    return PlayerManager::GetPlayers(includeAll ? PlayerType::NotRegistered : PlayerType::Main);
}

// Whether one of the texts equals the text exactly.
inline bool ListsText(scripthost::ArrayOf<scripthost::ManagedString*>* texts, const std::string& text)
{
    for (int32_t i = 0; texts != nullptr && i < texts->GetLength(); ++i)
        if ((*texts)[i] != nullptr && flowtext::Utf8((*texts)[i]) == text)
            return true;
    return false;
}

inline ZorvaEngine::Vector3 PositionOf(ZorvaEngine::Component* component)
{
    return component->get_transform()->get_position();
}

// A circle of 24 lines about the centre in the x-y plane.
inline void DrawWireCircle(ZorvaEngine::Vector3 center, float radius, ZorvaEngine::Color colour)
{
    constexpr int kSides = 24;
    ZorvaEngine::Gizmos::set_color(colour);
    ZorvaEngine::Vector3 previous(center.x + radius, center.y, center.z);
    for (int i = 1; i <= kSides; ++i)
    {
        const float angle = 6.28318548f * static_cast<float>(i) / static_cast<float>(kSides);
        const ZorvaEngine::Vector3 next(center.x + radius * std::cos(angle), center.y + radius * std::sin(angle),
                                        center.z);
        ZorvaEngine::Gizmos::DrawLine(previous, next);
        previous = next;
    }
}

// The outline of a width x height rectangle about the centre in the x-y plane.
inline void DrawWireRect(ZorvaEngine::Vector3 center, float width, float height, ZorvaEngine::Color colour)
{
    const float hw = width * 0.5f;
    const float hh = height * 0.5f;
    const ZorvaEngine::Vector3 corners[4] = {{center.x - hw, center.y - hh, center.z},
                                             {center.x + hw, center.y - hh, center.z},
                                             {center.x + hw, center.y + hh, center.z},
                                             {center.x - hw, center.y + hh, center.z}};
    ZorvaEngine::Gizmos::set_color(colour);
    for (int i = 0; i < 4; ++i)
        ZorvaEngine::Gizmos::DrawLine(corners[i], corners[(i + 1) % 4]);
}
} // namespace worldobjects
