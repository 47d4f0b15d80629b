#pragma once
// What level 0's slope places besides the free sets of the earlier steps: the collection checklist of the
// scene with its prefab toggle list (the badge and the bell); the badge stretch, a stretch of slope
// closed to free placement (a blocked-span marker) that lays a row of coins (a spawn row) and a collectable
// of the checklist's toggle list at its spot (a set spawn point over a toggled spawn set); the updraft zones
// that lift the gliding creatures and the glider. The stretch and the updrafts join the main placement
// manager's sets. After the mounts, the creatures and the ambient world (whose updraft prefab it places).

#include <vector>

class ContentFile;
class ContentScripts;
class ContentSession;

inline constexpr const char* kCollectionChecklistName = "Collection Checklist";
inline constexpr const char* kBadgeStretchName = "Badge Stretch";
inline constexpr const char* kStretchSetName = "Badge Stretch Set";
inline constexpr const char* kUpdraftSetName = "Updraft Set";
inline constexpr const char* kUpdraftZoneName = "Updraft Zone";
// The sets the step adds to the main placement manager's: the stretch's and the updrafts'.
inline constexpr int kWorldPlacementSetCount = 2;
// The checklist's entry: the label of the collectable it asks for (the badge's).
inline constexpr const char* kChecklistLabel = "badge";

// Objects the step adds to level 0's shared assets and to its scene, with their classes in writing order.
const std::vector<int>& GetWorldPlacementAssetClasses();
const std::vector<int>& GetWorldPlacementObjectClasses();

// level0 is the file of level 0's scene (the main data), shared0 its shared assets.
bool AddWorldPlacementContent(ContentSession& session, ContentScripts& scripts, ContentFile& level0,
                              ContentFile& shared0);
