/*
 * Builds the shop screen into level 0 and its prefabs and texts into the shared assets, as one
 * step run through RunContentStep. ShopBuilder first looks up what must already be there (the
 * interface root, the heading font, the item store, the tile prefab, sounds), then makes the
 * screen with its tabs, coin balance, item list, item panel and back button, and last puts buttons
 * leading to the shop on other screens and appends the string tables. Its steps hand results on
 * through the builder's pointers, so their order matters, and the first failed step ends the build
 * with false. AddItemList stands apart from the builder's state, so that a list can be built for a
 * given owner and prefabs.
 */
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
#include "Game/UI/Toolkit/Core/UIPanel.h"
#include "Game/UI/Toolkit/Widgets/UIFontAsset.h"
#include "Game/UI/Toolkit/Widgets/UISpriteWidget.h"
#include "Game/UI/Toolkit/Widgets/UITextWidget.h"
#include "Game/UI/Widgets/CurrencyCounter.h"
#include "Game/UI/Widgets/ItemTile.h"
#include "Game/UI/Widgets/ListCentering.h"
#include "Game/UI/Widgets/LocalizedWidgetText.h"
#include "Game/UI/Widgets/PrizeTierSection.h"
#include "Game/UI/Widgets/SmallWidgets.h"
#include "Game/UI/Widgets/UpgradeItem.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Legacy/Animation.h"
#include "Runtime/ScriptInterface/AnimationAPI.h"
#include "Runtime/ScriptInterface/PhysicsScriptClasses.h"
#include "Tools/ContentBuilder/FlowContent.h"
#include "Tools/ContentBuilder/FontContent.h"
#include "Tools/ContentBuilder/GameRunContent.h"
#include "Tools/ContentBuilder/GoalScreenContent.h"
#include "Tools/ContentBuilder/InterfaceAtlasContent.h"
#include "Tools/ContentBuilder/ItemContent.h"
#include "Tools/ContentBuilder/RunBuilder.h"
#include "Tools/ContentBuilder/ShopArtContent.h"

#include <string>
#include <vector>

using namespace runcontent;

namespace
{
// The screen's own draw order. The list's view draws at one more (26) and the prize contents
// pop-up at four more (29), so changing this value moves all three together and keeps their
// stacking.
constexpr int32_t kShopDrawOrder = 25;

// The layout in interface units (the interface is 720 units high and, at 1136x640, 1278 wide, centred on 0):
// the top row with the back button, the tabs and the coin balance; the scrolling row of item cards; the
// item panel along the bottom.
constexpr float kTopRowY = 300.0f;
// Used by the list's anchor, its frame and its busy group, which must stay on one height. With the
// height of 280 the list spans -80 to 200, leaving 65 units below the tabs (their lower edge is at
// 265) and 75 above the item panel's frame (its upper edge is at -155).
constexpr float kListY = 60.0f;
// The width of the clipped view. The list frame and the panel frame add 24 to it, so both are 1204
// wide and stay inside the 1278 units of the interface.
constexpr float kListViewWidth = 1180.0f;
constexpr float kListViewHeight = 280.0f;
// Also used negated: the prize contents pop-up is a child of the panel and is moved by minus this
// value, which puts it back on the screen's middle.
constexpr float kPanelY = -250.0f;
constexpr float kTabWidth = 220.0f;
constexpr float kTabHeight = 70.0f;
constexpr const char* kCoinBalanceName = "Coin Balance";
// Sprites the game's atlas draws by their names (a button face, a frame, a bar).
constexpr const char* kTabFaceSprite = "Tab Button Face";
constexpr const char* kTabBarSprite = "Highlight Bar";
constexpr const char* kListFrameSprite = "Shop List Frame";
constexpr const char* kBalanceFrameSprite = "Wallet Frame";
constexpr const char* kActionFaceSprite = "Action Button Face";
constexpr const char* kContentsFaceSprite = kActionFaceSprite;
constexpr const char* kMarkerSprite = "Goal Star Marker";
// Light text goes on the coloured button and tab faces, dark text on the frames, the section
// headers and the pop-up's title.
const ZorvaEngine::Color kLightText(1.0f, 1.0f, 1.0f, 1.0f);
const ZorvaEngine::Color kDarkText(0.14f, 0.19f, 0.33f, 1.0f);
// The tabs' and the contents button's captions.
constexpr const char* kGearTabKey = "SHOP_TAB_GEAR";
constexpr const char* kUpgradesTabKey = "SHOP_TAB_UPGRADES";
constexpr const char* kPacksTabKey = "SHOP_TAB_PACKS";
constexpr const char* kContentsCaptionKey = "SHOP_PRIZE_CONTENTS";
constexpr const char* kContentsTitleKey = "SHOP_PRIZE_CONTENTS_TITLE";

// The groups the tabs list, with their section titles.
struct GroupTitle
{
    const char* id;
    const char* titleKey;
};
// Each id here must be a group the item store already holds, or TitleGroups fails the whole build.
// The same five ids are shared out among the three tabs in AddTabs; a group added here is listed
// by no tab until its id is added there too.
const GroupTitle kGroupTitles[] = {
    {GameConstants::kCharacterGroupId, "SHOP_GROUP_CHARACTERS"},  {GameConstants::kThemeGroupId, "SHOP_GROUP_THEMES"},
    {PlayerConstants::kUpgradeCategoryId, "SHOP_GROUP_UPGRADES"}, {itemcontent::kConsumableGroupId, "SHOP_GROUP_PACKS"},
    {itemcontent::kCurrencyGroupId, "SHOP_GROUP_CURRENCY"},
};

// The three tables hold the same keys in the same order, so a key added to one needs its text in
// the other two. The numbers in braces are filled in at run time and must survive translation,
// though they may change places in the sentence. Amounts such as the 5 magnets or the 250 coins
// are plain text here, not taken from the items' data, so a changed amount must be changed in each
// language.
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
    {kGearTabKey, "Gear"},
    {kUpgradesTabKey, "Upgrades"},
    {kPacksTabKey, "Packs"},
    {kContentsCaptionKey, "Contents"},
    {"CHARACTER_CLASSIC", "Classic Skier"},
    {"THEME_ALPINE", "Alpine Day"},
    {"THEME_NIGHT", "Starry Night"},
    {"BOARD_SLOPES", "Best runs"},
    {"UPGRADE_SPEED", "Top Speed"},
    {"PACK_MAGNETS", "5 Magnets"},
    {"PACK_MYSTERY_BOX", "Mystery Box"},
    {"PACK_COINS", "Bag of Coins"},
    {"PACK_GEMS", "Handful of Gems"},
    {PrizeTierSection::kTierTitleKeys[0], "Common"},
    {PrizeTierSection::kTierTitleKeys[1], "Rare"},
    {PrizeTierSection::kTierTitleKeys[2], "Epic"},
    {shopart::kCoinPrizeKey, "250 coins"},
    {shopart::kMagnetPrizeKey, "Magnet"},
    {shopart::kBoostPrizeKey, "Speed boost"},
    {kContentsTitleKey, "The box may hold"},
};
// The keys come from the constants of the classes that look them up, where such a constant exists.
// The literal ones, such as the group titles, must be spelled exactly as in kGroupTitles or in the
// item data.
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
    {kGearTabKey, "Équipement"},
    {kUpgradesTabKey, "Améliorations"},
    {kPacksTabKey, "Packs"},
    {kContentsCaptionKey, "Contenu"},
    {"CHARACTER_CLASSIC", "Skieur classique"},
    {"THEME_ALPINE", "Journée alpine"},
    {"THEME_NIGHT", "Nuit étoilée"},
    {"BOARD_SLOPES", "Meilleures descentes"},
    {"UPGRADE_SPEED", "Vitesse max"},
    {"PACK_MAGNETS", "5 aimants"},
    {"PACK_MYSTERY_BOX", "Boîte mystère"},
    {"PACK_COINS", "Sac de pièces"},
    {"PACK_GEMS", "Poignée de gemmes"},
    {PrizeTierSection::kTierTitleKeys[0], "Commun"},
    {PrizeTierSection::kTierTitleKeys[1], "Rare"},
    {PrizeTierSection::kTierTitleKeys[2], "Épique"},
    {shopart::kCoinPrizeKey, "250 pièces"},
    {shopart::kMagnetPrizeKey, "Aimant"},
    {shopart::kBoostPrizeKey, "Accélération"},
    {kContentsTitleKey, "La boîte peut contenir"},
};
// The Arabic texts are stored in reading order with ordinary letters, and they keep Western digits
// and the same numbered placeholders as the other two tables.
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
    {kGearTabKey, "المعدات"},
    {kUpgradesTabKey, "التحسينات"},
    {kPacksTabKey, "الحزم"},
    {kContentsCaptionKey, "المحتويات"},
    {"CHARACTER_CLASSIC", "المتزلج الكلاسيكي"},
    {"THEME_ALPINE", "نهار جبلي"},
    {"THEME_NIGHT", "ليلة مرصعة بالنجوم"},
    {"BOARD_SLOPES", "أفضل الجولات"},
    {"UPGRADE_SPEED", "السرعة القصوى"},
    {"PACK_MAGNETS", "5 مغناطيسات"},
    {"PACK_MYSTERY_BOX", "صندوق الغموض"},
    {"PACK_COINS", "كيس عملات"},
    {"PACK_GEMS", "حفنة جواهر"},
    {PrizeTierSection::kTierTitleKeys[0], "عادي"},
    {PrizeTierSection::kTierTitleKeys[1], "نادر"},
    {PrizeTierSection::kTierTitleKeys[2], "ملحمي"},
    {shopart::kCoinPrizeKey, "250 عملة"},
    {shopart::kMagnetPrizeKey, "مغناطيس"},
    {shopart::kBoostPrizeKey, "تسريع"},
    {kContentsTitleKey, "قد يحوي الصندوق"},
};

