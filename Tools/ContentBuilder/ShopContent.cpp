#include "Tools/ContentBuilder/ShopContent.h"

#include "Game/Flow/GameConstants.h"
#include "Game/Player/PlayerConstants.h"
#include "Game/Progress/ItemStore.h"
#include "Game/UI/Screens/FirstRunScreen.h"
#include "Game/UI/Screens/GoalList.h"
#include "Game/UI/Screens/GoalProgress.h"
#include "Game/UI/Screens/MainMenuScreen.h"
#include "Game/UI/Screens/NavigationButtons.h"
#include "Game/UI/Screens/PrizeContentsPopup.h"
#include "Game/UI/Screens/PrizeReveal.h"
#include "Game/UI/Screens/RunSummaryScreen.h"
#include "Game/UI/Screens/ShopItemList.h"
#include "Game/UI/Screens/ShopItemPanel.h"
#include "Game/UI/Screens/ShopScreen.h"
#include "Game/UI/Screens/ShopTab.h"
#include "Game/UI/Toolkit/Controls/UIGridLayout.h"
#include "Game/UI/Toolkit/Controls/UIScrollArea.h"
#include "Game/UI/Widgets/ItemTile.h"
#include "Game/UI/Widgets/ListCentering.h"
#include "Game/UI/Widgets/PrizeTierSection.h"
#include "Game/UI/Widgets/SmallWidgets.h"
#include "Game/UI/Widgets/UpgradeItem.h"
#include "Runtime/ScriptInterface/PhysicsScriptClasses.h"
#include "Tools/ContentBuilder/FlowContent.h"
#include "Tools/ContentBuilder/GameRunContent.h"
#include "Tools/ContentBuilder/GoalScreenContent.h"
#include "Tools/ContentBuilder/ItemContent.h"
#include "Tools/ContentBuilder/RunBuilder.h"

#include <string>
#include <vector>

using namespace runcontent;

