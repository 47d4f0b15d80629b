#pragma once
// The slope's world objects on level 0: the skiing forms become collectors (a kinematic 2D circle on the
// collector layer) that may ride the sled stand; one prefab per kind of world object (door with its leaf and
// breakable planks, power-up ring, effect gate, the two pickups, the checklist and receiver collectables, the
// five hazards and the freeze zone, the sled stand, an interaction trigger that sends the rider on as the
// cheering skier, with the crashed sled it leaves, the hurdle, and the bounce, launch and coin
// surfaces), each set of them added to the main placement manager's spawn sets; the placement content's plain
// coin becomes a coin collectable; and the consumable item objects (power boost, form swap, score booster,
// magnet, item activator and the mystery box with its three prizes and their prize items), which are prefabs
// of the item data, never placed. The step's own sounds are synthesised tones. After the placement, sound,
// effect and player content.

#include <cstdint>

class ContentFile;
class ContentScripts;
class ContentSession;

// The layer of the characters that collect collectables (the skiing forms carry a kinematic 2D circle on
// it), and the layer of the objects that must not collect each other (coins, collectables, the magnet).
inline constexpr int32_t kCollectorLayer = 8;
inline constexpr int32_t kCollectableLayer = 9;

// The world-object spawn sets the main placement manager gains, after the placement content's own: the names of
// their objects.
inline constexpr int32_t kWorldObjectSetCount = 8;
inline constexpr const char* kWorldObjectSetNames[kWorldObjectSetCount] = {
    "Door Set", "Hazard Set", "Freeze Set", "Trigger Set", "Ride Set", "Pickup Set", "Hurdle Set", "Surface Set"};

// Objects the step adds to level 0's shared assets, and their classes in the order they are written.
int GetWorldObjectAssetCount();
const int* GetWorldObjectAssetClasses();

// The placement manager of level 0 is in level0; the coin, the sound settings and the snow burst in shared0.
bool AddWorldObjectContent(ContentSession& session, ContentScripts& scripts, ContentFile& level0, ContentFile& shared0);