// The class lists of this step, in one function-local object made on first use. The two getters
// below return references into it and AddShopContent passes it to the step, so they all see the
// same lists, and the references stay valid until the program ends.
StepClasses& Classes()
{
    static StepClasses classes;
    return classes;
}

// Builds the shop once. It keeps references to the run builder and the two files, which must
// outlive it, and plain pointers to the parts that later steps need. Those steps use the pointers
// without checking them again, so a step may only run after the one that sets its pointers has
// succeeded.
class ShopBuilder
{
  public:
    ShopBuilder(RunBuilder& b, ContentFile& level0, ContentFile& shared0) : b(b), m_Level(level0), m_Shared(shared0) {}

    // Runs the steps in the order their pointers demand and stops at the first that fails. Nothing
    // made before a failure is removed here, so after false the files may hold part of a shop.
    bool Build()
    {
        // The root and the font are found, not made: the interface and the fonts must have been
        // built into these files before this step.
        GameObject* uiRoot = FindObjectNamed(m_Level, "UI Root");
        m_Heading = FindFontPrefab(kHeadingFontAssetName);
        // The chain runs from left to right. The heading font must be known before AddHeaderPrefab
        // gives it to the header's label, and the tile and header prefabs before AddList passes
        // them on.
        if (uiRoot == nullptr || m_Heading == nullptr || !TitleGroups() || !AddTileCentring() || !AddHeaderPrefab())
            return false;
        GameObject* object = nullptr;
        m_Shop = AddPanelScreen<ShopScreen>(b, m_Level, m_Shared, *uiRoot, shopcontent::kShopScreenName, "ShopScreen",
                                            kShopDrawOrder, &object);
        if (m_Shop == nullptr)
            return false;
        m_ShopObject = object;
        // Sounds are taken from the shared assets by name. The button sound later serves the
        // list's selections, equipping and dialogs, the whoosh the greeting and purchases.
        Sound* button = FindSoundNamed(m_Shared, "Button");
        Sound* whoosh = FindSoundNamed(m_Shared, "Whoosh");
        if (button == nullptr || whoosh == nullptr)
            return false;
        m_Button = button;
        m_Whoosh = whoosh;
        m_Shop->greetingSounds = ArrayOf<Sound>({whoosh});
        // AddTabs must come before AddPanel, which lists the tabs' group among the things to hide
        // during goals. The other steps here need only the shop screen, the sounds and the prefabs
        // set above.
        if (!AddTabs() || !AddCoinBalance() || !AddList() || !AddPanel() || !AddBackButton())
            return false;
        // The buttons on the other screens point at the finished shop, so they come after it. The
        // texts are appended only when everything else has succeeded, since the and-operator skips
        // them otherwise.
        return AddNavigationButtons() && AppendStringTableTexts(m_Shared, kEnglish, kFrench, kArabic);
    }

  private:
    // The font asset is a script instance held by a MonoBehaviour, so it cannot be fetched as a
    // component directly: each behaviour's instance is tested for the type. The first font on the
    // prefab wins; null is returned when the prefab is not in the shared file or carries no font.
    Toolkit::UIFontAsset* FindFontPrefab(const char* name)
    {
        if (GameObject* prefab = FindObjectNamed(m_Shared, name))
            for (int i = 0; i < prefab->GetComponentCount(); ++i)
                if (auto* behaviour = dynamic_cast<MonoBehaviour*>(prefab->GetComponentPtrAtIndex(i)))
                    if (auto* font = dynamic_cast<Toolkit::UIFontAsset*>(behaviour->GetInstance()))
                        return font;
        return nullptr;
    }

