#pragma once
// The mounts and the creatures of level 0. The mounted forms: the sled (a mounted skiing form whose rider is the
// plain skier, with the sled's own sprite, its remains, an expiry warning, a dismount sound, jump sounds and a
// crate it carries on a cargo node and hands on as cargo) and the serpent (a growing mount: its flexible body on
// the form's own object grows with the attachment on its back node). Each is offered by an attachment that a
// stand on the slope holds out; the skiing forms gain a back node for the crate, the rider layer as what they
// become when they mount, and the two mounts as the forms they may mount. The creatures: the chasing wolf, the
// sliding penguin that catches up, the launched penguin that lands as a sliding one, the duck with its
// ducklings trailing behind, each on a motor, and the gliding bird and the flying owl on their glider flight.
// The stands and the creatures join the main placement manager's spawn sets. The step's own sounds are
// synthesised tones. After the player, world-object, ambient and stunt content.

#include <cstdint>

class ContentFile;
class ContentScripts;
class ContentSession;

// The mounted forms' prefab names and the resource paths they are listed under.
inline constexpr const char* kSledMountName = "Sled Mount";
inline constexpr const char* kSerpentMountName = "Serpent Mount";
inline constexpr const char* kSledMountResourcePath = "player/sled mount";
inline constexpr const char* kSerpentMountResourcePath = "player/serpent mount";
// The attachments that offer the mounts, and the crate the sled carries.
inline constexpr const char* kSledOfferName = "Sled";
inline constexpr const char* kSerpentOfferName = "Serpent";
inline constexpr const char* kSledCrateName = "Sled Crate";
inline constexpr const char* kSledRemainsName = "Sled Remains";
// The mounted forms' keys (what their form reports while the skier rides them).
inline constexpr const char* kSledFormKey = "sled";
inline constexpr const char* kSerpentFormKey = "serpent";
// The stands that hold out the offers.
inline constexpr const char* kSledHutName = "Sled Hut";
inline constexpr const char* kSerpentNestName = "Serpent Nest";
// The kind of the crate (the skiing forms' back node and the mounts' nodes accept it) and of the offers.
inline constexpr int32_t kCrateKind = 2;
inline constexpr int32_t kMountOfferKind = 3;

// The creature prefabs in the order they are written.
inline constexpr int32_t kCreatureCount = 7;
inline constexpr const char* kCreatureNames[kCreatureCount] = {
    "Chasing Wolf", "Sliding Penguin", "Launched Penguin", "Duckling", "Trailing Duck", "Gliding Bird", "Flying Owl"};

// The spawn sets the main placement manager gains, after the earlier ones.
inline constexpr int32_t kMountSetCount = 3;
inline constexpr const char* kMountSetNames[kMountSetCount] = {"Mount Set", "Creature Set", "Flyer Set"};

// Objects the step adds to level 0's shared assets, and their classes in the order they are written.
int GetMountAssetCount();
const int* GetMountAssetClasses();

// mainData holds the resource directory and the main placement manager; shared0 the skiing forms, the rider
// layer, the sprite atlas with its presets, the surface effects and the snow burst.
bool AddMountContent(ContentSession& session, ContentScripts& scripts, ContentFile& mainData, ContentFile& shared0);
