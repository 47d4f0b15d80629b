#pragma once
// The achievement goals of level 0: one prefab per goal among the shared assets (the tracker's own goals, in
// priority order, and the goals of the classic skier and of the alpine theme, which become those items' News),
// the completion sound (a synthesised tone), the scene's "Achievement Tracker" with its own goals, the burst
// effect as its progress effect, the run screen's goal banner and notification banner, and the goals'
// descriptions and the two description formats added to the string tables. After the stunt content (and so
// after the game run, the items, the effects and the flow's string tables).

#include <functional>
#include <span>
#include <vector>

class Achievement;
class ContentAssembly;
class ContentFile;
class ContentScripts;
class ContentSession;

namespace achievementcontent
{
inline constexpr const char* kTrackerName = "Achievement Tracker";

// One goal prefab: its object name, class and description key; the item it belongs to (none: the tracker's).
struct GoalSpec
{
    const char* name;
    const char* className;
    const char* descriptionKey;
    const char* item;
};

// Appends the classes the goals add to the shared assets: each goal's script (the first of its class) and
// prefab.
void AppendGoalAssetClasses(std::vector<int>& classes, std::span<const GoalSpec> goals);

// A prefab for each goal among the shared assets, with its description key, configured before it is written;
// a goal of an item joins that item's News, the others are appended to `own`. False when one cannot be made or
// its item is not in the level.
bool MakeGoalPrefabs(ContentSession& session, ContentScripts& scripts, ContentAssembly& assembly, ContentFile& level0,
                     ContentFile& shared0, std::span<const GoalSpec> goals,
                     const std::function<void(const GoalSpec&, Achievement*)>& configure,
                     std::vector<Achievement*>& own);
} // namespace achievementcontent

// The goal prefabs, the tracker's own goals first, then the item goals.
int GetGoalPrefabCount();
const char* GetGoalPrefabName(int index);
const char* GetGoalPrefabClass(int index);
// How many of the prefabs are the tracker's own goals.
int GetOwnGoalCount();
// Objects the step adds to level 0's shared assets, and their classes in the order they are written.
int GetAchievementAssetCount();
const int* GetAchievementAssetClasses();

bool AddAchievementContent(ContentSession& session, ContentScripts& scripts, ContentFile& level0, ContentFile& shared0);