    bool TitleGroups()
    {
        // No object name is given, so the store is looked up by its type alone.
        ItemStore* store = FindBehaviourNamed<ItemStore>(m_Level, nullptr);
        if (store == nullptr)
            return false;
        for (const GroupTitle& title : kGroupTitles)
        {
            // The title is written into the store's existing group in the level, so the store must
            // already have its groups when this step runs.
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
        // Two lookups of the same name: the behaviour is kept as the list's tile prefab, while its
        // game object receives the centring. Both file arguments are the shared file because the
        // tile is a prefab and not part of the level.
        m_Tile = FindBehaviourNamed<ItemTile>(m_Shared, "Item Tile");
        GameObject* object = FindObjectNamed(m_Shared, "Item Tile");
        return m_Tile != nullptr && AddToExisting<CenterOnClick>(b, m_Shared, m_Shared, object, "CenterOnClick");
    }

    // A section header: the group's title, its touch box and the centring that sends it to its first row.
    bool AddHeaderPrefab()
    {
        // Made without a parent, as a prefab for the list to use for its section headers.
        GameObject* root = b.NewObject(shopcontent::kHeaderPrefabName);
        m_Header = root != nullptr ? b.AddBehaviour<ItemTileBase>(*root, "ItemTileBase", m_Shared) : nullptr;
        // The touch box of 200 by 240 is smaller than the list's grid cell of 220 by 260, which
        // leaves 20 units between the boxes of neighbouring cells.
        if (m_Header == nullptr || b.AddBehaviour<CenterOnClick>(*root, "CenterOnClick", m_Shared) == nullptr ||
            b.AddButtonBox(*root, Vector3f(200.0f, 240.0f, 0.0f)) == nullptr)
            return false;
        // The prefab is finished into the shared file, unlike the screen's own parts, which go
        // into the level. Its behaviours are added before this call and its label child after it,
        // the order the other parts here follow as well.
        b.Finish(*root, m_Shared);
        m_Header->nameLabel = AddLabel(b, m_Shared, m_Shared, *root, "Title", 180);
        if (m_Header->nameLabel == nullptr)
            return false;
        m_Header->nameLabel->fontAsset = m_Heading;
        m_Header->nameLabel->height = 44;
        m_Header->nameLabel->widgetColor = kDarkText;
        m_Header->nameLabel->drawOrder = 3;
        return true;
    }

    // A caption that follows the language: a label of the heading font's size with its string-table key.
    Toolkit::UITextWidget* AddCaption(GameObject& parent, const char* name, const char* key, int32_t width,
                                      Vector3f position, bool heading, ZorvaEngine::Color colour)
    {
        // Each step runs only when the one before it gave something, so the single null test on
        // the last behaviour also covers the object and the label.
        GameObject* object = b.NewChild(name, parent, position);
        auto* label = object != nullptr
                          ? b.AddBehaviour<Toolkit::UITextWidget>(*object, "UITextWidget", m_Shared, "Toolkit")
                          : nullptr;
        auto* localized =
            label != nullptr ? b.AddBehaviour<LocalizedWidgetText>(*object, "LocalizedWidgetText", m_Shared) : nullptr;
        if (localized == nullptr)
            return nullptr;
        b.Finish(*object, m_Level);
        // No text is set on the label; the key is what names it, so it must be one of those in the
        // string tables.
        localized->key = flowtext::Str(key);
        label->width = width;
        label->height = heading ? 40 : 30;
        label->widgetColor = colour;
        // Above a button's face at 1 and a tab's selection bar at 2, but below a tab's veil at 4.
        label->drawOrder = 3;
        // A caption that is not a heading is left with the font the widget starts with.
        if (heading)
            label->fontAsset = m_Heading;
        return label;
    }

    // A tab: its face (the tint), the bar under the selected one, the veil over a locked one and its caption.
    ShopTab* AddTab(GameObject& parent, const char* name, const char* captionKey, std::vector<const char*> ids,
                    Vector3f position)
    {
        GameObject* object = b.NewChild(name, parent, position);
        auto* tab = object != nullptr ? b.AddBehaviour<ShopTab>(*object, "ShopTab", m_Shared) : nullptr;
        auto* tint = object != nullptr
                         ? b.AddBehaviour<Toolkit::UISpriteWidget>(*object, "UISpriteWidget", m_Shared, "Toolkit")
                         : nullptr;
        BoxCollider* box = tint != nullptr ? b.AddButtonBox(*object, Vector3f(kTabWidth, kTabHeight, 0.0f)) : nullptr;
        if (box == nullptr)
            return nullptr;
        b.Finish(*object, m_Level);
        tint->spriteName = flowtext::Str(kTabFaceSprite);
        tint->width = static_cast<int32_t>(kTabWidth);
        tint->height = static_cast<int32_t>(kTabHeight);
        tint->mode = Toolkit::SpriteMode::NineSlice;
        tab->owner = m_Shop;
        tab->tint = tint;
        // The script side wants an array of managed strings, so the ids are converted first and
        // then copied into an array of exactly their number. For the gear tab that gives two
        // entries, the character group at 0 and the theme group at 1.
        std::vector<scripthost::ManagedString*> strings;
        for (const char* id : ids)
            strings.push_back(flowtext::Str(id));
        tab->slotIds = scripthost::NewArrayOf<scripthost::ManagedString*>(
            &scripthost::ClassOf<scripthost::ManagedString>(), static_cast<int32_t>(strings.size()));
        for (size_t i = 0; i < strings.size(); ++i)
            (*tab->slotIds)[static_cast<int32_t>(i)] = strings[i];
        // The bar hugs the tab's lower edge: with a height of 70 its centre is at -35 + 8 = -27,
        // and being 8 high it spans -31 to -23, which leaves 4 units of the face below it.
        Toolkit::UISpriteWidget* bar =
            AddSizedSprite(b, m_Level, m_Shared, *object, "Selected Bar", 170, 8, kTabBarSprite,
                           Vector3f(0.0f, -kTabHeight / 2.0f + 8.0f, 0.0f), nullptr);
        // A plain white sprite of the tab's full size, which takes its look from the translucent
        // dark colour set below.
        Toolkit::UISpriteWidget* veil = AddSizedSprite(
            b, m_Level, m_Shared, *object, "Locked Veil", static_cast<int32_t>(kTabWidth),
            static_cast<int32_t>(kTabHeight), kInterfaceWhiteSprite, Vector3f(0.0f, 0.0f, 0.0f), nullptr);
        // 24 units narrower than the tab, so 196 wide with 12 free on either side.
        Toolkit::UITextWidget* caption =
            AddCaption(*object, "Caption", captionKey, static_cast<int32_t>(kTabWidth) - 24, Vector3f(0.0f, 2.0f, 0.0f),
                       false, kLightText);
        if (bar == nullptr || veil == nullptr || caption == nullptr)
            return nullptr;
        // The bar lies under the caption, which is at 3, and the veil over it, so a locked tab is
        // dimmed together with its text.
        bar->drawOrder = 2;
        veil->drawOrder = 4;
        veil->widgetColor = ZorvaEngine::Color(0.1f, 0.12f, 0.2f, 0.45f);
        // Only the selected and the locked state have a sprite of their own. The opposite states
        // are left null because nothing extra is drawn for them: the tint's colour tells a tab
        // that is not selected.
        tab->selectedLook = bar;
        tab->normalLook = nullptr;
        tab->lockedLook = veil;
        tab->unlockedLook = nullptr;
        // Selected: the face keeps its own blue; the others are a paler blue.
        tab->selectedColour = ZorvaEngine::Color32(255, 255, 255, 255);
        tab->normalColour = ZorvaEngine::Color32(170, 190, 225, 255);
        return tab;
    }

    bool AddTabs()
    {
        GameObject* row = nullptr;
        // The group is kept in a member since the item panel later names it among the parts to
        // hide while goals are shown.
        m_TabsGroup =
            AddSwitchedGroup(b, m_Level, m_Shared, *m_ShopObject, "Tabs", &row, Vector3f(-70.0f, kTopRowY, 0.0f));
        if (m_TabsGroup == nullptr)
            return false;
        m_TabsGroup->shown = true;
        // The step is 220 + 16 = 236. With the row's centre at -70 the tabs stand at -306, -70 and
        // 166, so the row reaches from -416 to 276, clear of the back button on the left and of
        // the coin balance on the right.
        const float step = kTabWidth + 16.0f;
        ShopTab* gear =
            AddTab(*row, shopcontent::kGearTabName, kGearTabKey,
                   {GameConstants::kCharacterGroupId, GameConstants::kThemeGroupId}, Vector3f(-step, 0.0f, 0.0f));
        ShopTab* upgrades = AddTab(*row, shopcontent::kUpgradesTabName, kUpgradesTabKey,
                                   {PlayerConstants::kUpgradeCategoryId}, Vector3f(0.0f, 0.0f, 0.0f));
        ShopTab* packs =
            AddTab(*row, shopcontent::kPacksTabName, kPacksTabKey,
                   {itemcontent::kConsumableGroupId, itemcontent::kCurrencyGroupId}, Vector3f(step, 0.0f, 0.0f));
        if (gear == nullptr || upgrades == nullptr || packs == nullptr)
            return false;
        // A tap on a tab opens it at once, as a runner's shop does: no notice first.
        packs->showNotice = false;
        // The array follows the tabs' order from left to right. The default tab must be one of its
        // entries.
        m_Shop->tabs = ArrayOf<ShopTab>({gear, upgrades, packs});
        m_Shop->defaultTab = gear;
        return true;
    }

    // The player's coins at the top right: a frame, the coin icon and a counter that follows the store.
    bool AddCoinBalance()
    {
        // The counter's label, the frame and the icon are siblings under the screen, each placed
        // in screen units. The frame spans 395 to 605, the icon 406 to 450 and the label 455 to
        // 585 at its base width, so the three must be moved together.
        GameObject* object = b.NewChild(kCoinBalanceName, *m_ShopObject, Vector3f(520.0f, kTopRowY, 0.0f));
        auto* label = object != nullptr
                          ? b.AddBehaviour<Toolkit::UITextWidget>(*object, "UITextWidget", m_Shared, "Toolkit")
                          : nullptr;
        auto* counter =
            object != nullptr ? b.AddBehaviour<CurrencyCounter>(*object, "CurrencyCounter", m_Shared) : nullptr;
        if (label == nullptr || counter == nullptr || b.AddSource(*object) == nullptr)
            return false;
        b.Finish(*object, m_Level);
        label->width = 130;
        label->height = 40;
        label->fontAsset = m_Heading;
        label->drawOrder = 3;
        label->widgetColor = kDarkText;
        // The text the label carries until the counter writes the balance.
        label->text = flowtext::Str("0");
        counter->label = label;
        // Kind 0 must match the index used for the icon's sprite below, or the counter and its
        // icon would speak of different currencies.
        counter->currencyKind = 0;
        counter->followStore = true;
        // Kept equal to the label's width set above; the label may grow from this to the maximum
        // for longer amounts.
        counter->baseLabelWidth = 130;
        counter->maxLabelWidth = 160;
        Toolkit::UISpriteWidget* frame =
            AddSizedSprite(b, m_Level, m_Shared, *m_ShopObject, "Coin Balance Frame", 210, 64, kBalanceFrameSprite,
                           Vector3f(500.0f, kTopRowY, 0.0f), nullptr);
        Toolkit::UISpriteWidget* icon =
            AddSquareSprite(b, m_Level, m_Shared, *m_ShopObject, "Coin Balance Icon", 44,
                            Vector3f(428.0f, kTopRowY, 0.0f), nullptr, ItemTile::kCurrencySprites[0]);
        if (frame == nullptr || icon == nullptr)
            return false;
        frame->mode = Toolkit::SpriteMode::NineSlice;
        // Back to front: the frame at 1, the icon at 2 and the label at 3.
        frame->drawOrder = 1;
        icon->drawOrder = 2;
        return true;
    }

    // The scroll view (its panel and horizontal scroll area) with the row grid, its centring and the list.
    bool AddList()
    {
        // The view sits at its parent's origin: the list brings a selected row to the view's origin by moving
        // it against the view's own local position.
        GameObject* anchor = AddPart(b, m_Level, *m_ShopObject, "List Anchor", Vector3f(0.0f, kListY, 0.0f));
        // Filled by AddItemList only when it succeeds, so it may be used only after the null test
        // on the list.
        Toolkit::UIPanel* view = nullptr;
        // The list is placed at zero under the anchor; the anchor alone carries the height.
        ShopItemList* list = anchor != nullptr
                                 ? shopcontent::AddItemList(b, m_Level, m_Shared, *anchor, Vector3f(0.0f, 0.0f, 0.0f),
                                                            true, *m_Shop, *m_Tile, *m_Header, *m_Button, &view)
                                 : nullptr;
        if (list == nullptr)
            return false;
        // The rows scroll inside the frame: drawn over the screen's widgets, faded out at the view's sides.
        view->drawOrder = kShopDrawOrder + 1;
        // The clip rectangle is given as centre and size, so 0, 0, 1180, 280 is centred on the
        // view. The soft edge is 40 units wide at the left and right and absent at the top and
        // bottom, where the rows are cut sharply.
        view->clipMode = Toolkit::UIPanel::ClipMode::SoftEdge;
        view->clipRect = ZorvaEngine::Vector4(0.0f, 0.0f, kListViewWidth, kListViewHeight);
        view->clipFeather = ZorvaEngine::Vector2(40.0f, 0.0f);
        // The frame lies behind the rows (the list's own panel draws after the screen's) and as wide as the
        // list's clipped view.
        Toolkit::UISpriteWidget* frame = AddSizedSprite(
            b, m_Level, m_Shared, *m_ShopObject, "List Frame", static_cast<int32_t>(kListViewWidth) + 24,
            static_cast<int32_t>(kListViewHeight), kListFrameSprite, Vector3f(0.0f, kListY, 0.0f), nullptr);
        // The list is told about its frame, which is a child of the screen and not of the
        // scrolling view, so it does not move with the rows.
        list->frame = frame;
        GameObject* busy = nullptr;
        // The busy group is placed over the list at the same height but outside the view, so
        // neither the clipping nor the scrolling touches it.
        list->busyGroup =
            AddSwitchedGroup(b, m_Level, m_Shared, *m_ShopObject, "List Busy", &busy, Vector3f(0.0f, kListY, 0.0f));
        if (list->frame == nullptr || list->busyGroup == nullptr)
            return false;
        frame->mode = Toolkit::SpriteMode::NineSlice;
        list->busyGroup->shown = true;
        m_Shop->list = list;
        return true;
    }

    // The panel along the bottom: its frame, the picture on the left, the name (or what the item waits for)
    // and the pack's quantity or the level markers in the middle, the action button on the right.
    bool AddPanel()
    {
        // The frame is a sibling of the panel and not its child, so both are given the same
        // position. The parts added to the panel below are placed relative to its centre at -250.
        Toolkit::UISpriteWidget* frame = AddSizedSprite(b, m_Level, m_Shared, *m_ShopObject, "Item Panel Frame",
                                                        static_cast<int32_t>(kListViewWidth) + 24, 190,
                                                        kListFrameSprite, Vector3f(0.0f, kPanelY, 0.0f), nullptr);
        GameObject* object = b.NewChild("Item Panel", *m_ShopObject, Vector3f(0.0f, kPanelY, 0.0f));
        auto* panel = object != nullptr ? b.AddBehaviour<ShopItemPanel>(*object, "ShopItemPanel", m_Shared) : nullptr;
        if (frame == nullptr || panel == nullptr)
            return false;
        frame->mode = Toolkit::SpriteMode::NineSlice;
        b.Finish(*object, m_Level);
        panel->owner = m_Shop;
        panel->icon = AddPicture(b, m_Level, m_Shared, *object, "Icon", Vector3f(-500.0f, 0.0f, 0.0f));
        panel->infoLabel = AddLabel(b, m_Level, m_Shared, *object, "Info", 560, Vector3f(-130.0f, 28.0f, 0.0f));
        // The quantity stands at the same height and around the same centre as the level markers;
        // the two take the same place in the panel.
        panel->quantityLabel =
            AddLabel(b, m_Level, m_Shared, *object, "Quantity", 200, Vector3f(-130.0f, -34.0f, 0.0f));
        // One cell to the left of the labels' centre: -130 - 32 = -162. Three marks spaced 32
        // apart then stand at -162, -130 and -98, centred under the name. A change in the number
        // of marks or in the cell width needs a new offset.
        GameObject* markers = b.NewChild("Markers", *object, Vector3f(-162.0f, -34.0f, 0.0f));
        auto* grid = markers != nullptr
                         ? b.AddBehaviour<Toolkit::UIGridLayout>(*markers, "UIGridLayout", m_Shared, "Toolkit")
                         : nullptr;
        if (panel->icon == nullptr || panel->infoLabel == nullptr || panel->quantityLabel == nullptr || grid == nullptr)
            return false;
        // At 150 units the picture leaves 20 free above and below in the frame's 190.
        panel->icon->width = panel->icon->height = 150;
        panel->icon->drawOrder = 2;
        panel->infoLabel->fontAsset = m_Heading;
        panel->infoLabel->height = 44;
        panel->infoLabel->widgetColor = kDarkText;
        panel->infoLabel->drawOrder = 3;
        panel->quantityLabel->height = 30;
        panel->quantityLabel->widgetColor = kDarkText;
        panel->quantityLabel->drawOrder = 3;
        grid->cellWidth = 32.0f;
        b.Finish(*markers, m_Level);
        panel->markerGrid = grid;
        std::vector<Toolkit::UIWidget*> marks;
        // The marks are all made at the origin, since the grid spaces them. Their numbered names
        // keep the order one to three, and the panel receives them in that order. At 26 units in
        // cells of 32 they stand 6 apart.
        for (int i = 0; i < 3; ++i)
        {
            const std::string name = "Marker " + std::to_string(i + 1);
            marks.push_back(
                AddSquareSprite(b, m_Level, m_Shared, *markers, name.c_str(), 26, {}, nullptr, kMarkerSprite));
            if (marks.back() == nullptr)
                return false;
            marks.back()->drawOrder = 2;
        }
        panel->levelMarkers = ArrayOf<Toolkit::UIWidget>(marks);

        GameObject* buttonObject = nullptr;
        panel->actionButton =
            AddButton<Toolkit::UIClickButton>(b, m_Level, m_Shared, *object, "Action Button", "UIClickButton",
                                              Vector3f(460.0f, 0.0f, 0.0f), "Toolkit", &buttonObject);
        // AddButton gives the behaviour and the object separately: the panel keeps the behaviour,
        // and SizeButton needs the object to reach the box and the face.
        if (panel->actionButton == nullptr || !SizeButton(*buttonObject, 230, 80, kActionFaceSprite))
            return false;
        panel->actionLabel = AddLabel(b, m_Level, m_Shared, *buttonObject, "Caption", 200);
        GameObject* details = nullptr;
        panel->detailsGroup =
            AddSwitchedGroup(b, m_Level, m_Shared, *object, "Details", &details, Vector3f(0.0f, 0.0f, 0.0f));
        // The prize reveal is an existing part of the level, found by its type; without it the
        // panel cannot be built.
        panel->prizeReveal = FindBehaviourNamed<PrizeReveal>(m_Level, nullptr);
        if (panel->actionLabel == nullptr || panel->detailsGroup == nullptr || panel->prizeReveal == nullptr)
            return false;
        panel->actionLabel->fontAsset = m_Heading;
        panel->actionLabel->height = 44;
        panel->actionLabel->widgetColor = kLightText;
        panel->actionLabel->drawOrder = 3;
        panel->detailsGroup->shown = true;
        // Each of these fills further fields of the panel, and the shop is given the panel only
        // after all three have succeeded.
        if (!AddShortfallBadge(*panel, *object) || !AddPrizeParts(*panel, *object) || !AddGoalView(*panel, *object))
            return false;
        // Relies on AddTabs having run, as the group would still be null before it.
        panel->hiddenDuringGoals = ArrayOf<TransitionGroup>({m_TabsGroup});
        panel->equipSounds = ArrayOf<Sound>({m_Button});
        panel->purchaseSounds = ArrayOf<Sound>({m_Whoosh});
        panel->dialogSounds = ArrayOf<Sound>({m_Button});
        m_Shop->panel = panel;
        return true;
    }

    // A button made by AddButton: its touch box and its face sprite to the size given.
    bool SizeButton(GameObject& object, int32_t width, int32_t height, const char* faceSprite)
    {
        // The box is fetched by its component class, the face by walking the behaviours, since a
        // sprite widget is a script instance. The loop ends at the first one found, so an object
        // with several sprite widgets has only its first resized.
        auto* box = static_cast<BoxCollider*>(object.FindComponentDerivedFrom(BoxCollider::kClassID));
        Toolkit::UISpriteWidget* face = nullptr;
        for (int i = 0; i < object.GetComponentCount() && face == nullptr; ++i)
            if (auto* behaviour = dynamic_cast<MonoBehaviour*>(object.GetComponentPtrAtIndex(i)))
                face = dynamic_cast<Toolkit::UISpriteWidget*>(behaviour->GetInstance());
        if (box == nullptr || face == nullptr)
            return false;
        // The touch box and the drawn face get the same size, so the button reacts exactly where
        // it is seen.
        box->SetSize(Vector3f(static_cast<float>(width), static_cast<float>(height), 0.0f));
        face->width = width;
        face->height = height;
        face->spriteName = flowtext::Str(faceSprite);
        face->mode = Toolkit::SpriteMode::NineSlice;
        // Low enough for a caption at 3 to be drawn over the face.
        face->drawOrder = 1;
        return true;
    }

    // The badge beside the action button: the lacking currency's icon, in the default and the Arabic layout.
    bool AddShortfallBadge(ShopItemPanel& panel, GameObject& parent)
    {
        // Centred over the action button. The button is 80 high, so its upper edge is at 40 and a
        // 48-unit icon centred on 66 begins at 42, just above it.
        GameObject* object = b.NewChild("Shortfall Badge", parent, Vector3f(460.0f, 66.0f, 0.0f));
        auto* badge = object != nullptr
                          ? b.AddBehaviour<CurrencyShortfallBadge>(*object, "CurrencyShortfallBadge", m_Shared)
                          : nullptr;
        if (badge == nullptr)
            return false;
        b.Finish(*object, m_Level);
        // Both layouts are children at the badge's origin and both receive an icon of their own,
        // so the badge has a sprite to set whichever of the two is shown.
        GameObject* standard = AddPart(b, m_Level, *object, "Default Layout");
        GameObject* arabic = AddPart(b, m_Level, *object, "Arabic Layout");
        Toolkit::UISpriteWidget* first =
            standard != nullptr ? AddSprite(b, m_Level, m_Shared, *standard, "Currency", 48) : nullptr;
        Toolkit::UISpriteWidget* second =
            arabic != nullptr ? AddSprite(b, m_Level, m_Shared, *arabic, "Currency", 48) : nullptr;
        if (first == nullptr || second == nullptr)
            return false;
        // The order matches the variants below: first the icon of the default layout, then that of
        // the Arabic one.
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
            AddSwitchedGroup(b, m_Level, m_Shared, parent, "Prize Hint", &hint, Vector3f(230.0f, 0.0f, 0.0f));
        if (panel.prizeGroupHint == nullptr)
            return false;
        // The button's box is locked while the shop is busy.
        GameObject* buttonObject = b.NewChild("Contents Button", *hint);
        // Each part is made only if the one before it exists, so testing the face alone covers the
        // click behaviour and the box too. The box stays in a variable because the shop's lock
        // list needs it below.
        auto* show = buttonObject != nullptr
                         ? b.AddBehaviour<Toolkit::UIClickButton>(*buttonObject, "UIClickButton", m_Shared, "Toolkit")
                         : nullptr;
        BoxCollider* box = show != nullptr ? b.AddButtonBox(*buttonObject, Vector3f(180.0f, 64.0f, 0.0f)) : nullptr;
        auto* face = box != nullptr
                         ? b.AddBehaviour<Toolkit::UISpriteWidget>(*buttonObject, "UISpriteWidget", m_Shared, "Toolkit")
                         : nullptr;
        if (face == nullptr)
            return false;
        b.Finish(*buttonObject, m_Level);
        face->width = 180;
        face->height = 64;
        face->spriteName = flowtext::Str(kContentsFaceSprite);
        face->mode = Toolkit::SpriteMode::NineSlice;
        face->drawOrder = 1;
        if (AddCaption(*buttonObject, "Caption", kContentsCaptionKey, 160, Vector3f(0.0f, 0.0f, 0.0f), false,
                       kLightText) == nullptr)
            return false;
        // The callback names the panel's method as a string, which the compiler does not check:
        // renaming ShowPrizeContents in the panel means changing it here as well. The same holds
        // for HidePrizeContents on the close button.
        Toolkit::UICallback::AddCopy(show->GetClickCallbacks(),
                                     Toolkit::UICallback::Create(&panel, flowtext::Str("ShowPrizeContents")));
        // This assigns the whole array, so another collider to be locked has to join this list; a
        // second assignment elsewhere would drop the contents button.
        m_Shop->lockColliders = ArrayOf<ZorvaEngine::Collider>({ScriptObjectOf<ZorvaEngine::Collider>(box)});

        // The pop-up stands in the middle of the screen on a panel of its own, over the list's rows, and its
        // card takes the touches meant for what it covers.
        GameObject* contents = nullptr;
        // The parent is the item panel at -250, so an offset of 250 brings the pop-up to the
        // middle of the screen.
        TransitionGroup* group =
            AddSwitchedGroup(b, m_Level, m_Shared, parent, "Prize Contents", &contents, Vector3f(0.0f, -kPanelY, 0.0f));
        auto* popup = contents != nullptr
                          ? b.AddBehaviour<PrizeContentsPopup>(*contents, "PrizeContentsPopup", m_Shared)
                          : nullptr;
        auto* popupPanel =
            popup != nullptr ? b.AddBehaviour<Toolkit::UIPanel>(*contents, "UIPanel", m_Shared, "Toolkit") : nullptr;
        auto* section = FindBehaviourNamed<PrizeTierSection>(m_Shared, "Prize Section");
        if (group == nullptr || popupPanel == nullptr || section == nullptr ||
            b.AddButtonBox(*contents, Vector3f(900.0f, 560.0f, 0.0f)) == nullptr)
            return false;
        // 25 + 4 = 29, above the list's view at 26; at or below that value the rows could be drawn
        // over the card.
        popupPanel->drawOrder = kShopDrawOrder + 4;
        // AddSwitchedGroup has already made this object and only the components added since are
        // new, hence the call for components alone where the other parts use Finish.
        b.FinishComponentsOnly(*contents, m_Level);
        // The title and the close button share the height 230, which is 50 below the upper edge of
        // the 560-high card. The title reaches to 350 on the right and the close button runs from
        // 364 to 436, inside the card's edge at 450.
        if (!AddPrizeContentsParts(b, m_Level, m_Shared, *contents, *popup, *group, *section) ||
            AddCaption(*contents, "Title", kContentsTitleKey, 700, Vector3f(0.0f, 230.0f, 0.0f), true, kDarkText) ==
                nullptr)
            return false;
        GameObject* closeObject = nullptr;
        auto* close =
            AddButton<Toolkit::UIClickButton>(b, m_Level, m_Shared, *contents, "Close Contents Button", "UIClickButton",
                                              Vector3f(400.0f, 230.0f, 0.0f), "Toolkit", &closeObject);
        // The same text serves as the button's object name above and as the name of its face
        // sprite here.
        if (close == nullptr || !SizeButton(*closeObject, 72, 72, "Close Contents Button"))
            return false;
        Toolkit::UICallback::AddCopy(close->GetClickCallbacks(),
                                     Toolkit::UICallback::Create(&panel, flowtext::Str("HidePrizeContents")));
        panel.prizeContents = popup;
        return true;
    }

    // The goal screen's progress intro clip, in the shared file.
    AnimationClip* FindIntroClip()
    {
        // Goes through everything in the shared file. The cast gives null for whatever is not a
        // clip, so only clips are asked for their names. The first match is returned, or null when
        // there is none.
        for (const ContentFile::Entry& entry : m_Shared.GetObjects())
            if (auto* clip = dynamic_cast<AnimationClip*>(entry.object);
                clip != nullptr && clip->GetName() == core::string(GoalProgressSequencer::kIntroClipName))
                return clip;
        return nullptr;
    }

    // The goal view of goal-skip items: a goal list (its group, row origin and empty message) and a goal
    // progress sequencer with its rank bar and rank-up pop-up, on the goal screen's row, slot and bar prefabs.
    bool AddGoalView(ShopItemPanel& panel, GameObject& parent)
    {
        // Found by type alone, so it has to be fetched before this method adds a second sequencer
        // to the level; afterwards the type would no longer tell the two apart.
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
        // The group's object already exists, as with the prize contents, so only the components
        // are finished.
        b.FinishComponentsOnly(*listObject, m_Level);
        list->rowPrefab = rowPrefab;
        list->group = listGroup;
        list->rowSpacing = 60.0f;
        GameObject* origin = AddPart(b, m_Level, *listObject, "Row Origin");
        GameObject* empty = AddPart(b, m_Level, *listObject, "Empty Message");
        if (origin == nullptr || empty == nullptr)
            return false;
        // The message starts hidden; it is handed to the list, which refers to it for the case
        // without goals.
        empty->Deactivate();
        list->rowOrigin = TransformOf(origin);
        list->emptyMessage = Wrap(empty);

        GameObject* object = b.NewChild("Goal Progress", parent, Vector3f(0.0f, -60.0f, 0.0f));
        auto* sequencer = object != nullptr
                              ? b.AddBehaviour<GoalProgressSequencer>(*object, "GoalProgressSequencer", m_Shared)
                              : nullptr;
        // Its intro plays the goal screen's clip on an animation of its own.
        AnimationClip* introClip = FindIntroClip();
        // Tests both the clip and the sequencer, so the one null check below covers a missing
        // clip, object or behaviour. The clip is shared with the goal screen, the animation
        // component is not.
        Animation* intro =
            introClip != nullptr && sequencer != nullptr ? b.AddAnimation(*object, {introClip}) : nullptr;
        if (intro == nullptr)
            return false;
        // Otherwise the intro would play by itself as soon as its object became active, without
        // waiting for the sequencer.
        intro->SetPlayAutomatically(false);
        b.Finish(*object, m_Level);
        sequencer->introAnimation = ScriptObjectOf<ZorvaEngine::Animation>(intro);
        sequencer->goalList = list;
        // The slot, the bars and the intro sound are the very ones the goal screen's sequencer
        // refers to, not copies, so a change to those prefabs shows in both places. That sequencer
        // must have been given them before this step.
        sequencer->slotPrefab = screenSequencer->slotPrefab;
        sequencer->barPrefabs = screenSequencer->barPrefabs;
        sequencer->introSound = screenSequencer->introSound;
        GameObject* barObject = nullptr;
        sequencer->barGroup =
            AddSwitchedGroup(b, m_Level, m_Shared, *object, "Rank Bar", &barObject, Vector3f(0.0f, 0.0f, 0.0f));
        // The pop-up hangs from the shop screen and not from the item panel, so its place does not
        // depend on the panel's.
        sequencer->rankUpPopup = AddGoalRankUpPopup(b, m_Level, m_Shared, *m_ShopObject);
        if (sequencer->barGroup == nullptr || sequencer->rankUpPopup == nullptr)
            return false;
        sequencer->barParent = TransformOf(barObject);
        // Set last, so the panel refers to a sequencer only when it is complete.
        panel.goals = sequencer;
        return true;
    }

    // The screen's back button: a toolkit button that answers the click with the menu manager's back action.
    bool AddBackButton()
    {
        GameObject* object = nullptr;
        // Two behaviours end up on one object: the toolkit button that the shop keeps, and the
        // BackButton added below that carries out the action. The touch box made by AddButton
        // serves both.
        m_Shop->backButton =
            AddButton<Toolkit::UIClickButton>(b, m_Level, m_Shared, *m_ShopObject, "Back Button", "UIClickButton",
                                              Vector3f(-560.0f, kTopRowY, 0.0f), "Toolkit", &object);
        return m_Shop->backButton != nullptr && SizeButton(*object, 96, 72, "Back Button") &&
               AddToExisting<BackButton>(b, m_Level, m_Shared, object, "BackButton") != nullptr;
    }

    // Puts the ways into and out of the shop and the run on screens made elsewhere. All the
    // targets are looked up and checked before the first button is added, so a missing screen
    // leaves none of the others changed.
    bool AddNavigationButtons()
    {
        GameObject* main = FindObjectNamed(m_Level, "Main Screen");
        GameObject* hud = FindObjectNamed(m_Level, "HUD Screen");
        GameObject* runMenu = FindObjectNamed(m_Level, "Run Menu Screen");
        GameObject* summary = FindObjectNamed(m_Level, "Run Summary Screen");
        // Looked up by its parent's name as well as its own, since a name as general as this one
        // need not be unique in the level.
        GameObject* firstRunClose = FindChildNamed(m_Level, "Close Group", "Close Button");
        auto* mainMenu = FindBehaviourNamed<MainMenuScreen>(m_Level, nullptr);
        // The upgrade's own behaviour in the level, which the main menu's link needs as the item
        // to open the shop on.
        auto* upgrade = FindBehaviourNamed<UpgradeItem>(m_Level, itemcontent::kSpeedUpgrade);
        if (main == nullptr || hud == nullptr || runMenu == nullptr || summary == nullptr || firstRunClose == nullptr ||
            mainMenu == nullptr || upgrade == nullptr)
            return false;
        // The main menu: a run, the shop, and the shop open on the speed upgrade.
        auto* play = AddButton<PlayButton>(b, m_Level, m_Shared, *main, "Play Button", "PlayButton",
                                           Vector3f(450.0f, -150.0f, 0.0f));
        // The summary's button further down has the same object name, so finding either of them
        // later takes the screen it belongs to as well.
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
        // One check for all nine results, made before any of them is used below.
        if (play == nullptr || shop == nullptr || link == nullptr || pause == nullptr || resume == nullptr ||
            quit == nullptr || again == nullptr || toShop == nullptr || close == nullptr)
            return false;
        // These links are what the buttons act on. The plain shop button needs only the screen,
        // and the upgrade link also the item to open it on.
        shop->screen = m_Shop;
        link->shop = m_Shop;
        link->item = upgrade;
        // The anchor is the screen to go back to, and the shop is then put on top of it, so
        // leaving the shop returns to the main menu and not to the summary.
        toShop->anchor = mainMenu;
        toShop->screen = m_Shop;
        return true;
    }

    RunBuilder& b;
    ContentFile& m_Level;
    ContentFile& m_Shared;
    ItemStore* m_Store = nullptr;
    // An existing prefab in the shared file, set by AddTileCentring and handed to the list.
    ItemTile* m_Tile = nullptr;
    // Made by AddHeaderPrefab and handed to the list with the tile.
    ItemTileBase* m_Header = nullptr;
    ShopScreen* m_Shop = nullptr;
    // The parent of the shop's top-level parts; the positions given to those are relative to it.
    GameObject* m_ShopObject = nullptr;
    // Set by AddTabs and read by AddPanel.
    TransitionGroup* m_TabsGroup = nullptr;
    Sound* m_Button = nullptr;
    Sound* m_Whoosh = nullptr;
    Toolkit::UIFontAsset* m_Heading = nullptr;
};
} // namespace

