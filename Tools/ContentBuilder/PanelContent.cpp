/*
 * Builds the panels' object trees in level 0 and the assets they need in the shared file, in four
 * steps that stop at the first failure. A step first looks up what earlier build steps left
 * behind, by object name or by class, then creates objects, attaches their scripts and wires the
 * scripts' fields to each other. A new object gets its components before Finish and its children
 * after it, and most references are filled in once their targets exist. Creation calls report
 * failure as null, which the steps pass up as false; objects added before that point stay in the
 * files.
 */
#include "Tools/ContentBuilder/PanelContent.h"

#include "Game/UI/Panels/Leaderboard.h"
#include "Game/UI/Panels/MenuHelpers.h"
#include "Game/UI/Panels/ModeTab.h"
#include "Game/UI/Panels/PrizeList.h"
#include "Game/UI/Panels/RunHud.h"
#include "Game/UI/Screens/HintScreen.h"
#include "Game/UI/Screens/RecordScreen.h"
#include "Game/UI/Toolkit/Controls/UIGridLayout.h"
#include "Game/UI/Toolkit/Controls/UIScrollArea.h"
#include "Game/UI/Widgets/PictureList.h"
#include "Game/UI/Widgets/PrizeTierSection.h"
#include "Game/World/Consumables.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Graphics/Shader.h"
#include "Runtime/ScriptInterface/PhysicsScriptClasses.h"
#include "Runtime/ScriptInterface/RenderingAPI.h"
#include "Tools/ContentBuilder/MaterialContent.h"
#include "Tools/ContentBuilder/RunBuilder.h"
#include "Tools/ContentBuilder/WorldShaderContent.h"

using namespace runcontent;

namespace
{
constexpr int32_t kLeaderboardDrawOrder = 30;
constexpr int32_t kPrizeListDrawOrder = 46;
// The leaderboard's first-time hint under the tabs, and the colour the screen hands to the hint material.
constexpr const char* kScoresHintKey = "SCREEN_SCORES_HINT";
// The same value as the leaderboard's second row colour in AddLeaderboard, but written out
// separately there, so changing one leaves the other as it is.
const ZorvaEngine::Color kLeaderboardColour(0.85f, 0.9f, 1.0f, 1.0f);

// The front end's hint material (in the level's shared assets) on the world's tinted transparent shader, whose
// main colour the hint screen sets; nullptr without that shader.
ZorvaEngine::Material* AddHintMaterial(RunBuilder& b, ContentFile& shared0, const ContentFile& defaultResources)
{
    // Each call depends on the one before: without the shader there is nothing to dereference for
    // NewColourMaterial, so the material stays null and one test below covers both failures.
    Shader* shader = FindTransparentWorldShader(defaultResources);
    Material* material = shader != nullptr ? NewColourMaterial(b.Session(), "Hint Material", *shader,
                                                               ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f), nullptr)
                                           : nullptr;
    if (material == nullptr)
        return nullptr;
    shared0.Add(*material);
    // The hint screen's field holds the script-side object, not the engine's Material, hence the
    // conversion after the material has gone into the shared file.
    return ScriptObjectOf<ZorvaEngine::Material>(material);
}

// A scroll view: its own panel with the scroll area, and the content below it (returned).
GameObject* AddScrollView(RunBuilder& b, ContentFile& level0, ContentFile& shared0, GameObject& parent,
                          Toolkit::UIScrollArea** area, Vector3f position)
{
    GameObject* view = b.NewChild("Scroll View", parent, position);
    // The out parameter is written on every path, with null when the view could not be made. It
    // can also be set although the function returns null, when only the content part fails, so
    // callers test the returned content and not the area.
    auto* panel = view != nullptr ? b.AddBehaviour<Toolkit::UIPanel>(*view, "UIPanel", shared0, "Toolkit") : nullptr;
    *area =
        view != nullptr ? b.AddBehaviour<Toolkit::UIScrollArea>(*view, "UIScrollArea", shared0, "Toolkit") : nullptr;
    if (panel == nullptr || *area == nullptr)
        return nullptr;
    // Panel and scroll area are both attached before this call; the content is a child object and
    // comes after it.
    b.Finish(*view, level0);
    return AddPart(b, level0, *view, "Content");
}

