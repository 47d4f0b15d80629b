#pragma once
// The stunts of level 0: one prefab per stunt detector among the shared assets (each with its configuration
// records for the level's objects, forms and hazards), the multiplier's loss sound (a synthesised tone), the
// scene's "Stunt Tracker" with the detector prefabs, and the stunt names added to the string tables. After the
// flow, sound, effect and world-object content.

class ContentFile;
class ContentScripts;
class ContentSession;

// Objects the step adds to level 0's shared assets, and their classes in the order they are written.
int GetStuntAssetCount();
const int* GetStuntAssetClasses();
// The detector prefabs, in the tracker's order.
int GetStuntDetectorCount();
const char* GetStuntDetectorClass(int index);

bool AddStuntContent(ContentSession& session, ContentScripts& scripts, ContentFile& level0, ContentFile& shared0);
