#pragma once
// The goal screen of level 0: the "Goal Screen" under the interface root on a panel of its own, with its goal
// list panel (row origin, group, empty message), its goal progress sequencer (the bar's parent and group, the
// three finishing groups), the rank-up pop-up with its reward card, and the goals-complete pop-up with its
// close button. Among the shared assets: the goal-row prefab, the slot prefab with its filling effect, and
// one bar prefab with its anchors for every goal count of the rank steps (the sequencer's bar prefabs are
// indexed by the count minus 1; counts no step uses stay empty). The achievement tracker's goal panel is the
// screen's list; the rank tracker's rewards and badge get their displays; the rank-up texts join the string
// tables. After the panels.

#include <vector>

class ContentFile;
class ContentScripts;
class ContentSession;
class GameObject;
class RankUpPopup;
namespace runcontent
{
class RunBuilder;
}

namespace goalscreencontent
{
inline constexpr const char* kScreenName = "Goal Screen";
inline constexpr const char* kRowPrefabName = "Goal Row";
inline constexpr const char* kSlotPrefabName = "Goal Slot";
inline constexpr const char* kSlotEffectName = "Goal Slot Effect";
inline constexpr const char* kBarPrefabPrefix = "Goal Bar ";
} // namespace goalscreencontent

// The classes of the objects the step adds to level 0 (in the order they are written), and of those it adds
// to level 0's shared assets.
const std::vector<int>& GetGoalScreenObjectClasses();
const std::vector<int>& GetGoalScreenAssetClasses();

// A rank-up pop-up with its reward card under the parent, as the goal screen has (the shop's goal view has one
// of its own).
RankUpPopup* AddGoalRankUpPopup(runcontent::RunBuilder& b, ContentFile& level0, ContentFile& shared0,
                                GameObject& parent);

bool AddGoalScreenContent(ContentSession& session, ContentScripts& scripts, ContentFile& level0, ContentFile& shared0);