// The run's screen: the hazard warning and the magnet's button.
bool AddRunPanels(RunBuilder& b, ContentFile& level0, ContentFile& shared0)
{
    // Both lookups come before any object is made, so a missing screen or magnet leaves the level
    // untouched. The magnet is found by its class, with no object name given.
    GameObject* hud = FindObjectNamed(level0, "HUD Screen");
    auto* magnet = FindBehaviourNamed<MagnetConsumable>(shared0, nullptr);
    if (hud == nullptr || magnet == nullptr)
        return false;

    GameObject* warningObject = b.NewChild("Hazard Warning", *hud, Vector3f(-400.0f, 200.0f, 0.0f));
    auto* warning =
        warningObject != nullptr ? b.AddBehaviour<HazardWarning>(*warningObject, "HazardWarning", shared0) : nullptr;
    if (warning == nullptr)
        return false;
    b.Finish(*warningObject, level0);
    GameObject* indicatorObject = nullptr;
    // The script sits on the outer object and switches only this group below it, so hiding the
    // indicator does not turn off the script that has to show it again.
    warning->indicator =
        AddSwitchedGroup(b, level0, shared0, *warningObject, "Indicator", &indicatorObject, Vector3f(0.0f, 0.0f, 0.0f));
    if (warning->indicator == nullptr)
        return false;
    // The warning grows to four times its size as the avalanche closes in: 40 units, so it stays clear of the
    // coins' count at its largest.
    Toolkit::UISpriteWidget* icon = AddSquareSprite(b, level0, shared0, *indicatorObject, "Warning Icon", 40);
    if (icon == nullptr)
        return false;
    // The field wants a transform while AddSquareSprite returns the widget, so the object is
    // looked up again by name. The string must match the one passed above and stay unique in level
    // 0, or another object's transform would be scaled.
    warning->icon = TransformOf(FindObjectNamed(level0, "Warning Icon"));

    // The button's own object stays on (it listens to the game's state); its element switches.
    GameObject* buttonObject = b.NewChild("Magnet Button", *hud, Vector3f(400.0f, -250.0f, 0.0f));
    auto* button = buttonObject != nullptr
                       ? b.AddBehaviour<ConsumableButton>(*buttonObject, "ConsumableButton", shared0)
                       : nullptr;
    if (button == nullptr)
        return false;
    // The button works on the magnet asset itself, so this is a reference from level 0 into the
    // shared assets.
    button->consumable = magnet;
    b.Finish(*buttonObject, level0);
    GameObject* elementObject = nullptr;
    button->element =
        AddSwitchedGroup(b, level0, shared0, *buttonObject, "Element", &elementObject, Vector3f(0.0f, 0.0f, 0.0f));
    // The handler is given by name, so renaming OnActivated in ConsumableButton would not fail to
    // compile here. The touch button lies under the element and goes away with it, while its
    // target is the script on the outer object.
    if (button->element == nullptr || AddHandlerButton(b, level0, shared0, *elementObject, "Use Button",
                                                       Vector3f(0.0f, 0.0f, 0.0f), button, "OnActivated") == nullptr)
        return false;
    // Gauge and quantity are children of the element as well, so one switch hides the whole
    // button; both are tested together in the return.
    button->gauge = AddSprite(b, level0, shared0, *elementObject, "Gauge", 120, Vector3f(0.0f, -50.0f, 0.0f));
    button->quantityLabel = AddLabel(b, level0, shared0, *elementObject, "Quantity", 60, Vector3f(60.0f, 30.0f, 0.0f));
    return button->gauge != nullptr && button->quantityLabel != nullptr;
}