namespace
{
constexpr int32_t kShopDrawOrder = 25;

// The groups the tabs list, with their section titles.
struct GroupTitle
{
    const char* id;
    const char* titleKey;
};
const GroupTitle kGroupTitles[] = {
    {GameConstants::kCharacterGroupId, "SHOP_GROUP_CHARACTERS"},  {GameConstants::kThemeGroupId, "SHOP_GROUP_THEMES"},
    {PlayerConstants::kUpgradeCategoryId, "SHOP_GROUP_UPGRADES"}, {itemcontent::kConsumableGroupId, "SHOP_GROUP_PACKS"},
    {itemcontent::kCurrencyGroupId, "SHOP_GROUP_CURRENCY"},
};

const StringTableTexts kEnglish = {
    {"SHOP_GROUP_CHARACTERS", "Skiers"},
    {"SHOP_GROUP_THEMES", "Slopes"},
    {"SHOP_GROUP_UPGRADES", "Upgrades"},
    {"SHOP_GROUP_PACKS", "Packs"},
    {"SHOP_GROUP_CURRENCY", "Currency"},
    {ShopItemPanel::kEquippedKey, "Equipped"},
    {ShopItemPanel::kTakeOffKey, "Take off"},
    {ShopItemPanel::kBuyKey, "Buy"},
    {ShopItemPanel::kMaxKey, "Max"},
    {ShopItemPanel::kUpgradeKey, "Upgrade"},
    {ShopItemPanel::kEquipKey, "Equip"},
    {ShopItemPanel::kOwnedKey, "Owned"},
    {ShopItemPanel::kUnavailableKey, "Unavailable"},
    {ShopItemPanel::kLockedKey, "Locked"},
    {ShopItemPanel::kRankRequirementKey, "Reach rank {0} ({1})"},
    {ShopItemPanel::kPrerequisiteRequirementKey, "Needs {0}"},
    {ShopItemPanel::kPrerequisiteTitleKey, "{0} is locked"},
    {ShopItemPanel::kPrerequisiteMessageKey, "Get {0} first to unlock {1}."},
    {ShopItemPanel::kGoCaptionKey, "Go"},
    {ShopItemPanel::kCancelCaptionKey, "Cancel"},
    {ShopItemPanel::kShortfallTitleKey, "Not enough {0}"},
    {ShopItemPanel::kShortfallMessageKey, "You need {0} more {1}."},
    {ShopItemPanel::kOkCaptionKey, "OK"},
    {ShopTab::kNoticeTitleKey, "Packs"},
    {ShopTab::kNoticeMessageKey, "Packs are used up as you play. Open the packs?"},
    {ShopTab::kNoticeConfirmKey, "Open"},
    {ShopTab::kNoticeCancelKey, "Not now"},
};
const StringTableTexts kFrench = {
    {"SHOP_GROUP_CHARACTERS", "Skieurs"},
    {"SHOP_GROUP_THEMES", "Pistes"},
    {"SHOP_GROUP_UPGRADES", "Améliorations"},
    {"SHOP_GROUP_PACKS", "Packs"},
    {"SHOP_GROUP_CURRENCY", "Monnaie"},
    {ShopItemPanel::kEquippedKey, "Équipé"},
    {ShopItemPanel::kTakeOffKey, "Retirer"},
    {ShopItemPanel::kBuyKey, "Acheter"},
    {ShopItemPanel::kMaxKey, "Max"},
    {ShopItemPanel::kUpgradeKey, "Améliorer"},
    {ShopItemPanel::kEquipKey, "Équiper"},
    {ShopItemPanel::kOwnedKey, "Acquis"},
    {ShopItemPanel::kUnavailableKey, "Indisponible"},
    {ShopItemPanel::kLockedKey, "Verrouillé"},
    {ShopItemPanel::kRankRequirementKey, "Atteins le rang {0} ({1})"},
    {ShopItemPanel::kPrerequisiteRequirementKey, "Nécessite {0}"},
    {ShopItemPanel::kPrerequisiteTitleKey, "{0} est verrouillé"},
    {ShopItemPanel::kPrerequisiteMessageKey, "Obtiens d'abord {0} pour débloquer {1}."},
    {ShopItemPanel::kGoCaptionKey, "Y aller"},
    {ShopItemPanel::kCancelCaptionKey, "Annuler"},
    {ShopItemPanel::kShortfallTitleKey, "Pas assez de {0}"},
    {ShopItemPanel::kShortfallMessageKey, "Il te manque {0} {1}."},
    {ShopItemPanel::kOkCaptionKey, "OK"},
    {ShopTab::kNoticeTitleKey, "Packs"},
    {ShopTab::kNoticeMessageKey, "Les packs s'épuisent en jouant. Ouvrir les packs ?"},
    {ShopTab::kNoticeConfirmKey, "Ouvrir"},
    {ShopTab::kNoticeCancelKey, "Plus tard"},
};
const StringTableTexts kArabic = {
    {"SHOP_GROUP_CHARACTERS", "المتزلجون"},
    {"SHOP_GROUP_THEMES", "المنحدرات"},
    {"SHOP_GROUP_UPGRADES", "التحسينات"},
    {"SHOP_GROUP_PACKS", "الحزم"},
    {"SHOP_GROUP_CURRENCY", "العملات"},
    {ShopItemPanel::kEquippedKey, "مجهز"},
    {ShopItemPanel::kTakeOffKey, "انزع"},
    {ShopItemPanel::kBuyKey, "اشترِ"},
    {ShopItemPanel::kMaxKey, "الأقصى"},
    {ShopItemPanel::kUpgradeKey, "حسّن"},
    {ShopItemPanel::kEquipKey, "جهّز"},
    {ShopItemPanel::kOwnedKey, "مملوك"},
    {ShopItemPanel::kUnavailableKey, "غير متاح"},
    {ShopItemPanel::kLockedKey, "مقفل"},
    {ShopItemPanel::kRankRequirementKey, "بلغ الرتبة {0} ({1})"},
    {ShopItemPanel::kPrerequisiteRequirementKey, "يتطلب {0}"},
    {ShopItemPanel::kPrerequisiteTitleKey, "{0} مقفل"},
    {ShopItemPanel::kPrerequisiteMessageKey, "احصل على {0} أولًا لفتح {1}."},
    {ShopItemPanel::kGoCaptionKey, "اذهب"},
    {ShopItemPanel::kCancelCaptionKey, "إلغاء"},
    {ShopItemPanel::kShortfallTitleKey, "لا تكفي {0}"},
    {ShopItemPanel::kShortfallMessageKey, "تحتاج {0} {1} إضافية."},
    {ShopItemPanel::kOkCaptionKey, "حسنًا"},
    {ShopTab::kNoticeTitleKey, "الحزم"},
    {ShopTab::kNoticeMessageKey, "تُستهلك الحزم أثناء اللعب. هل تفتح الحزم؟"},
    {ShopTab::kNoticeConfirmKey, "افتح"},
    {ShopTab::kNoticeCancelKey, "ليس الآن"},
};

StepClasses& Classes()
{
    static StepClasses classes;
    return classes;
}

class ShopBuilder
{
  public:
    ShopBuilder(RunBuilder& b, ContentFile& level0, ContentFile& shared0) : b(b), m_Level(level0), m_Shared(shared0) {}

