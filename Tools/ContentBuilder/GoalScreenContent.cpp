/*
 * Builds level 0's goal screen and the prefabs it works with, and wires both to the rank and
 * achievement trackers already in the level. AddGoalScreenContent hands a builder to
 * AddGoalScreen, which looks up what must already exist, creates the row, slot and bar prefabs in
 * the shared assets, then creates the screen's tree in level 0. The helpers return null as soon as
 * a needed piece is missing, and AddGoalScreen turns that into false. The two class getters repeat
 * by hand the order in which the objects are created, so moving, adding or dropping a creation
 * call means editing the matching list too.
 */
#include "Tools/ContentBuilder/GoalScreenContent.h"

#include "Game/Flow/MusicTrack.h"
#include "Game/Flow/RankTracker.h"
#include "Game/Progress/Achievements/AchievementTracker.h"
#include "Game/UI/Screens/GoalList.h"
#include "Game/UI/Screens/GoalProgress.h"
#include "Game/UI/Screens/RankUpPopup.h"
#include "Game/UI/Widgets/ItemDisplayWidget.h"
#include "Game/World/MenuWidgets.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Legacy/Animation.h"
#include "Runtime/ScriptInterface/AnimationAPI.h"
#include "Tools/ContentBuilder/AchievementContent.h"
#include "Tools/ContentBuilder/AnimationContent.h"
#include "Tools/ContentBuilder/FlowContent.h"
#include "Tools/ContentBuilder/RunBuilder.h"
#include "Tools/ContentBuilder/ShopArtContent.h"

#include <string>

using namespace runcontent;