// The upgrade badge on the main menu and the name entry on the result screen.
bool AddScreenHelpers(RunBuilder& b, ContentFile& level0, ContentFile& shared0)
{
    // All three are fetched before anything is added, because the helpers are attached to screens
    // that already exist and to the result screen's own RecordScreen script.
    GameObject* mainScreen = FindObjectNamed(level0, "Main Screen");
    GameObject* resultScreen = FindObjectNamed(level0, "Result Screen");
    auto* result = FindBehaviourNamed<RecordScreen>(level0, nullptr);
    if (mainScreen == nullptr || resultScreen == nullptr || result == nullptr)
        return false;
    auto* badge = b.AddBehaviour<UpgradeBadge>(*mainScreen, "UpgradeBadge", shared0);
    if (badge == nullptr)
        return false;
    // The main screen was put into the level by an earlier step, so only its new component is
    // finished here, where a new object gets Finish. The same holds for the result screen below.
    b.FinishComponentsOnly(*mainScreen, level0);
    GameObject* badgeObject = nullptr;
    badge->element = AddSwitchedGroup(b, level0, shared0, *mainScreen, "Upgrade Badge", &badgeObject,
                                      Vector3f(300.0f, 250.0f, 0.0f));
    if (badge->element == nullptr)
        return false;
    badge->image = AddPicture(b, level0, shared0, *badgeObject, "Badge Picture", Vector3f(0.0f, 0.0f, 0.0f));

    auto* entry = b.AddBehaviour<NameEntryKeyboard>(*resultScreen, "NameEntryKeyboard", shared0);
    // Also catches a badge picture that failed above, so that result is not lost although it is
    // tested one block later.
    if (entry == nullptr || badge->image == nullptr)
        return false;
    b.FinishComponentsOnly(*resultScreen, level0);
    // The entry works with the screen script found at the top, which need not be reached through
    // the object's name.
    entry->screen = result;
    entry->label = AddLabel(b, level0, shared0, *resultScreen, "Name", 300, Vector3f(0.0f, 100.0f, 0.0f));
    return entry->label != nullptr;
}

// A score's row: the coloured background, the portrait with its frame and placeholder, the name and the score.
LeaderboardRow* AddLeaderboardRowPrefab(RunBuilder& b, ContentFile& shared0)
{
    // Set by Prefab through its last argument; the object and the script are both tested, since
    // the parts below need the one and the fields the other.
    LeaderboardRow* row = nullptr;
    GameObject* object = b.Prefab<LeaderboardRow>("Leaderboard Row", shared0, "LeaderboardRow", &row);
    if (object == nullptr || row == nullptr)
        return nullptr;
    // In this function the shared file is passed for both file arguments, because the prefab's
    // parts belong to the shared assets and not to the level. The 600 equals the grid's cell width
    // in AddLeaderboard, so the two should change together.
    row->background = AddSprite(b, shared0, shared0, *object, "Background", 600);
    row->portrait = AddPicture(b, shared0, shared0, *object, "Portrait", Vector3f(-240.0f, 0.0f, 0.0f));
    // Frame and placeholder take the portrait's position, x -240, so the three lie on top of each
    // other; moving the portrait means moving all of them.
    row->portraitFrame = AddSprite(b, shared0, shared0, *object, "Portrait Frame", 80, Vector3f(-240.0f, 0.0f, 0.0f));
    row->portraitPlaceholder =
        AddSprite(b, shared0, shared0, *object, "Portrait Placeholder", 80, Vector3f(-240.0f, 0.0f, 0.0f));
    row->nameLabel = AddLabel(b, shared0, shared0, *object, "Name", 300, Vector3f(-20.0f, 0.0f, 0.0f));
    row->scoreLabel = AddLabel(b, shared0, shared0, *object, "Score", 140, Vector3f(220.0f, 0.0f, 0.0f));
    // A single missing part out of the six makes the prefab unusable, and the null returned here
    // fails the whole leaderboard step.
    return row->background != nullptr && row->portrait != nullptr && row->portraitFrame != nullptr &&
                   row->portraitPlaceholder != nullptr && row->nameLabel != nullptr && row->scoreLabel != nullptr
               ? row
               : nullptr;
}