    bool Build()
    {
        GameObject* uiRoot = FindObjectNamed(m_Level, "UI Root");
        if (uiRoot == nullptr || !TitleGroups() || !AddTileCentring() || !AddHeaderPrefab())
            return false;
        GameObject* object = nullptr;
        m_Shop = AddPanelScreen<ShopScreen>(b, m_Level, m_Shared, *uiRoot, shopcontent::kShopScreenName, "ShopScreen",
                                            kShopDrawOrder, &object);
        if (m_Shop == nullptr)
            return false;
        m_ShopObject = object;
        Sound* button = FindSoundNamed(m_Shared, "Button");
        Sound* whoosh = FindSoundNamed(m_Shared, "Whoosh");
        if (button == nullptr || whoosh == nullptr)
            return false;
        m_Button = button;
        m_Whoosh = whoosh;
        m_Shop->greetingSounds = ArrayOf<Sound>({whoosh});
        if (!AddTabs() || !AddList() || !AddPanel() || !AddBackButton())
            return false;
        return AddNavigationButtons() && AppendStringTableTexts(m_Shared, kEnglish, kFrench, kArabic);
    }

  private:
    bool TitleGroups()
    {
        ItemStore* store = FindBehaviourNamed<ItemStore>(m_Level, nullptr);
        if (store == nullptr)
            return false;
        for (const GroupTitle& title : kGroupTitles)
        {
            ItemGroup* group = store->FindGroup(title.id);
            if (group == nullptr)
                return false;
            group->TitleKey = flowtext::Str(title.titleKey);
        }
        m_Store = store;
        return true;
    }

    // The shared tile prefab's rows centre the list when tapped.
    bool AddTileCentring()
    {
        m_Tile = FindBehaviourNamed<ItemTile>(m_Shared, "Item Tile");
        GameObject* object = FindObjectNamed(m_Shared, "Item Tile");
        return m_Tile != nullptr && AddToExisting<CenterOnClick>(b, m_Shared, m_Shared, object, "CenterOnClick");
    }

    // A section header: the group's title, its touch box and the centring that sends it to its first row.
    bool AddHeaderPrefab()
    {
        GameObject* root = b.NewObject(shopcontent::kHeaderPrefabName);
        m_Header = root != nullptr ? b.AddBehaviour<ItemTileBase>(*root, "ItemTileBase", m_Shared) : nullptr;
        if (m_Header == nullptr || b.AddBehaviour<CenterOnClick>(*root, "CenterOnClick", m_Shared) == nullptr ||
            b.AddButtonBox(*root, Vector3f(200.0f, 240.0f, 0.0f)) == nullptr)
            return false;
        b.Finish(*root, m_Shared);
        m_Header->nameLabel = AddLabel(b, m_Shared, m_Shared, *root, "Title", 200);
        return m_Header->nameLabel != nullptr;
    }