// Builds the scrolling list as two nested objects: a view with the panel that clips and the scroll
// area, and inside it the rows with the grid and the list behaviour. The objects go into the
// level, while the script classes come from the shared file. The list keeps pointers to the owner,
// the prefabs and the sound, so these must stay in place. Returns null when any part cannot be
// made; what was already created is left.
ShopItemList* shopcontent::AddItemList(RunBuilder& b, ContentFile& level0, ContentFile& shared0, GameObject& parent,
                                       Vector3f position, bool centred, ShopScreen& owner, ItemTile& tilePrefab,
                                       ItemTileBase& headerPrefab, Sound& selectSound, Toolkit::UIPanel** viewPanel)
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
    // The centring is added only when asked for; without it the condition rests on the grid alone.
    // It must be added before Finish is called on the rows.
    if (grid == nullptr || (centred && b.AddBehaviour<ListCentering>(*rows, "ListCentering", shared0) == nullptr))
        return nullptr;
    auto* list = b.AddBehaviour<ShopItemList>(*rows, "ShopItemList", shared0);
    if (list == nullptr)
        return nullptr;
    b.Finish(*rows, level0);
    // A view 1180 wide shows a little over five cells of 220 at once, and a cell height of 260
    // leaves 10 units above and below in the view's 280.
    grid->cellWidth = 220.0f;
    grid->cellHeight = 260.0f;
    // The grid orders the rows by their object names and not by the order they were added in, so
    // whoever creates the rows decides their sequence through the names.
    grid->sortByName = true;
    list->owner = &owner;
    list->tilePrefab = &tilePrefab;
    list->headerPrefab = &headerPrefab;
    list->container = grid;
    list->scrollArea = area;
    list->selectSounds = ArrayOf<Sound>({&selectSound});
    // Optional: a caller that does not change the view's panel passes null. It is written only on
    // success and left untouched on each of the early returns.
    if (viewPanel != nullptr)
        *viewPanel = panel;
    return list;
}

// Both getters return references to the step's own lists and not copies, so a caller sees them as
// they are at the time of reading.
const std::vector<int>& GetShopObjectClasses()
{
    return Classes().objects;
}

const std::vector<int>& GetShopAssetClasses()
{
    return Classes().assets;
}

// The builder is a temporary that lives for one Build call inside the step. The lambda holds both
// files by reference, so it may only be called while this function is running. The result is that
// of the step, which gets the false of any failed part.
bool AddShopContent(ContentSession& session, ContentScripts& scripts, ContentFile& level0, ContentFile& shared0)
{
    return RunContentStep(session, scripts, level0, shared0, Classes(),
                          [&](RunBuilder& builder) { return ShopBuilder(builder, level0, shared0).Build(); });
}