// One tab of the leaderboard: its touch box, its two looks and its mode.
ModeTab* AddTab(RunBuilder& b, ContentFile& level0, ContentFile& shared0, GameObject& parent, const char* name,
                LeaderboardPanel& panel, int32_t mode, Vector3f position, ZorvaEngine::Collider** collider)
{
    GameObject* object = b.NewChild(name, parent, position);
    auto* tab = object != nullptr ? b.AddBehaviour<ModeTab>(*object, "ModeTab", shared0) : nullptr;
    // The box is made only when object and script exist, so the one null test after it covers all
    // three. It has to be attached before Finish like the script.
    BoxCollider* box = tab != nullptr ? b.AddButtonBox(*object, Vector3f(200.0f, 60.0f, 0.0f)) : nullptr;
    if (box == nullptr)
        return nullptr;
    b.Finish(*object, level0);
    tab->tabOwner = &panel;
    // The mode is one of the panel's tab constants and, with the owner above, ties the tab to the
    // panel it serves.
    tab->mode = mode;
    tab->selectedLook = Wrap(AddPart(b, level0, *object, "Selected"));
    tab->normalLook = Wrap(AddPart(b, level0, *object, "Normal"));
    *collider = ScriptObjectOf<ZorvaEngine::Collider>(box);
    // The collider goes out through the parameter as a script object. On the early return it is
    // not written, so callers start it at null.
    return tab->selectedLook != nullptr && tab->normalLook != nullptr && *collider != nullptr ? tab : nullptr;
}

