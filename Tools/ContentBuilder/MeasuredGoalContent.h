#pragma once
// Level 0's measured goals, goals with run state and statistics: one prefab per goal among the shared assets
// (appended to the achievement tracker's own goals, or to the classic skier's News), the descriptions and the
// six description formats of the measured goals in the string tables, and the scene's "Stats Tracker" with the
// statistics it watches over each run. After the achievement content.

class ContentFile;
class ContentScripts;
class ContentSession;

namespace measuredgoalcontent
{
inline constexpr const char* kStatsTrackerName = "Stats Tracker";
} // namespace measuredgoalcontent

// The goal prefabs, the tracker's own goals first, then the item goals.
int GetMeasuredGoalPrefabCount();
const char* GetMeasuredGoalPrefabName(int index);
const char* GetMeasuredGoalPrefabClass(int index);
// How many of them the tracker's own goals get.
int GetMeasuredOwnGoalCount();
// How many statistics the tracker watches.
int GetStatWatchCount();
// Objects the step adds to level 0's shared assets, and their classes in the order they are written.
int GetMeasuredGoalAssetCount();
const int* GetMeasuredGoalAssetClasses();

bool AddMeasuredGoalContent(ContentSession& session, ContentScripts& scripts, ContentFile& level0,
                            ContentFile& shared0);