namespace
{
constexpr int32_t kGoalScreenDrawOrder = 32;
// Handed to the list as its row spacing; nothing in this step places a row itself.
constexpr float kRowSpacing = 60.0f;
// Distance between the centres of neighbouring anchors in a bar, so a bar of n anchors spans (n -
// 1) * 40 units: 80 for 3 anchors, 600 for 16.
constexpr float kAnchorSpacing = 40.0f;
// Looked up by this name in the shared assets, not created here, so the prefab has to be there
// before the step runs.
constexpr const char* kItemDisplayPrefab = "Item Display";
// The rank rewards' coins show the shop's picture of coins.
constexpr const char* kCoinPicture = shopart::kCoinPackPicture;
constexpr const char* kRankBadgePicture = shopart::kRankBadgePicture;
// Used for both the slot's sound and the sequencer's intro sound. It must already be in the shared
// assets, or the step fails.
constexpr const char* kSlotSound = "Goal Complete";
// The goal counts of level 0's rank steps, each with its bar.
constexpr int kBarCounts[] = {3, 5, 8, 12, 16};

// The three tables carry the same two keys. Every translation of the reward text has to keep {0},
// the place of the amount: 50 gives "+50 coins".
const StringTableTexts kEnglish = {{RankUpPopup::kRankUpMessageKey, "Rank up!"},
                                   {RankUpPopup::kCurrencyRewardKey, "+{0} coins"}};
const StringTableTexts kFrench = {{RankUpPopup::kRankUpMessageKey, "Nouveau rang !"},
                                  {RankUpPopup::kCurrencyRewardKey, "+{0} pièces"}};
const StringTableTexts kArabic = {{RankUpPopup::kRankUpMessageKey, "رتبة جديدة!"},
                                  {RankUpPopup::kCurrencyRewardKey, "+{0} عملة"}};

// A plain child that is switched off (a look or a badge shown only at times).
GameObject* AddOffPart(RunBuilder& b, ContentFile& file, GameObject& parent, const char* name)
{
    GameObject* object = b.NewChild(name, parent);
    if (object == nullptr)
        return nullptr;
    b.Finish(*object, file);
    object->Deactivate();
    return object;
}

// Returns the row component, not its object, as that is what the list's rowPrefab field takes. The
// row's placeholder and highlight sit on the same root, while the label, marker, badge and glow
// are children.
GoalRow* AddRowPrefab(RunBuilder& b, ContentFile& shared0)
{
    GameObject* root = b.NewObject(goalscreencontent::kRowPrefabName);
    // Each step tests the one before it, so a root that could not be made leaves all three
    // pointers null and the single check below catches every case.
    auto* row = root != nullptr ? b.AddBehaviour<GoalRow>(*root, "GoalRow", shared0) : nullptr;
    auto* behaviour =
        root != nullptr ? b.AddBehaviour<PlaceholderBehaviour>(*root, "PlaceholderBehaviour", shared0) : nullptr;
    auto* highlight = root != nullptr ? b.AddBehaviour<StateToggle>(*root, "StateToggle", shared0) : nullptr;
    if (row == nullptr || behaviour == nullptr || highlight == nullptr)
        return nullptr;
    // The root is finished before its children are made, which puts its own components ahead of
    // theirs in the asset class list. Fields can still be filled in afterwards, as the lines below
    // do.
    b.Finish(*root, shared0);
    row->rowBehaviour = behaviour;
    row->highlight = highlight;
    // The shared file is passed twice: once as the home of the label and once as the home of its
    // script. Parts of the screen itself pass level 0 first instead.
    row->label = AddLabel(b, shared0, shared0, *root, "Label", 500, Vector3f(20.0f, 0.0f, 0.0f));
    GameObject* marker = AddOffPart(b, shared0, *root, "Complete Marker");
    GameObject* badge = AddOffPart(b, shared0, *root, "New Badge");
    GameObject* glow = AddOffPart(b, shared0, *root, "Highlight");
    if (row->label == nullptr || marker == nullptr || badge == nullptr || glow == nullptr)
        return nullptr;
    row->completeMarker = TransformOf(marker);
    row->newBadge = TransformOf(badge);
    // The row's toggle gets only an "on" object, so a row without highlight simply lacks the glow;
    // the slot prefab sets both an on and an off object.
    highlight->onObject = Wrap(glow);
    return row;
}

// Builds the slot that the sequencer uses for a goal in the rank bar. Its effect is a separate
// prefab and has to be made first, since the slot refers to it and the class list has it in front.
StateToggle* AddSlotPrefab(RunBuilder& b, ContentFile& shared0)
{
    GameObject* effect = b.Prefab(goalscreencontent::kSlotEffectName, shared0);
    StateToggle* slot = nullptr;
    GameObject* root = effect != nullptr
                           ? b.Prefab<StateToggle>(goalscreencontent::kSlotPrefabName, shared0, "StateToggle", &slot)
                           : nullptr;
    if (root == nullptr || slot == nullptr)
        return nullptr;
    // Filled starts switched off and Empty switched on, so a new slot looks empty until its toggle
    // is set.
    GameObject* filled = AddOffPart(b, shared0, *root, "Filled");
    GameObject* empty = AddPart(b, shared0, *root, "Empty");
    if (filled == nullptr || empty == nullptr)
        return nullptr;
    slot->onObject = Wrap(filled);
    slot->offObject = Wrap(empty);
    slot->childPrefab = Wrap(effect);
    slot->sound = FindSoundNamed(shared0, kSlotSound);
    // A missing sound fails the whole prefab, so a slot is never handed on without one.
    return slot->sound != nullptr ? slot : nullptr;
}

// A bar of `count` anchors in a row, centred on the bar.
GoalSlotBar* AddBarPrefab(RunBuilder& b, ContentFile& shared0, int32_t count)
{
    // The count makes the name unique, which holds because AddBarPrefabs builds a given count
    // once.
    const std::string name = goalscreencontent::kBarPrefabPrefix + std::to_string(count);
    GoalSlotBar* bar = nullptr;
    GameObject* root = b.Prefab<GoalSlotBar>(name.c_str(), shared0, "GoalSlotBar", &bar);
    if (root == nullptr || bar == nullptr)
        return nullptr;
    std::vector<ZorvaEngine::Transform*> anchors;
    for (int32_t i = 0; i < count; ++i)
    {
        // Subtracting half of (count - 1) puts the middle of the row at x = 0. Three anchors land
        // at -40, 0 and 40; an even count has no anchor in the middle, so 12 anchors run from -220
        // to 220 with the inner two at -20 and 20.
        const float x = (static_cast<float>(i) - 0.5f * static_cast<float>(count - 1)) * kAnchorSpacing;
        const std::string anchorName = "Anchor " + std::to_string(i + 1);
        GameObject* anchor = AddPart(b, shared0, *root, anchorName.c_str(), Vector3f(x, 0.0f, 0.0f));
        if (anchor == nullptr)
            return nullptr;
        anchors.push_back(TransformOf(anchor));
    }
    // The array keeps the anchors from left to right, so index 0 is the leftmost one.
    bar->anchors = ArrayOf<ZorvaEngine::Transform>(anchors);
    return bar;
}

// One bar prefab per goal count of the rank steps, at the count's index less one.
scripthost::ArrayOf<GoalSlotBar*>* AddBarPrefabs(RunBuilder& b, ContentFile& shared0, RankTracker& ranks)
{
    // The largest goal count sets the array's length. Null steps are passed over, and with no
    // steps at all the length stays 0.
    int32_t most = 0;
    for (int32_t i = 0; i < ranks.GetStepCount(); ++i)
        if (RankStep* step = (*ranks.steps)[i])
            most = std::max(most, step->pointsNeeded);
    // Counts that no step uses stay null. With steps of 3, 5, 8, 12 and 16 goals the array has 16
    // entries, of which 2, 4, 7, 11 and 15 hold a bar, so a reader must expect null elsewhere.
    std::vector<GoalSlotBar*> bars(static_cast<size_t>(most), nullptr);
    for (int32_t i = 0; i < ranks.GetStepCount(); ++i)
    {
        RankStep* step = (*ranks.steps)[i];
        // The order of the tests matters: the null test guards the read of the count, and the test
        // for less than 1 keeps the index from going below 0. The last test lets steps with equal
        // counts share the first one's bar.
        if (step == nullptr || step->pointsNeeded < 1 || bars[static_cast<size_t>(step->pointsNeeded - 1)] != nullptr)
            continue;
        // Bars are made in step order, not in order of size. kBarCounts must list the same
        // distinct counts in that same order, or the asset class list no longer fits.
        GoalSlotBar* bar = AddBarPrefab(b, shared0, step->pointsNeeded);
        if (bar == nullptr)
            return nullptr;
        bars[static_cast<size_t>(step->pointsNeeded - 1)] = bar;
    }
    return ArrayOf<GoalSlotBar>(bars);
}

// Makes a new display on every call, so each reward and the badge own theirs while sharing one
// widget prefab. The picture is given by name, not by reference.
ItemDisplay* NewDisplay(ItemDisplayWidget* prefab, const char* picture)
{
    ItemDisplay* display = ItemDisplay::Create();
    display->widgetPrefab = prefab;
    display->pictureName = flowtext::Str(picture);
    return display;
}

// The pop-up's group on a child, so the pop-up's own object (and its presentation) stays on; the card under
// the group with its body (icon parent, caption, amount row with its label).
RankUpPopup* AddRankUpPopup(RunBuilder& b, ContentFile& level0, ContentFile& shared0, GameObject& parent)
{
    GameObject* object = b.NewChild("Rank Up Popup", parent);
    auto* popup = object != nullptr ? b.AddBehaviour<RankUpPopup>(*object, "RankUpPopup", shared0) : nullptr;
    if (popup == nullptr)
        return nullptr;
    b.Finish(*object, level0);
    GameObject* groupObject = nullptr;
    // groupObject is filled in by the call and is used only once the group is known to be
    // non-null.
    popup->group =
        AddSwitchedGroup(b, level0, shared0, *object, "Rank Up Group", &groupObject, Vector3f(0.0f, 0.0f, 0.0f));
    // The card hangs under the group's object, so it goes on and off with the group, while the
    // pop-up component stays outside it.
    GameObject* cardObject = popup->group != nullptr ? b.NewChild("Reward Card", *groupObject) : nullptr;
    auto* card = cardObject != nullptr ? b.AddBehaviour<RewardCard>(*cardObject, "RewardCard", shared0) : nullptr;
    if (card == nullptr)
        return nullptr;
    b.Finish(*cardObject, level0);
    popup->card = card;
    GameObject* body = AddPart(b, level0, *cardObject, "Body");
    GameObject* icon = body != nullptr ? AddPart(b, level0, *body, "Icon", Vector3f(0.0f, 60.0f, 0.0f)) : nullptr;
    card->captionLabel =
        body != nullptr ? AddLabel(b, level0, shared0, *body, "Caption", 400, Vector3f(0.0f, -60.0f, 0.0f)) : nullptr;
    GameObject* amountRow =
        body != nullptr ? AddPart(b, level0, *body, "Amount Row", Vector3f(0.0f, -120.0f, 0.0f)) : nullptr;
    card->amountLabel = amountRow != nullptr ? AddLabel(b, level0, shared0, *amountRow, "Amount", 200) : nullptr;
    // The body needs no test of its own: without it the icon, caption and amount are all null.
    if (icon == nullptr || card->captionLabel == nullptr || card->amountLabel == nullptr)
        return nullptr;
    card->body = TransformOf(body);
    card->iconParent = TransformOf(icon);
    card->amountRow = Wrap(amountRow);
    return popup;
}

// Builds the pop-up with two separate groups side by side, the message and the celebration, so
// that one can show without the other. Level 0 must already hold a looping music track, or null is
// returned.
GoalsCompletePopup* AddCompletePopup(RunBuilder& b, ContentFile& level0, ContentFile& shared0, GameObject& parent)
{
    GameObject* object = b.NewChild("Goals Complete Popup", parent);
    auto* popup =
        object != nullptr ? b.AddBehaviour<GoalsCompletePopup>(*object, "GoalsCompletePopup", shared0) : nullptr;
    if (popup == nullptr)
        return nullptr;
    b.Finish(*object, level0);
    GameObject* groupObject = nullptr;
    popup->group =
        AddSwitchedGroup(b, level0, shared0, *object, "Complete Group", &groupObject, Vector3f(0.0f, 0.0f, 0.0f));
    GameObject* body = popup->group != nullptr ? AddPart(b, level0, *groupObject, "Body") : nullptr;
    GameObject* extraObject = nullptr;
    // The celebration is created after the body but before the message and button inside that
    // body; the object class list follows this order.
    popup->extraGroup =
        AddSwitchedGroup(b, level0, shared0, *object, "Celebration", &extraObject, Vector3f(0.0f, 0.0f, 0.0f));
    // The tests run from left to right and stop at the first failure, so the message is created
    // before the button. The button names its handler as text, so renaming the pop-up's Close
    // means changing the string here as well.
    if (body == nullptr || popup->extraGroup == nullptr ||
        AddLabel(b, level0, shared0, *body, "Message", 400, Vector3f(0.0f, 40.0f, 0.0f)) == nullptr ||
        AddHandlerButton(b, level0, shared0, *body, "Close Button", Vector3f(0.0f, -80.0f, 0.0f), popup, "Close") ==
            nullptr)
        return nullptr;
    popup->body = TransformOf(body);
    popup->music = FindBehaviour<LoopMusicTrack>(level0);
    return popup->music != nullptr ? popup : nullptr;
}

// Creates everything in a fixed order: prefabs, screen, list, sequencer, finishing groups,
// pop-ups, then the clip and the texts. Both class lists depend on that order.
bool AddGoalScreen(RunBuilder& b, ContentFile& level0, ContentFile& shared0)
{
    // All four lookups are checked before anything is created, so a level that lacks one of them
    // is turned down without a half-built screen.
    GameObject* uiRoot = FindObjectNamed(level0, "UI Root");
    auto* ranks = FindBehaviour<RankTracker>(level0);
    auto* tracker = FindBehaviourNamed<AchievementTracker>(level0, achievementcontent::kTrackerName);
    auto* displayPrefab = FindBehaviourNamed<ItemDisplayWidget>(shared0, kItemDisplayPrefab);
    if (uiRoot == nullptr || ranks == nullptr || tracker == nullptr || displayPrefab == nullptr)
        return false;

    // Prefabs come before the screen because the list and the sequencer refer to them, and because
    // their scripts and objects stand first in the asset class list.
    GoalRow* rowPrefab = AddRowPrefab(b, shared0);
    StateToggle* slotPrefab = rowPrefab != nullptr ? AddSlotPrefab(b, shared0) : nullptr;
    scripthost::ArrayOf<GoalSlotBar*>* bars = slotPrefab != nullptr ? AddBarPrefabs(b, shared0, *ranks) : nullptr;
    if (bars == nullptr)
        return false;

    GameObject* screenObject = nullptr;
    auto* screen = AddPanelScreen<GoalScreen>(b, level0, shared0, *uiRoot, goalscreencontent::kScreenName, "GoalScreen",
                                              kGoalScreenDrawOrder, &screenObject);
    if (screen == nullptr)
        return false;

    // The list: its group on its own object (hidden, switched off), the rows under it from the origin down.
    GameObject* listObject = nullptr;
    // The list component is put on the object that the group call has already made, so the object
    // carries both; that is why only its components are finished below, unlike the new objects
    // elsewhere.
    auto* listGroup =
        AddSwitchedGroup(b, level0, shared0, *screenObject, "Goal List", &listObject, Vector3f(0.0f, 150.0f, 0.0f));
    auto* list = listGroup != nullptr ? b.AddBehaviour<GoalListPanel>(*listObject, "GoalListPanel", shared0) : nullptr;
    if (list == nullptr)
        return false;
    b.FinishComponentsOnly(*listObject, level0);
    // The list shows with the screen.
    listGroup->shown = true;
    list->rowPrefab = rowPrefab;
    list->group = listGroup;
    list->rowSpacing = kRowSpacing;
    GameObject* origin = AddPart(b, level0, *listObject, "Row Origin", Vector3f(0.0f, 0.0f, 0.0f));
    GameObject* empty = AddOffPart(b, level0, *listObject, "Empty Message");
    if (origin == nullptr || empty == nullptr)
        return false;
    list->rowOrigin = TransformOf(origin);
    list->emptyMessage = Wrap(empty);
    // Changes the existing tracker rather than a new object: this link is how it reaches the list
    // on this screen.
    tracker->goalPanel = list;

    GameObject* sequencerObject = b.NewChild("Goal Progress", *screenObject, Vector3f(0.0f, -150.0f, 0.0f));
    auto* sequencer = sequencerObject != nullptr
                          ? b.AddBehaviour<GoalProgressSequencer>(*sequencerObject, "GoalProgressSequencer", shared0)
                          : nullptr;
    if (sequencer == nullptr)
        return false;
    // The intro: the progress grows from 80 % to its full size in 0.4 seconds, played by the sequencer (not on
    // waking) a moment after the screen shows.
    content::ClipDescription intro;
    // The name comes from the sequencer's own constant, so the clip and the code that plays it
    // cannot drift apart.
    intro.name = GoalProgressSequencer::kIntroClipName;
    intro.wrapMode = 1;
    for (const char* axis : {"m_LocalScale.x", "m_LocalScale.y", "m_LocalScale.z"})
    {
        intro.curves.push_back({"", 4, axis, AnimationCurve()});
        // Both keys have a tangent of 0.5, which is the slope between them, (1.0 - 0.8) / 0.4, so
        // the growth is linear: at 0.2 seconds the scale is 0.9. A new duration or start size
        // needs new tangents. The three axes share the same keys, which keeps the scale even.
        intro.curves.back().curve.AddKey(Keyframe(0.0f, 0.8f, 0.5f, 0.5f));
        intro.curves.back().curve.AddKey(Keyframe(0.4f, 1.0f, 0.5f, 0.5f));
    }
    AnimationClip* introClip = content::MakeAnimationClip(b.Session(), intro);
    // The animation goes on before the object is finished, so that it is written with it, after
    // the sequencer component.
    Animation* introAnimation = introClip != nullptr ? b.AddAnimation(*sequencerObject, {introClip}) : nullptr;
    if (introAnimation == nullptr)
        return false;
    introAnimation->SetPlayAutomatically(false);
    b.Finish(*sequencerObject, level0);
    screen->sequencer = sequencer;
    sequencer->introAnimation = ScriptObjectOf<ZorvaEngine::Animation>(introAnimation);
    sequencer->goalList = list;
    sequencer->slotPrefab = slotPrefab;
    sequencer->barPrefabs = bars;
    sequencer->introSound = FindSoundNamed(shared0, kSlotSound);
    GameObject* barObject = nullptr;
    // The bar's group is a child of the sequencer's object, the one the intro scales, so the bar
    // grows with it. The finishing groups and pop-ups hang from the screen and keep their size.
    sequencer->barGroup =
        AddSwitchedGroup(b, level0, shared0, *sequencerObject, "Rank Bar", &barObject, Vector3f(0.0f, 0.0f, 0.0f));
    GameObject* afterRun = nullptr;
    GameObject* title = nullptr;
    GameObject* other = nullptr;
    // The three finishing groups share one position, so showing two at once would lay their
    // contents over each other.
    sequencer->finishGroupAfterRun = AddSwitchedGroup(b, level0, shared0, *screenObject, "After Run Buttons", &afterRun,
                                                      Vector3f(0.0f, -300.0f, 0.0f));
    sequencer->finishGroupTitle =
        AddSwitchedGroup(b, level0, shared0, *screenObject, "Title Buttons", &title, Vector3f(0.0f, -300.0f, 0.0f));
    sequencer->finishGroupOther =
        AddSwitchedGroup(b, level0, shared0, *screenObject, "Other Buttons", &other, Vector3f(0.0f, -300.0f, 0.0f));
    if (sequencer->barGroup == nullptr || sequencer->finishGroupAfterRun == nullptr ||
        sequencer->finishGroupTitle == nullptr || sequencer->finishGroupOther == nullptr ||
        sequencer->introSound == nullptr)
        return false;
    sequencer->barParent = TransformOf(barObject);
    sequencer->rankUpPopup = AddRankUpPopup(b, level0, shared0, *screenObject);
    sequencer->completePopup = AddCompletePopup(b, level0, shared0, *screenObject);
    if (sequencer->rankUpPopup == nullptr || sequencer->completePopup == nullptr)
        return false;

    // The rank tracker's reward displays and badge.
    for (int32_t i = 0; ranks->rankRewards != nullptr && i < ranks->rankRewards->GetLength(); ++i)
        if (RankRewardRecord* reward = (*ranks->rankRewards)[i])
            reward->display = NewDisplay(displayPrefab, kCoinPicture);
    // The badge belongs to the tracker as a whole, so it is set once, outside the loop over the
    // rewards.
    ranks->rankBadge = NewDisplay(displayPrefab, kRankBadgePicture);
    // The clip was made earlier but joins the shared assets only now, after the scripts that the
    // screen and pop-ups brought in. The asset class list therefore ends with it.
    shared0.Add(*introClip);
    return AppendStringTableTexts(shared0, kEnglish, kFrench, kArabic);
}
} // namespace