// Works from the outside in: row prefab, screen, panel with its picture list, header, tabs, scroll
// view with grid, prompts and buttons, and last the hint. The panel's fields are filled along the
// way, so a false result can leave a panel only partly wired.
bool AddLeaderboard(RunBuilder& b, ContentFile& level0, ContentFile& shared0, const ContentFile& defaultResources)
{
    GameObject* uiRoot = FindObjectNamed(level0, "UI Root");
    LeaderboardRow* rowPrefab = AddLeaderboardRowPrefab(b, shared0);
    if (uiRoot == nullptr || rowPrefab == nullptr)
        return false;
    GameObject* screenObject = nullptr;
    // Returns the HintScreen script and hands out its object, which becomes the parent of both the
    // panel and the hint.
    auto* screen = AddPanelScreen<HintScreen>(b, level0, shared0, *uiRoot, "Leaderboard Screen", "HintScreen",
                                              kLeaderboardDrawOrder, &screenObject);
    GameObject* object = screen != nullptr ? b.NewChild("Leaderboard", *screenObject) : nullptr;
    auto* panel = object != nullptr ? b.AddBehaviour<LeaderboardPanel>(*object, "LeaderboardPanel", shared0) : nullptr;
    auto* portraits = object != nullptr ? b.AddBehaviour<PictureList>(*object, "PictureList", shared0) : nullptr;
    if (panel == nullptr || portraits == nullptr)
        return false;
    b.Finish(*object, level0);
    panel->screen = screen;
    panel->rowPrefab = rowPrefab;
    panel->globalPortraits = portraits;
    // The array must be created before its elements are assigned, and its length has to cover both
    // indices written below.
    panel->rowColours = scripthost::NewArrayOf<ZorvaEngine::Color>(&scripthost::ClassOf<ZorvaEngine::Color>(), 2);
    (*panel->rowColours)[0] = ZorvaEngine::Color(1.0f, 1.0f, 1.0f, 1.0f);
    (*panel->rowColours)[1] = ZorvaEngine::Color(0.85f, 0.9f, 1.0f, 1.0f);
    panel->boardIcon = AddPicture(b, level0, shared0, *object, "Board Picture", Vector3f(-250.0f, 280.0f, 0.0f));
    panel->boardTitle = AddLabel(b, level0, shared0, *object, "Board Title", 300, Vector3f(0.0f, 280.0f, 0.0f));
    panel->tabSprite = AddSprite(b, level0, shared0, *object, "Tab Strip", 400, Vector3f(0.0f, 200.0f, 0.0f));
    panel->errorMessage = AddLabel(b, level0, shared0, *object, "Error", 400, Vector3f(0.0f, 0.0f, 0.0f));
    if (panel->boardIcon == nullptr || panel->boardTitle == nullptr || panel->tabSprite == nullptr ||
        panel->errorMessage == nullptr)
        return false;

    ZorvaEngine::Collider* colliders[2] = {nullptr, nullptr};
    // The tabs sit at x -110 and 110 with touch boxes 200 wide. Centred on their objects, the
    // boxes reach from -210 to -10 and from 10 to 210, which leaves 20 units between them; a wider
    // box or closer tabs would make them overlap.
    ModeTab* global = AddTab(b, level0, shared0, *object, "Global Tab", *panel, LeaderboardPanel::kGlobalTab,
                             Vector3f(-110.0f, 200.0f, 0.0f), &colliders[0]);
    ModeTab* friends = AddTab(b, level0, shared0, *object, "Friends Tab", *panel, LeaderboardPanel::kFriendsTab,
                              Vector3f(110.0f, 200.0f, 0.0f), &colliders[1]);
    if (global == nullptr || friends == nullptr)
        return false;
    // Both arrays list the global tab first and the friends tab second, so an index means the same
    // tab in either of them. Keep the order equal when a tab is added.
    panel->tabButtons = ArrayOf<ModeTab>({global, friends});
    panel->tabColliders = ArrayOf<ZorvaEngine::Collider>({colliders[0], colliders[1]});

    Toolkit::UIScrollArea* area = nullptr;
    GameObject* content = AddScrollView(b, level0, shared0, *object, &area, Vector3f(0.0f, -40.0f, 0.0f));
    GameObject* gridObject = content != nullptr ? b.NewChild("Grid", *content) : nullptr;
    auto* grid = gridObject != nullptr
                     ? b.AddBehaviour<Toolkit::UIGridLayout>(*gridObject, "UIGridLayout", shared0, "Toolkit")
                     : nullptr;
    // A failed scroll view leaves the content null, then the grid object and the grid, so this
    // test stands for the whole chain.
    if (grid == nullptr)
        return false;
    grid->cellWidth = 600.0f;
    // Rows are spaced by this height, so ten scores take 900 units of the scroll area.
    grid->cellHeight = 90.0f;
    grid->sortByName = true;
    b.Finish(*gridObject, level0);
    // Needs no test of its own: AddScrollView returns content only when the area exists.
    panel->scrollArea = area;
    panel->grid = grid;

    // Prompt and busy part share the scroll view's position, y -40, while the friends-only part
    // sits lower at -300.
    GameObject* prompt = AddPart(b, level0, *object, "Sign In Prompt", Vector3f(0.0f, -40.0f, 0.0f));
    GameObject* busy = AddPart(b, level0, *object, "Busy", Vector3f(0.0f, -40.0f, 0.0f));
    GameObject* friendsOnly = AddPart(b, level0, *object, "Friends Only", Vector3f(0.0f, -300.0f, 0.0f));
    // The order of the conditions matters: the prompt is dereferenced for its button only after
    // the null tests. That button hangs under the prompt and disappears with it, whereas the two
    // arrows hang under the panel's object. The handler names are strings the compiler does not
    // check against LeaderboardPanel.
    if (prompt == nullptr || busy == nullptr || friendsOnly == nullptr ||
        AddHandlerButton(b, level0, shared0, *prompt, "Sign In Button", Vector3f(0.0f, 0.0f, 0.0f), panel,
                         "RequestSignIn") == nullptr ||
        AddHandlerButton(b, level0, shared0, *object, "Previous Board", Vector3f(-340.0f, 280.0f, 0.0f), panel,
                         "PreviousBoard") == nullptr ||
        AddHandlerButton(b, level0, shared0, *object, "Next Board", Vector3f(340.0f, 280.0f, 0.0f), panel,
                         "NextBoard") == nullptr)
        return false;
    // The first show points at the tabs; the hint goes two seconds later and does not come back.
    GameObject* hintObject = AddPart(b, level0, *screenObject, "Tab Hint", Vector3f(0.0f, 105.0f, 0.0f));
    // A null here, for instance because the shader is absent from the default resources, fails the
    // whole leaderboard and not just the hint.
    screen->hintMaterial = AddHintMaterial(b, shared0, defaultResources);
    if (hintObject == nullptr || screen->hintMaterial == nullptr ||
        AddLocalizedLabel(b, level0, shared0, *hintObject, "Text", kScoresHintKey, 560) == nullptr)
        return false;
    screen->hintElement = Wrap(hintObject);
    screen->screenColor = kLeaderboardColour;
    panel->signInPrompt = Wrap(prompt);
    panel->busyIndicator = Wrap(busy);
    panel->friendsOnly = Wrap(friendsOnly);
    return true;
}

