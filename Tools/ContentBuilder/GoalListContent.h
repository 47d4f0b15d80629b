#pragma once
// The rest of level 0's goal list: a prefab for every goal class that the achievement and measured-goal steps
// leave out (appended to the achievement tracker's own goals, after theirs, so that the first goals a new
// player meets stay the same), a few more goals of the classes already used, their descriptions in the three
// string tables, and the social progress reporters of the kinds the progress step does not configure
// (appended to the reporter set). After the measured-goal content.
//
// Goal classes the list leaves out, as nothing in level 0 can make them progress: the plain timed goal (it
// adds time under no condition of its own), the player-signal goal (nothing raises the manager's signal), the
// mount-outfit goal (its three fixed attachments are not in the level) and the spawner-flag goal (the level
// has no viewport spawner). Of the reporter kinds the paused-event count is left out: no component of the level
// offers an event without arguments that can happen while the pause screen shows.

#include <vector>

class ContentFile;
class ContentScripts;
class ContentSession;

// The goal prefabs, in the order they join the tracker's own goals.
int GetGoalListPrefabCount();
const char* GetGoalListPrefabName(int index);
const char* GetGoalListPrefabClass(int index);
// The reporters the step adds: their achievement ids and classes.
int GetGoalListReporterCount();
const char* GetGoalListReporterId(int index);
const char* GetGoalListReporterClass(int index);
// Objects the step adds to level 0's shared assets, and their classes in the order they are written.
const std::vector<int>& GetGoalListAssetClasses();
const std::vector<int>& GetGoalListObjectClasses();

bool AddGoalListContent(ContentSession& session, ContentScripts& scripts, ContentFile& level0, ContentFile& shared0);