// Class ids of the objects added to level 0, in creation order. No script appears here, as the
// scripts go to the shared assets.
const std::vector<int>& GetGoalScreenObjectClasses()
{
    constexpr int GO = GameObject::kClassID, T = Transform::kClassID, MB = MonoBehaviour::kClassID,
                  BC = BoxCollider::kClassID, AN = Animation::kClassID;
    // The screen (screen, panel); the list's group with the list, its row origin and empty message; the
    // sequencer (with its intro's animation), the bar's group and the three finishing groups; the rank-up pop-up, its
    // group, the card with its body, icon parent, caption, amount row and amount; the goals-complete pop-up, its group,
    // body, celebration group, message and close button (box, sprite).
    static const std::vector<int> classes = {GO, T,  MB, MB, GO, T,  MB, MB, GO, T,  GO, T,  GO, T,  MB, AN, GO,
                                             T,  MB, GO, T,  MB, GO, T,  MB, GO, T,  MB, GO, T,  MB, GO, T,  MB,
                                             GO, T,  MB, GO, T,  GO, T,  GO, T,  MB, GO, T,  GO, T,  MB, GO, T,
                                             MB, GO, T,  MB, GO, T,  GO, T,  MB, GO, T,  MB, GO, T,  MB, BC, MB};
    return classes;
}