    ShopTab* AddTab(GameObject& parent, const char* name, std::vector<const char*> ids, Vector3f position)
    {
        GameObject* object = b.NewChild(name, parent, position);
        auto* tab = object != nullptr ? b.AddBehaviour<ShopTab>(*object, "ShopTab", m_Shared) : nullptr;
        auto* tint = object != nullptr
                         ? b.AddBehaviour<Toolkit::UISpriteWidget>(*object, "UISpriteWidget", m_Shared, "Toolkit")
                         : nullptr;
        BoxCollider* box = tint != nullptr ? b.AddButtonBox(*object, Vector3f(200.0f, 60.0f, 0.0f)) : nullptr;
        if (box == nullptr)
            return nullptr;
        b.Finish(*object, m_Level);
        tab->owner = m_Shop;
        tab->tint = tint;
        std::vector<scripthost::ManagedString*> strings;
        for (const char* id : ids)
            strings.push_back(flowtext::Str(id));
        tab->slotIds = scripthost::NewArrayOf<scripthost::ManagedString*>(
            &scripthost::ClassOf<scripthost::ManagedString>(), static_cast<int32_t>(strings.size()));
        for (size_t i = 0; i < strings.size(); ++i)
            (*tab->slotIds)[static_cast<int32_t>(i)] = strings[i];
        tab->selectedLook = AddSprite(b, m_Level, m_Shared, *object, "Selected", 200);
        tab->normalLook = AddSprite(b, m_Level, m_Shared, *object, "Normal", 200);
        tab->lockedLook = AddSprite(b, m_Level, m_Shared, *object, "Locked", 200);
        tab->unlockedLook = AddSprite(b, m_Level, m_Shared, *object, "Unlocked", 200);
        return tab->selectedLook != nullptr && tab->normalLook != nullptr && tab->lockedLook != nullptr &&
                       tab->unlockedLook != nullptr
                   ? tab
                   : nullptr;
    }

    bool AddTabs()
    {
        GameObject* row = nullptr;
        m_TabsGroup = AddSwitchedGroup(b, m_Level, m_Shared, *m_ShopObject, "Tabs", &row, Vector3f(0.0f, 270.0f, 0.0f));
        if (m_TabsGroup == nullptr)
            return false;
        m_TabsGroup->shown = true;
        ShopTab* gear =
            AddTab(*row, shopcontent::kGearTabName, {GameConstants::kCharacterGroupId, GameConstants::kThemeGroupId},
                   Vector3f(-220.0f, 0.0f, 0.0f));
        ShopTab* upgrades = AddTab(*row, shopcontent::kUpgradesTabName, {PlayerConstants::kUpgradeCategoryId},
                                   Vector3f(0.0f, 0.0f, 0.0f));
        ShopTab* packs =
            AddTab(*row, shopcontent::kPacksTabName, {itemcontent::kConsumableGroupId, itemcontent::kCurrencyGroupId},
                   Vector3f(220.0f, 0.0f, 0.0f));
        if (gear == nullptr || upgrades == nullptr || packs == nullptr)
            return false;
        packs->showNotice = true;
        m_Shop->tabs = ArrayOf<ShopTab>({gear, upgrades, packs});
        m_Shop->defaultTab = gear;
        return true;
    }

    // The scroll view (its panel and horizontal scroll area) with the row grid, its centring and the list.
    bool AddList()
    {
        ShopItemList* list = shopcontent::AddItemList(b, m_Level, m_Shared, *m_ShopObject, Vector3f(0.0f, 80.0f, 0.0f),
                                                      true, *m_Shop, *m_Tile, *m_Header, *m_Button);
        if (list == nullptr)
            return false;
        list->frame = AddSprite(b, m_Level, m_Shared, *m_ShopObject, "List Frame", 1000, Vector3f(0.0f, 80.0f, 0.0f));
        GameObject* busy = nullptr;
        list->busyGroup =
            AddSwitchedGroup(b, m_Level, m_Shared, *m_ShopObject, "List Busy", &busy, Vector3f(0.0f, 80.0f, 0.0f));
        if (list->frame == nullptr || list->busyGroup == nullptr)
            return false;
        list->busyGroup->shown = true;
        m_Shop->list = list;
        return true;
    }

