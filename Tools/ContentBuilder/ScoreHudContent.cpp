/*
 * Adds the score parts of level 0 to screens that must already be in its file. AddScoreHudContent
 * finds the run's screen by name and runs six steps through one RunBuilder; each step makes child
 * objects, attaches script behaviours and stores the parts in the behaviours' fields. A missing
 * parent or part makes a step return false, and the first false ends the run with the earlier
 * additions left in the files. The two class lists at the end are written by hand and must follow
 * the steps object by object and component by component, so a change to a step needs the same
 * change there.
 */
#include "Tools/ContentBuilder/ScoreHudContent.h"

#include "Game/UI/Panels/MultiplierDisplays.h"
#include "Game/UI/Panels/NextScoreTarget.h"
#include "Game/UI/Panels/TrickScoreHud.h"
#include "Game/UI/Screens/LeaderboardEntryPanel.h"
#include "Game/UI/Screens/RecordScreen.h"
#include "Game/UI/Toolkit/Controls/UIValueSlider.h"
#include "Game/UI/Widgets/PictureList.h"
#include "Tools/ContentBuilder/RunBuilder.h"

using namespace runcontent;

namespace
{
constexpr int GO = GameObject::kClassID;
// Inside AddHudBehaviour the template parameter of the same name hides this constant, so there T
// is the behaviour's type and not a class number.
constexpr int T = Transform::kClassID;
constexpr int MB = MonoBehaviour::kClassID;
constexpr int BC = BoxCollider::kClassID;

// A behaviour on a new child of the parent, finished into the scene.
template <class T>
T* AddHudBehaviour(RunBuilder& b, ContentFile& level0, ContentFile& shared0, GameObject& parent, const char* name,
                   const char* className, Vector3f position, GameObject** object)
{
    *object = b.NewChild(name, parent, position);
    // A null object skips the behaviour, so one null result stands for either failure. Callers may
    // use the object they get back only when the result is not null.
    T* behaviour = *object != nullptr ? b.AddBehaviour<T>(**object, className, shared0) : nullptr;
    // Finishing here, before the caller adds children, puts the parent ahead of them in the file,
    // as the class list expects. Callers still set the behaviour's fields after this point.
    if (behaviour != nullptr)
        b.Finish(**object, level0);
    return behaviour;
}

// The labels hang from the display's own object, so their offsets count from it: the trick name at
// -60 stands at 280 - 60 = 220 on the run's screen.
bool AddTrickScore(RunBuilder& b, ContentFile& level0, ContentFile& shared0, GameObject& hud)
{
    GameObject* object = nullptr;
    auto* display = AddHudBehaviour<TrickScoreHud>(b, level0, shared0, hud, "Trick Score", "TrickScoreHud",
                                                   Vector3f(0.0f, 280.0f, 0.0f), &object);
    if (display == nullptr)
        return false;
    display->scoreLabel = AddLabel(b, level0, shared0, *object, "Score", 240);
    display->trickNameLabel = AddLabel(b, level0, shared0, *object, "Trick Name", 400, Vector3f(0.0f, -60.0f, 0.0f));
    display->trickPointsLabel =
        AddLabel(b, level0, shared0, *object, "Trick Points", 200, Vector3f(0.0f, -100.0f, 0.0f));
    return display->scoreLabel != nullptr && display->trickNameLabel != nullptr && display->trickPointsLabel != nullptr;
}

// The behaviour sits on the outer object and the visible parts hang from the group below it, so
// switching the group off leaves the behaviour's own object on.
bool AddMultiplierBar(RunBuilder& b, ContentFile& level0, ContentFile& shared0, GameObject& hud)
{
    GameObject* object = nullptr;
    auto* bar = AddHudBehaviour<MultiplierBar>(b, level0, shared0, hud, "Multiplier Bar", "MultiplierBar",
                                               Vector3f(-380.0f, 280.0f, 0.0f), &object);
    if (bar == nullptr)
        return false;
    GameObject* groupObject = nullptr;
    bar->group = AddSwitchedGroup(b, level0, shared0, *object, "Bar Group", &groupObject, Vector3f(0.0f, 0.0f, 0.0f));
    if (bar->group == nullptr)
        return false;
    // A part is an object with a transform and no behaviour, which is the bare GO, T pair in the
    // class list.
    GameObject* badge = AddPart(b, level0, *groupObject, "Bar Badge", Vector3f(-90.0f, 0.0f, 0.0f));
    if (badge == nullptr)
        return false;
    bar->badge = Wrap(badge);
    bar->multiplierLabel = AddLabel(b, level0, shared0, *badge, "Bar Multiplier", 80);
    bar->barBack = AddSprite(b, level0, shared0, *groupObject, "Bar Back", 136, Vector3f(0.0f, 0.0f, 0.0f));
    // Made by hand rather than through AddHudBehaviour, because the slider's script needs the
    // extra "Toolkit" argument, which that helper does not pass.
    GameObject* sliderObject = b.NewChild("Bar Slider", *groupObject);
    bar->slider = sliderObject != nullptr
                      ? b.AddBehaviour<Toolkit::UIValueSlider>(*sliderObject, "UIValueSlider", shared0, "Toolkit")
                      : nullptr;
    // A slider that is not null proves that sliderObject is not null either, so the object can be
    // used from here on. The back is checked here as well because its height is set below.
    if (bar->slider == nullptr || bar->multiplierLabel == nullptr || bar->barBack == nullptr)
        return false;
    b.Finish(*sliderObject, level0);
    bar->barFill = AddSprite(b, level0, shared0, *sliderObject, "Bar Fill", 136, Vector3f(0.0f, 0.0f, 0.0f));
    if (bar->barFill == nullptr)
        return false;
    // The fill and the back have one size, 136 by 24, so change both together.
    bar->barFill->height = 24;
    bar->barBack->height = 24;
    // The slider wants the fill's transform, which is reached by looking up the name. The string
    // must match the one given to AddSprite above, and the lookup works only after that call has
    // put the fill in the file.
    bar->slider->foreground = TransformOf(FindObjectNamed(level0, "Bar Fill"));
    // An array of length zero, not a null reference: the bar has no step marks.
    bar->stepMarks =
        scripthost::NewArrayOf<ZorvaEngine::GameObject*>(&scripthost::ClassOf<ZorvaEngine::GameObject>(), 0);
    return bar->slider->foreground != nullptr;
}

bool AddMultiplierBadge(RunBuilder& b, ContentFile& level0, ContentFile& shared0, GameObject& hud)
{
    GameObject* object = nullptr;
    auto* display = AddHudBehaviour<MultiplierBadge>(b, level0, shared0, hud, "Multiplier Badge", "MultiplierBadge",
                                                     Vector3f(380.0f, 280.0f, 0.0f), &object);
    if (display == nullptr)
        return false;
    GameObject* groupObject = nullptr;
    display->group =
        AddSwitchedGroup(b, level0, shared0, *object, "Badge Group", &groupObject, Vector3f(0.0f, 0.0f, 0.0f));
    if (display->group == nullptr)
        return false;
    GameObject* badge = AddPart(b, level0, *groupObject, "Badge");
    if (badge == nullptr)
        return false;
    display->badge = Wrap(badge);
    display->multiplierLabel = AddLabel(b, level0, shared0, *badge, "Badge Multiplier", 80);
    // The caption hangs from the group and not from the badge, so moving or scaling the badge
    // leaves it where it is.
    display->maxLabel = AddLabel(b, level0, shared0, *groupObject, "Maximum", 160, Vector3f(0.0f, -40.0f, 0.0f));
    return display->multiplierLabel != nullptr && display->maxLabel != nullptr;
}

bool AddNextScore(RunBuilder& b, ContentFile& level0, ContentFile& shared0, GameObject& hud)
{
    GameObject* object = b.NewChild("Next Score", hud, Vector3f(380.0f, 180.0f, 0.0f));
    // Both behaviours go on one object before it is finished, target first, which gives the GO, T,
    // MB, MB run in the class list.
    auto* target = object != nullptr ? b.AddBehaviour<NextScoreTarget>(*object, "NextScoreTarget", shared0) : nullptr;
    auto* pictures = object != nullptr ? b.AddBehaviour<PictureList>(*object, "PictureList", shared0) : nullptr;
    if (target == nullptr || pictures == nullptr)
        return false;
    b.Finish(*object, level0);
    pictures->pictures =
        scripthost::NewArrayOf<ZorvaEngine::Texture2D*>(&scripthost::ClassOf<ZorvaEngine::Texture2D>(), 0);
    target->pictures = pictures;
    target->scoreLabel = AddLabel(b, level0, shared0, *object, "Target Score", 160, Vector3f(60.0f, 0.0f, 0.0f));
    target->portrait = AddPicture(b, level0, shared0, *object, "Target Portrait", Vector3f(-60.0f, 0.0f, 0.0f));
    target->portraitFrame = AddSprite(b, level0, shared0, *object, "Target Frame", 72, Vector3f(-60.0f, 0.0f, 0.0f));
    // The placeholder shares the portrait's position and the frame's size of 72, so it fills the
    // same spot.
    target->noPortrait = AddSprite(b, level0, shared0, *object, "No Portrait", 72, Vector3f(-60.0f, 0.0f, 0.0f));
    return target->scoreLabel != nullptr && target->portrait != nullptr && target->portraitFrame != nullptr &&
           target->noPortrait != nullptr;
}

bool AddMainMenuParts(RunBuilder& b, ContentFile& level0, ContentFile& shared0)
{
    // Unlike the score displays, this part hangs from the main menu's screen, which has to be in
    // the file by now.
    GameObject* mainScreen = FindObjectNamed(level0, "Main Screen");
    if (mainScreen == nullptr)
        return false;
    GameObject* object = nullptr;
    auto* signOut = AddHudBehaviour<SignOutButton>(b, level0, shared0, *mainScreen, "Sign Out", "SignOutButton",
                                                   Vector3f(-400.0f, -280.0f, 0.0f), &object);
    if (signOut == nullptr)
        return false;
    GameObject* groupObject = nullptr;
    signOut->group =
        AddSwitchedGroup(b, level0, shared0, *object, "Sign Out Group", &groupObject, Vector3f(0.0f, 0.0f, 0.0f));
    // The button is a child of the group and disappears with it. Its click is bound by method
    // name, so renaming OnClick on the behaviour must be matched in this string.
    return signOut->group != nullptr && AddHandlerButton(b, level0, shared0, *groupObject, "Sign Out Button",
                                                         Vector3f(0.0f, 0.0f, 0.0f), signOut, "OnClick") != nullptr;
}

// One entry panel on the record screen: the panel stays on (its portrait routine runs on it), its group
// switches.
LeaderboardEntryPanel* AddEntryPanel(RunBuilder& b, ContentFile& level0, ContentFile& shared0, GameObject& screen,
                                     const char* name, int32_t mode)
{
    GameObject* object = nullptr;
    auto* panel = AddHudBehaviour<LeaderboardEntryPanel>(b, level0, shared0, screen, name, "LeaderboardEntryPanel",
                                                         Vector3f(0.0f, 0.0f, 0.0f), &object);
    if (panel == nullptr)
        return nullptr;
    // The mode tells the two otherwise identical panels apart; AddRecordScreenParts passes a
    // different one for each.
    panel->portraitMode = mode;
    GameObject* groupObject = nullptr;
    panel->group =
        AddSwitchedGroup(b, level0, shared0, *object, "Entry Group", &groupObject, Vector3f(0.0f, 0.0f, 0.0f));
    if (panel->group == nullptr)
        return nullptr;
    // Portrait, frame and placeholder stand on the same point, 200 left of the group's centre,
    // with the texts to the right of them.
    panel->portrait = AddPicture(b, level0, shared0, *groupObject, "Entry Portrait", Vector3f(-200.0f, 0.0f, 0.0f));
    panel->frame = AddSprite(b, level0, shared0, *groupObject, "Entry Frame", 100, Vector3f(-200.0f, 0.0f, 0.0f));
    panel->placeholder =
        AddSprite(b, level0, shared0, *groupObject, "Entry Placeholder", 100, Vector3f(-200.0f, 0.0f, 0.0f));
    panel->nameLabel =
        Outlined(AddLabel(b, level0, shared0, *groupObject, "Entry Name", 300, Vector3f(40.0f, 30.0f, 0.0f)));
    panel->scoreLabel =
        Outlined(AddLabel(b, level0, shared0, *groupObject, "Entry Score", 200, Vector3f(40.0f, -30.0f, 0.0f)));
    return panel->portrait != nullptr && panel->frame != nullptr && panel->placeholder != nullptr &&
                   panel->nameLabel != nullptr && panel->scoreLabel != nullptr
               ? panel
               : nullptr;
}

bool AddRecordScreenParts(RunBuilder& b, ContentFile& level0, ContentFile& shared0)
{
    // The screen's object and its behaviour are looked up separately, and both are needed: the
    // object as parent of the new parts, the behaviour to hold the references and receive the
    // button's click.
    GameObject* screenObject = FindObjectNamed(level0, "Result Screen");
    auto* screen = FindBehaviourNamed<RecordScreen>(level0, nullptr);
    if (screenObject == nullptr || screen == nullptr)
        return false;
    LeaderboardEntryPanel* local =
        AddEntryPanel(b, level0, shared0, *screenObject, "Record Entry", RecordScreen::kLocalRecord);
    LeaderboardEntryPanel* platform =
        AddEntryPanel(b, level0, shared0, *screenObject, "Player Entry", RecordScreen::kPlatformEntry);
    if (local == nullptr || platform == nullptr ||
        AddHandlerButton(b, level0, shared0, *screenObject, "Continue Button", Vector3f(0.0f, -250.0f, 0.0f), screen,
                         "Continue") == nullptr)
        return false;
    // The order follows the modes, local record first and platform player second.
    screen->entryPanels = ArrayOf<LeaderboardEntryPanel>({local, platform});
    auto* pictures = b.AddBehaviour<PictureList>(*screenObject, "PictureList", shared0);
    if (pictures == nullptr)
        return false;
    pictures->pictures =
        scripthost::NewArrayOf<ZorvaEngine::Texture2D*>(&scripthost::ClassOf<ZorvaEngine::Texture2D>(), 0);
    screen->pictures = pictures;
    // The screen's object was written by an earlier step, so only its new component is added. That
    // is the single MB that closes the object class list, and it is why the picture list comes
    // after the panels and the button.
    b.FinishComponentsOnly(*screenObject, level0);
    return true;
}

// Each add call below mirrors the order in which a step finishes its objects. The total is 121
// entries: 12 for the trick display, 20 for the bar, 14 for the badge, 16 for the target, 11 for
// sign-out, 42 for the two panels, 5 for the continue button and 1 for the picture list.
std::vector<int> BuildObjectClasses()
{
    std::vector<int> c;
    const auto add = [&c](std::initializer_list<int> classes) { c.insert(c.end(), classes); };
    // A label is one object with a transform and one behaviour; sprites and pictures have the same
    // three entries and are written out in full.
    const auto label = [&add] { add({GO, T, MB}); };
    // The trick and score display and its three labels.
    add({GO, T, MB});
    label(), label(), label();
    // The multiplier bar: the bar, its group, the badge part with its label, the back, the slider with its fill.
    add({GO, T, MB, GO, T, MB, GO, T});
    label();
    add({GO, T, MB, GO, T, MB, GO, T, MB});
    // The multiplier badge: the badge display, its group, the badge part with its label, the caption.
    add({GO, T, MB, GO, T, MB, GO, T});
    label(), label();
    // The next-score target with its picture list, its label, portrait, frame and placeholder.
    add({GO, T, MB, MB});
    label();
    add({GO, T, MB, GO, T, MB, GO, T, MB});
    // The sign-out button, its group and button (box, sprite).
    add({GO, T, MB, GO, T, MB, GO, T, MB, BC, MB});
    // The two entry panels: the panel, its group, portrait, frame, placeholder, name and score; the continue
    // button; then the picture list on the screen's object.
    for (int panel = 0; panel < 2; ++panel)
        add({GO, T, MB, GO, T, MB, GO, T, MB, GO, T, MB, GO, T, MB, GO, T, MB, GO, T, MB});
    add({GO, T, MB, BC, MB});
    add({MB});
    return c;
}

std::vector<int> BuildAssetClasses()
{
    // The scripts as first used: the trick display, the multiplier bar, the multiplier badge, the target, the
    // sign-out button and the entry panel (the widgets', the slider's and the picture list's are in the file
    // already).
    return std::vector<int>(6, MonoScript::kClassID);
}
} // namespace

const std::vector<int>& GetScoreHudObjectClasses()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const std::vector<int> classes = BuildObjectClasses();
    return classes;
}

const std::vector<int>& GetScoreHudAssetClasses()
{
    static const std::vector<int> classes = BuildAssetClasses();
    return classes;
}

bool AddScoreHudContent(ContentSession& session, ContentScripts& scripts, ContentFile& level0, ContentFile& shared0)
{
    // One builder serves all the steps. The run's screen is checked first, since the first four
    // steps take it by reference.
    RunBuilder b(session, scripts, true);
    GameObject* hud = FindObjectNamed(level0, "HUD Screen");
    return hud != nullptr && AddTrickScore(b, level0, shared0, *hud) && AddMultiplierBar(b, level0, shared0, *hud) &&
           AddMultiplierBadge(b, level0, shared0, *hud) && AddNextScore(b, level0, shared0, *hud) &&
           AddMainMenuParts(b, level0, shared0) && AddRecordScreenParts(b, level0, shared0);
}