// Class ids of what the step adds to the shared assets. A script is listed where it is first
// needed and not again: the slot has no script entry because the row already brought in the same
// toggle.
const std::vector<int>& GetGoalScreenAssetClasses()
{
    constexpr int GO = GameObject::kClassID, T = Transform::kClassID, MB = MonoBehaviour::kClassID,
                  MS = MonoScript::kClassID;
    // Built once, on the first call, and returned by reference afterwards.
    static const std::vector<int> classes = [=]
    {
        // The row's three scripts, the row (row, placeholder, highlight) with its label, marker, badge and
        // highlighted look; the slot's effect, the slot with its filled and empty looks.
        std::vector<int> list = {MS, MS, MS, GO, T,  MB, MB, MB, GO, T,  MB, GO, T,
                                 GO, T,  GO, T,  GO, T,  GO, T,  MB, GO, T,  GO, T};
        // The bar's script, then each bar with its anchors.
        list.push_back(MS);
        // A bar gives three entries plus two for each anchor: 9 for a count of 3, and 103 for all
        // five bars with their 44 anchors.
        for (int count : kBarCounts)
        {
            list.insert(list.end(), {GO, T, MB});
            for (int anchor = 0; anchor < count; ++anchor)
                list.insert(list.end(), {GO, T});
        }
        // The scripts of the screen, the list, the sequencer, the rank-up pop-up, its card and the
        // goals-complete pop-up.
        list.insert(list.end(), 6, MS);
        // The progress intro's clip.
        list.push_back(AnimationClip::kClassID);
        return list;
    }();
    return classes;
}

// Gives other steps the same pop-up under a parent of their choice. It is not attached to a
// sequencer here, so the caller has to link it, and a null result means a part could not be made.
RankUpPopup* AddGoalRankUpPopup(runcontent::RunBuilder& b, ContentFile& level0, ContentFile& shared0,
                                GameObject& parent)
{
    return AddRankUpPopup(b, level0, shared0, parent);
}

// Needs level 0 to hold the UI root, both trackers and the looping music, and the shared assets to
// hold the item display prefab and the goal sound, so it has to run after the steps that add them.
// False means a lookup, a creation or the appending of texts failed.
bool AddGoalScreenContent(ContentSession& session, ContentScripts& scripts, ContentFile& level0, ContentFile& shared0)
{
    RunBuilder builder(session, scripts, true);
    return AddGoalScreen(builder, level0, shared0);
}