    bool AddPanel()
    {
        GameObject* object = b.NewChild("Item Panel", *m_ShopObject, Vector3f(0.0f, -200.0f, 0.0f));
        auto* panel = object != nullptr ? b.AddBehaviour<ShopItemPanel>(*object, "ShopItemPanel", m_Shared) : nullptr;
        if (panel == nullptr)
            return false;
        b.Finish(*object, m_Level);
        panel->owner = m_Shop;
        panel->icon = AddPicture(b, m_Level, m_Shared, *object, "Icon", Vector3f(-350.0f, 0.0f, 0.0f));
        panel->infoLabel = AddLabel(b, m_Level, m_Shared, *object, "Info", 400, Vector3f(0.0f, 40.0f, 0.0f));
        panel->quantityLabel =
            AddLabel(b, m_Level, m_Shared, *object, "Quantity", 100, Vector3f(-250.0f, -40.0f, 0.0f));
        GameObject* markers = b.NewChild("Markers", *object, Vector3f(0.0f, -20.0f, 0.0f));
        auto* grid = markers != nullptr
                         ? b.AddBehaviour<Toolkit::UIGridLayout>(*markers, "UIGridLayout", m_Shared, "Toolkit")
                         : nullptr;
        if (panel->icon == nullptr || panel->infoLabel == nullptr || panel->quantityLabel == nullptr || grid == nullptr)
            return false;
        grid->cellWidth = 40.0f;
        b.Finish(*markers, m_Level);
        panel->markerGrid = grid;
        std::vector<Toolkit::UIWidget*> marks;
        for (int i = 0; i < 3; ++i)
        {
            const std::string name = "Marker " + std::to_string(i + 1);
            marks.push_back(AddSprite(b, m_Level, m_Shared, *markers, name.c_str(), 32));
            if (marks.back() == nullptr)
                return false;
        }
        panel->levelMarkers = ArrayOf<Toolkit::UIWidget>(marks);

        GameObject* buttonObject = nullptr;
        panel->actionButton =
            AddButton<Toolkit::UIClickButton>(b, m_Level, m_Shared, *object, "Action Button", "UIClickButton",
                                              Vector3f(350.0f, 0.0f, 0.0f), "Toolkit", &buttonObject);
        if (panel->actionButton == nullptr)
            return false;
        panel->actionLabel = AddLabel(b, m_Level, m_Shared, *buttonObject, "Caption", 160);
        GameObject* details = nullptr;
        panel->detailsGroup =
            AddSwitchedGroup(b, m_Level, m_Shared, *object, "Details", &details, Vector3f(0.0f, -80.0f, 0.0f));
        panel->prizeReveal = FindBehaviourNamed<PrizeReveal>(m_Level, nullptr);
        if (panel->actionLabel == nullptr || panel->detailsGroup == nullptr || panel->prizeReveal == nullptr ||
            AddLabel(b, m_Level, m_Shared, *details, "Description", 400) == nullptr)
            return false;
        panel->detailsGroup->shown = true;
        if (!AddShortfallBadge(*panel, *object) || !AddPrizeParts(*panel, *object) || !AddGoalView(*panel, *object))
            return false;
        panel->hiddenDuringGoals = ArrayOf<TransitionGroup>({m_TabsGroup});
        panel->equipSounds = ArrayOf<Sound>({m_Button});
        panel->purchaseSounds = ArrayOf<Sound>({m_Whoosh});
        panel->dialogSounds = ArrayOf<Sound>({m_Button});
        m_Shop->panel = panel;
        return true;
    }

    // The badge beside the action button: the lacking currency's icon, in the default and the Arabic layout.
    bool AddShortfallBadge(ShopItemPanel& panel, GameObject& parent)
    {
        GameObject* object = b.NewChild("Shortfall Badge", parent, Vector3f(350.0f, 60.0f, 0.0f));
        auto* badge = object != nullptr
                          ? b.AddBehaviour<CurrencyShortfallBadge>(*object, "CurrencyShortfallBadge", m_Shared)
                          : nullptr;
        if (badge == nullptr)
            return false;
        b.Finish(*object, m_Level);
        GameObject* standard = AddPart(b, m_Level, *object, "Default Layout");
        GameObject* arabic = AddPart(b, m_Level, *object, "Arabic Layout");
        Toolkit::UISpriteWidget* first =
            standard != nullptr ? AddSprite(b, m_Level, m_Shared, *standard, "Currency", 48) : nullptr;
        Toolkit::UISpriteWidget* second =
            arabic != nullptr ? AddSprite(b, m_Level, m_Shared, *arabic, "Currency", 48) : nullptr;
        if (first == nullptr || second == nullptr)
            return false;
        badge->currencySprites = ArrayOf<Toolkit::UISpriteWidget>({first, second});
        badge->defaultVariant = Wrap(standard);
        badge->languageVariant = Wrap(arabic);
        panel.shortfallBadge = badge;
        return true;
    }