// The prize list of a mystery container: the panel stays on, its group switches; the sections are the run
// game's prize section prefab.
bool AddPrizeList(RunBuilder& b, ContentFile& level0, ContentFile& shared0)
{
    // The section prefab is found by name in the shared assets, so the step that makes it has to
    // run first.
    GameObject* uiRoot = FindObjectNamed(level0, "UI Root");
    auto* section = FindBehaviourNamed<PrizeTierSection>(shared0, "Prize Section");
    if (uiRoot == nullptr || section == nullptr)
        return false;
    GameObject* object = b.NewChild("Prize List", *uiRoot);
    auto* panel = object != nullptr ? b.AddBehaviour<PrizeListPanel>(*object, "PrizeListPanel", shared0) : nullptr;
    auto* layer =
        object != nullptr ? b.AddBehaviour<Toolkit::UIPanel>(*object, "UIPanel", shared0, "Toolkit") : nullptr;
    if (panel == nullptr || layer == nullptr)
        return false;
    // The layer is this panel's own, so its order is set directly, where the leaderboard passes
    // its order to AddPanelScreen.
    layer->drawOrder = kPrizeListDrawOrder;
    b.Finish(*object, level0);
    panel->sectionPrefab = section;
    panel->spacing = 20.0f;
    GameObject* groupObject = nullptr;
    panel->element =
        AddSwitchedGroup(b, level0, shared0, *object, "Prize List Group", &groupObject, Vector3f(0.0f, 0.0f, 0.0f));
    if (panel->element == nullptr)
        return false;
    Toolkit::UIScrollArea* area = nullptr;
    // Placed inside the switched group, so the list is hidden with it while the panel script on
    // the outer object stays active.
    GameObject* content = AddScrollView(b, level0, shared0, *groupObject, &area, Vector3f(-300.0f, 0.0f, 0.0f));
    if (content == nullptr)
        return false;
    panel->scrollArea = area;
    panel->content = TransformOf(content);
    return panel->content != nullptr;
}
} // namespace

// The chain of && fixes the order in which objects enter the files and skips the remaining steps
// after a failure. Adding or removing an object in any step changes the totals, so the two count
// constants in the header have to follow.
bool AddPanelContent(ContentSession& session, ContentScripts& scripts, ContentFile& level0, ContentFile& shared0,
                     const ContentFile& defaultResources)
{
    RunBuilder builder(session, scripts, true);
    return AddRunPanels(builder, level0, shared0) && AddScreenHelpers(builder, level0, shared0) &&
           AddLeaderboard(builder, level0, shared0, defaultResources) && AddPrizeList(builder, level0, shared0);
}
