#pragma once
// WorldObjectLink: what the game flow reads of the slope world's objects, which sit above it: the pickups'
// static event (Pickup.Collected), which kind of collectable a collectable is and the scene's backdrop (which a
// theme with a backdrop of its own replaces). The slope world fills the
// link when its classes join the game's module (production start-up and every test that registers the
// module alike). Collectables pass as the behaviours they are. Unfilled, there is no pickup event to listen
// to and no behaviour is a collectable.

#include "Game/Player/GameEvent.h"
#include "Game/Player/Player.h"
#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"

#include <cstdint>
#include <functional>

enum class CollectableKind : int32_t
{
    None = 0, // not a collectable, or the plain base kind
    Coin = 1,
    Checklist = 2,
    Receiver = 3,
};

struct WorldObjectLink
{
    // Pickup.Collected: (player, action code).
    GameEvent<Player*, int32_t>* pickupCollected = nullptr;
    std::function<CollectableKind(ZorvaEngine::MonoBehaviour*)> collectableKind;
    // The game object of ParallaxBackdrop.instance, or null.
    std::function<ZorvaEngine::GameObject*()> backdropObject;

    static WorldObjectLink& Get()
    {
        static WorldObjectLink link;
        return link;
    }
    static ZorvaEngine::GameObject* BackdropObject() { return Get().backdropObject ? Get().backdropObject() : nullptr; }
    static CollectableKind KindOf(ZorvaEngine::MonoBehaviour* collectable)
    {
        return Get().collectableKind ? Get().collectableKind(collectable) : CollectableKind::None;
    }
};