    // The prize-pack hint with its contents button, and the panel's own contents pop-up.
    bool AddPrizeParts(ShopItemPanel& panel, GameObject& parent)
    {
        GameObject* hint = nullptr;
        panel.prizeGroupHint =
            AddSwitchedGroup(b, m_Level, m_Shared, parent, "Prize Hint", &hint, Vector3f(0.0f, -80.0f, 0.0f));
        if (panel.prizeGroupHint == nullptr)
            return false;
        // The button's box is locked while the shop is busy.
        GameObject* buttonObject = b.NewChild("Contents Button", *hint);
        auto* show = buttonObject != nullptr
                         ? b.AddBehaviour<Toolkit::UIClickButton>(*buttonObject, "UIClickButton", m_Shared, "Toolkit")
                         : nullptr;
        BoxCollider* box = show != nullptr ? b.AddButtonBox(*buttonObject, Vector3f(160.0f, 60.0f, 0.0f)) : nullptr;
        if (box == nullptr ||
            b.AddBehaviour<Toolkit::UISpriteWidget>(*buttonObject, "UISpriteWidget", m_Shared, "Toolkit") == nullptr)
            return false;
        b.Finish(*buttonObject, m_Level);
        Toolkit::UICallback::AddCopy(show->GetClickCallbacks(),
                                     Toolkit::UICallback::Create(&panel, flowtext::Str("ShowPrizeContents")));
        m_Shop->lockColliders = ArrayOf<ZorvaEngine::Collider>({ScriptObjectOf<ZorvaEngine::Collider>(box)});

        GameObject* contents = nullptr;
        TransitionGroup* group =
            AddSwitchedGroup(b, m_Level, m_Shared, parent, "Prize Contents", &contents, Vector3f(0.0f, 200.0f, 0.0f));
        auto* popup = contents != nullptr
                          ? b.AddBehaviour<PrizeContentsPopup>(*contents, "PrizeContentsPopup", m_Shared)
                          : nullptr;
        auto* section = FindBehaviourNamed<PrizeTierSection>(m_Shared, "Prize Section");
        if (group == nullptr || popup == nullptr || section == nullptr)
            return false;
        b.FinishComponentsOnly(*contents, m_Level);
        if (!AddPrizeContentsParts(b, m_Level, m_Shared, *contents, *popup, *group, *section) ||
            AddHandlerButton(b, m_Level, m_Shared, *contents, "Close Contents Button", Vector3f(300.0f, -250.0f, 0.0f),
                             &panel, "HidePrizeContents") == nullptr)
            return false;
        panel.prizeContents = popup;
        return true;
    }

