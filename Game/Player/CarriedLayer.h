#pragma once
// CarriedLayer: a form that another player form carries (a rider's mount, a creature on its back). It follows
// the player along the player's trail at its spacing, may hold attachments on its own attach points and turns
// back into its player form when the carrier loses it. The player lays it out; the layer itself is data.

#include "Game/Player/Player.h"

class CarriedLayer : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(CarriedLayer, ZorvaEngine::MonoBehaviour, "", "CarriedLayer")
  public:
    // Serialized, in this order.
    scripthost::ManagedString* layerName = nullptr;
    // The form this layer turns back into.
    Player* playerPrefab = nullptr;
    // Spawned where the layer is dropped.
    ZorvaEngine::GameObject* dropEffect = nullptr;
    // Optional: placed midway between the layer and the object in front of it.
    ZorvaEngine::Transform* connector = nullptr;
    scripthost::ArrayOf<AttachNodeRef*>* attachNodes = nullptr;
    // Distance along the trail from the object in front of it (world units).
    float spacing = 2.0f;

    static void DeclareScriptMembers(scripthost::ClassBuilder<CarriedLayer>& c);
};