    // The goal view of goal-skip items: a goal list (its group, row origin and empty message) and a goal
    // progress sequencer with its rank bar and rank-up pop-up, on the goal screen's row, slot and bar prefabs.
    bool AddGoalView(ShopItemPanel& panel, GameObject& parent)
    {
        auto* screenSequencer = FindBehaviourNamed<GoalProgressSequencer>(m_Level, nullptr);
        auto* rowPrefab = FindBehaviourNamed<GoalRow>(m_Shared, goalscreencontent::kRowPrefabName);
        if (screenSequencer == nullptr || rowPrefab == nullptr)
            return false;
        GameObject* listObject = nullptr;
        TransitionGroup* listGroup =
            AddSwitchedGroup(b, m_Level, m_Shared, parent, "Goal List", &listObject, Vector3f(0.0f, 100.0f, 0.0f));
        auto* list =
            listGroup != nullptr ? b.AddBehaviour<GoalListPanel>(*listObject, "GoalListPanel", m_Shared) : nullptr;
        if (list == nullptr)
            return false;
        b.FinishComponentsOnly(*listObject, m_Level);
        list->rowPrefab = rowPrefab;
        list->group = listGroup;
        list->rowSpacing = 60.0f;
        GameObject* origin = AddPart(b, m_Level, *listObject, "Row Origin");
        GameObject* empty = AddPart(b, m_Level, *listObject, "Empty Message");
        if (origin == nullptr || empty == nullptr)
            return false;
        empty->Deactivate();
        list->rowOrigin = TransformOf(origin);
        list->emptyMessage = Wrap(empty);

        GameObject* object = b.NewChild("Goal Progress", parent, Vector3f(0.0f, -60.0f, 0.0f));
        auto* sequencer = object != nullptr
                              ? b.AddBehaviour<GoalProgressSequencer>(*object, "GoalProgressSequencer", m_Shared)
                              : nullptr;
        if (sequencer == nullptr)
            return false;
        b.Finish(*object, m_Level);
        sequencer->goalList = list;
        sequencer->slotPrefab = screenSequencer->slotPrefab;
        sequencer->barPrefabs = screenSequencer->barPrefabs;
        sequencer->introSound = screenSequencer->introSound;
        GameObject* barObject = nullptr;
        sequencer->barGroup =
            AddSwitchedGroup(b, m_Level, m_Shared, *object, "Rank Bar", &barObject, Vector3f(0.0f, 0.0f, 0.0f));
        sequencer->rankUpPopup = AddGoalRankUpPopup(b, m_Level, m_Shared, *m_ShopObject);
        if (sequencer->barGroup == nullptr || sequencer->rankUpPopup == nullptr)
            return false;
        sequencer->barParent = TransformOf(barObject);
        panel.goals = sequencer;
        return true;
    }

    // The screen's back button: a toolkit button that answers the click with the menu manager's back action.
    bool AddBackButton()
    {
        GameObject* object = nullptr;
        m_Shop->backButton =
            AddButton<Toolkit::UIClickButton>(b, m_Level, m_Shared, *m_ShopObject, "Back Button", "UIClickButton",
                                              Vector3f(-480.0f, 270.0f, 0.0f), "Toolkit", &object);
        return m_Shop->backButton != nullptr &&
               AddToExisting<BackButton>(b, m_Level, m_Shared, object, "BackButton") != nullptr;
    }

    bool AddNavigationButtons()
    {
        GameObject* main = FindObjectNamed(m_Level, "Main Screen");
        GameObject* hud = FindObjectNamed(m_Level, "HUD Screen");
        GameObject* runMenu = FindObjectNamed(m_Level, "Run Menu Screen");
        GameObject* summary = FindObjectNamed(m_Level, "Run Summary Screen");
        GameObject* firstRunClose = FindChildNamed(m_Level, "Close Group", "Close Button");
        auto* mainMenu = FindBehaviourNamed<MainMenuScreen>(m_Level, nullptr);
        auto* upgrade = FindBehaviourNamed<UpgradeItem>(m_Level, itemcontent::kSpeedUpgrade);
        if (main == nullptr || hud == nullptr || runMenu == nullptr || summary == nullptr || firstRunClose == nullptr ||
            mainMenu == nullptr || upgrade == nullptr)
            return false;
        // The main menu: a run, the shop, and the shop open on the speed upgrade.
        auto* play = AddButton<PlayButton>(b, m_Level, m_Shared, *main, "Play Button", "PlayButton",
                                           Vector3f(450.0f, -150.0f, 0.0f));
        auto* shop = AddButton<ScreenButton>(b, m_Level, m_Shared, *main, "Shop Button", "ScreenButton",
                                             Vector3f(-450.0f, -150.0f, 0.0f));
        auto* link = AddButton<ShopLinkButton>(b, m_Level, m_Shared, *main, "Upgrade Link", "ShopLinkButton",
                                               Vector3f(-450.0f, -40.0f, 0.0f));
        // The run's screen pauses; the run menu resumes, quits or plays again.
        auto* pause = AddButton<PauseButton>(b, m_Level, m_Shared, *hud, "Pause Button", "PauseButton",
                                             Vector3f(500.0f, 280.0f, 0.0f));
        auto* resume = AddButton<BackButton>(b, m_Level, m_Shared, *runMenu, "Resume Button", "BackButton",
                                             Vector3f(0.0f, 100.0f, 0.0f));
        auto* quit = AddButton<QuitRunButton>(b, m_Level, m_Shared, *runMenu, "Quit Button", "QuitRunButton",
                                              Vector3f(0.0f, 0.0f, 0.0f));
        auto* again = AddButton<LeaveRunButton>(b, m_Level, m_Shared, *runMenu, "Play Again Button", "LeaveRunButton",
                                                Vector3f(0.0f, -100.0f, 0.0f));
        // From the run summary back to the main menu with the shop on it.
        auto* toShop = AddButton<BackToAndPushButton>(b, m_Level, m_Shared, *summary, "Shop Button",
                                                      "BackToAndPushButton", Vector3f(-300.0f, -200.0f, 0.0f));
        // The first-run screen's close button goes back.
        auto* close = AddToExisting<CloseButton>(b, m_Level, m_Shared, firstRunClose, "CloseButton");
        if (play == nullptr || shop == nullptr || link == nullptr || pause == nullptr || resume == nullptr ||
            quit == nullptr || again == nullptr || toShop == nullptr || close == nullptr)
            return false;
        shop->screen = m_Shop;
        link->shop = m_Shop;
        link->item = upgrade;
        toShop->anchor = mainMenu;
        toShop->screen = m_Shop;
        return true;
    }

    RunBuilder& b;
    ContentFile& m_Level;
    ContentFile& m_Shared;
    ItemStore* m_Store = nullptr;
    ItemTile* m_Tile = nullptr;
    ItemTileBase* m_Header = nullptr;
    ShopScreen* m_Shop = nullptr;
    GameObject* m_ShopObject = nullptr;
    TransitionGroup* m_TabsGroup = nullptr;
    Sound* m_Button = nullptr;
    Sound* m_Whoosh = nullptr;
};
} // namespace

ShopItemList* shopcontent::AddItemList(RunBuilder& b, ContentFile& level0, ContentFile& shared0, GameObject& parent,
                                       Vector3f position, bool centred, ShopScreen& owner, ItemTile& tilePrefab,
                                       ItemTileBase& headerPrefab, Sound& selectSound)
{
    GameObject* view = b.NewChild("List View", parent, position);
    auto* panel = view != nullptr ? b.AddBehaviour<Toolkit::UIPanel>(*view, "UIPanel", shared0, "Toolkit") : nullptr;
    auto* area =
        view != nullptr ? b.AddBehaviour<Toolkit::UIScrollArea>(*view, "UIScrollArea", shared0, "Toolkit") : nullptr;
    if (panel == nullptr || area == nullptr)
        return nullptr;
    b.Finish(*view, level0);
    GameObject* rows = b.NewChild("Rows", *view);
    auto* grid =
        rows != nullptr ? b.AddBehaviour<Toolkit::UIGridLayout>(*rows, "UIGridLayout", shared0, "Toolkit") : nullptr;
    if (grid == nullptr || (centred && b.AddBehaviour<ListCentering>(*rows, "ListCentering", shared0) == nullptr))
        return nullptr;
    auto* list = b.AddBehaviour<ShopItemList>(*rows, "ShopItemList", shared0);
    if (list == nullptr)
        return nullptr;
    b.Finish(*rows, level0);
    grid->cellWidth = 220.0f;
    grid->cellHeight = 260.0f;
    grid->sortByName = true;
    list->owner = &owner;
    list->tilePrefab = &tilePrefab;
    list->headerPrefab = &headerPrefab;
    list->container = grid;
    list->scrollArea = area;
    list->selectSounds = ArrayOf<Sound>({&selectSound});
    return list;
}

const std::vector<int>& GetShopObjectClasses()
{
    return Classes().objects;
}

const std::vector<int>& GetShopAssetClasses()
{
    return Classes().assets;
}

bool AddShopContent(ContentSession& session, ContentScripts& scripts, ContentFile& level0, ContentFile& shared0)
{
    return RunContentStep(session, scripts, level0, shared0, Classes(),
                          [&](RunBuilder& builder) { return ShopBuilder(builder, level0, shared0).Build(); });
}
