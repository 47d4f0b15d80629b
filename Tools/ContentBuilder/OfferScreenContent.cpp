/*
 * Builds the screens that offer something for sale or hand out a prize during a run, and hooks
 * them into the level's existing objects. AddOfferScreenContent runs one OfferBuilder inside
 * RunContentStep; it first looks up what earlier content must already have placed, then builds the
 * tile prefab in the shared file and the screens in the level. Each builder method returns null or
 * false on failure, and Build stops at the first one. The game manager gets its links to the
 * screens only near the end, and the texts in three languages are appended last. The class lists
 * of the step live in one static record that the two getters read.
 */
#include "Tools/ContentBuilder/OfferScreenContent.h"

#include "Game/Flow/SlopeGameManager.h"
#include "Game/UI/Screens/ContinueOfferScreen.h"
#include "Game/UI/Screens/GoalList.h"
#include "Game/UI/Screens/ItemChoiceTiles.h"
#include "Game/UI/Screens/NavigationButtons.h"
#include "Game/UI/Screens/OfferScreens.h"
#include "Game/UI/Screens/PrizeReveal.h"
#include "Game/UI/Screens/ShopItemList.h"
#include "Game/UI/Screens/ShopItemPanel.h"
#include "Game/UI/Toolkit/Controls/UIGridLayout.h"
#include "Game/UI/Toolkit/Controls/UIScrollArea.h"
#include "Game/UI/Widgets/ItemTile.h"
#include "Tools/ContentBuilder/FlowContent.h"
#include "Tools/ContentBuilder/GoalScreenContent.h"
#include "Tools/ContentBuilder/RunBuilder.h"
#include "Tools/ContentBuilder/ShopContent.h"

#include <string>
#include <vector>

using namespace runcontent;

namespace
{
// Each value goes to AddPanelScreen with its own screen. The three differ, and the continue offer
// has the highest.
constexpr int32_t kPurchaseOfferDrawOrder = 27;
constexpr int32_t kPrizeScreenDrawOrder = 28;
constexpr int32_t kContinueDrawOrder = 35;
// What the leaving buttons send: back to the main menu, and a new run at once.
constexpr int32_t kLeaveToMenu = 1;
// A LeaveRunButton gets one of these two values in its option after it is created; the button
// class is the same for both, so the option alone separates "Menu Button" from "Play Again
// Button".
constexpr int32_t kLeaveAndPlayAgain = 2;

// The keys are the constants of the screen classes, so a text and the code that asks for it share
// one spelling. The three tables carry the same nine keys, and a new key needs an entry in each.
// The numbered placeholders may move within a translation but must keep their meaning: in the
// question {0} is the item and {1} the price, so "Sled" and "500" give "Buy Sled for 500?". In the
// continue text {0} is the price.
const StringTableTexts kEnglish = {
    {ItemChoiceTile::kTitleKey, "{0} is not yours yet"},
    {ItemChoiceTile::kMessageKey, "Get {0} in the shop to use it."},
    {ItemChoiceTile::kGoToShopKey, "To the shop"},
    {PurchaseOfferScreen::kTitleKey, "Buy it?"},
    {PurchaseOfferScreen::kQuestionKey, "Buy {0} for {1}?"},
    {PurchaseOfferScreen::kConfirmKey, "Buy"},
    {PurchaseOfferScreen::kCancelKey, "Cancel"},
    {ContinueOfferScreen::kPriceFormatKey, "Continue for {0}"},
    {ContinueOfferScreen::kShopHintKey, "Get more to continue your run."},
};
const StringTableTexts kFrench = {
    {ItemChoiceTile::kTitleKey, "{0} n'est pas encore à toi"},
    {ItemChoiceTile::kMessageKey, "Obtiens {0} dans la boutique pour l'utiliser."},
    {ItemChoiceTile::kGoToShopKey, "Vers la boutique"},
    {PurchaseOfferScreen::kTitleKey, "L'acheter ?"},
    {PurchaseOfferScreen::kQuestionKey, "Acheter {0} pour {1} ?"},
    {PurchaseOfferScreen::kConfirmKey, "Acheter"},
    {PurchaseOfferScreen::kCancelKey, "Annuler"},
    {ContinueOfferScreen::kPriceFormatKey, "Continuer pour {0}"},
    {ContinueOfferScreen::kShopHintKey, "Obtiens-en plus pour continuer ta descente."},
};
const StringTableTexts kArabic = {
    {ItemChoiceTile::kTitleKey, "{0} ليس لك بعد"},
    {ItemChoiceTile::kMessageKey, "احصل على {0} من المتجر لتستخدمه."},
    {ItemChoiceTile::kGoToShopKey, "إلى المتجر"},
    {PurchaseOfferScreen::kTitleKey, "هل تشتريه؟"},
    {PurchaseOfferScreen::kQuestionKey, "هل تشتري {0} مقابل {1}؟"},
    {PurchaseOfferScreen::kConfirmKey, "اشترِ"},
    {PurchaseOfferScreen::kCancelKey, "إلغاء"},
    {ContinueOfferScreen::kPriceFormatKey, "تابع مقابل {0}"},
    {ContinueOfferScreen::kShopHintKey, "احصل على المزيد لتتابع جولتك."},
};

// One record for the whole program, made on first use. RunContentStep gets it by reference and the
// getters return references into it, so it has to outlive the step; a local record would leave
// them dangling.
StepClasses& Classes()
{
    static StepClasses classes;
    return classes;
}

// Lives for a single Build call. The lookups at the start of Build fill the pointer members, and
// the other methods dereference them without testing, so none of those methods may run before the
// lookups have succeeded.
class OfferBuilder
{
  public:
    // In b(b) the outer name is the member and the inner one the parameter. The files are kept as
    // references, so they must outlive the builder.
    OfferBuilder(RunBuilder& b, ContentSession& session, ContentFile& level0, ContentFile& shared0)
        : b(b), m_Level(level0), m_Shared(shared0)
    {
    }

    // Returns true only when every lookup, part and text succeeded. On failure it removes nothing
    // itself: parts made before the failing one have already been added, and the false result goes
    // to RunContentStep.
    bool Build()
    {
        m_UiRoot = FindObjectNamed(m_Level, "UI Root");
        m_Manager = FindBehaviour<SlopeGameManager>(m_Level);
        // No name is passed here, so only the type narrows the search; the header tile and the
        // sounds are picked by name from the shared file.
        m_Reveal = FindBehaviourNamed<PrizeReveal>(m_Level, nullptr);
        m_Header = FindBehaviourNamed<ItemTileBase>(m_Shared, shopcontent::kHeaderPrefabName);
        m_Button = FindSoundNamed(m_Shared, "Button");
        m_Whoosh = FindSoundNamed(m_Shared, "Whoosh");
        // All six are required. Testing them together before anything is created means that a
        // missing one ends the step with nothing added by this builder.
        if (m_UiRoot == nullptr || m_Manager == nullptr || m_Reveal == nullptr || m_Header == nullptr ||
            m_Button == nullptr || m_Whoosh == nullptr)
            return false;
        // The order follows the needs: the purchase offer's list takes the tile, and the continue
        // offer links to the purchase offer. The conditionals pass a null down the chain, so after
        // one failure the later screens are skipped and the single test of continueOffer covers
        // all four.
        ScreenItemTile* tile = AddOfferTilePrefab();
        PurchaseOfferScreen* offer = tile != nullptr ? AddPurchaseOffer(*tile) : nullptr;
        PrizeScreen* prize = offer != nullptr ? AddPrizeScreen() : nullptr;
        ContinueOfferScreen* continueOffer = prize != nullptr ? AddContinueOffer(*offer) : nullptr;
        if (continueOffer == nullptr || !AddGoalScreenButtons() || !AddRunSummaryButtons())
            return false;
        // Set only after all screens and buttons exist, so a failure further up leaves the
        // manager's links as they were.
        m_Manager->continueScreen = continueOffer;
        m_Manager->endScreenA = prize;
        // The goal screen is not built here but looked up in the level. If it is missing, the &&
        // stops before the texts are appended.
        m_Manager->endScreenB = FindBehaviourNamed<GoalScreen>(m_Level, nullptr);
        return m_Manager->endScreenB != nullptr && AppendStringTableTexts(m_Shared, kEnglish, kFrench, kArabic);
    }

  private:
    // A tile of the shop's kind that reports its tap to its owning screen: name, picture, price with its icon,
    // badge, balance and quantity.
    ScreenItemTile* AddOfferTilePrefab()
    {
        // The tile is a prefab in the shared file, so its parts pass m_Shared for both file
        // arguments, while the parts of the screens pass m_Level first.
        GameObject* root = b.NewObject(offercontent::kOfferTilePrefabName);
        auto* tile = root != nullptr ? b.AddBehaviour<ScreenItemTile>(*root, "ScreenItemTile", m_Shared) : nullptr;
        if (tile == nullptr || b.AddButtonBox(*root, Vector3f(200.0f, 240.0f, 0.0f)) == nullptr)
            return nullptr;
        // Finish comes after the object's own behaviour and button box are attached and before its
        // child parts are made. The item panel and the tap area keep the same order.
        b.Finish(*root, m_Shared);
        tile->nameLabel = AddLabel(b, m_Shared, m_Shared, *root, "Name", 200, Vector3f(0.0f, 90.0f, 0.0f));
        tile->picture = AddPicture(b, m_Shared, m_Shared, *root, "Picture", Vector3f(0.0f, 20.0f, 0.0f));
        // The price and the balance each get a row object as parent for their icon and label. The
        // tile keeps the rows as well as the parts, so a row can be addressed as a whole.
        GameObject* priceRow = AddPart(b, m_Shared, *root, "Price Row", Vector3f(0.0f, -80.0f, 0.0f));
        GameObject* balanceRow = AddPart(b, m_Shared, *root, "Balance Row", Vector3f(0.0f, -110.0f, 0.0f));
        // The rows must be tested here because the next calls dereference them. The remaining
        // parts are only stored, so one test at the end is enough for them.
        if (tile->nameLabel == nullptr || tile->picture == nullptr || priceRow == nullptr || balanceRow == nullptr)
            return nullptr;
        tile->priceRow = Wrap(priceRow);
        tile->balanceRow = Wrap(balanceRow);
        tile->priceLabel = AddLabel(b, m_Shared, m_Shared, *priceRow, "Price", 120, Vector3f(20.0f, 0.0f, 0.0f));
        tile->priceIcon = AddSquareSprite(b, m_Shared, m_Shared, *priceRow, "Price Icon", 32, Vector3f(-60.0f, 0, 0));
        tile->badge = AddSquareSprite(b, m_Shared, m_Shared, *root, "Badge", 48, Vector3f(80.0f, 100.0f, 0.0f));
        tile->balanceIcon =
            AddSquareSprite(b, m_Shared, m_Shared, *balanceRow, "Balance Icon", 32, Vector3f(-80.0f, 0.0f, 0.0f));
        tile->balanceLabel = AddLabel(b, m_Shared, m_Shared, *balanceRow, "Balance", 160, Vector3f(10.0f, 0.0f, 0.0f));
        tile->quantityLabel = AddLabel(b, m_Shared, m_Shared, *root, "Quantity", 200, Vector3f(0.0f, -20.0f, 0.0f));
        return tile->priceLabel != nullptr && tile->priceIcon != nullptr && tile->badge != nullptr &&
                       tile->balanceIcon != nullptr && tile->balanceLabel != nullptr && tile->quantityLabel != nullptr
                   ? tile
                   : nullptr;
    }

    // The purchase offer: the offered tiles in the first group, the hint and the back button in the second,
    // the item panel beside them. It has no tabs: the screens that open it fill its list.
    PurchaseOfferScreen* AddPurchaseOffer(ScreenItemTile& tile)
    {
        // Filled by AddPanelScreen with the screen's object, which becomes the parent of both
        // groups and of the item panel. It is read only after the screen itself has been tested.
        GameObject* object = nullptr;
        auto* screen =
            AddPanelScreen<PurchaseOfferScreen>(b, m_Level, m_Shared, *m_UiRoot, offercontent::kPurchaseOfferScreenName,
                                                "PurchaseOfferScreen", kPurchaseOfferDrawOrder, &object);
        if (screen == nullptr)
            return nullptr;
        // An array with no entries, set explicitly. The element type has to be spelled out because
        // an empty list gives nothing to deduce it from.
        screen->tabs = ArrayOf<ShopTab>(std::vector<ShopTab*>());
        screen->greetingSounds = ArrayOf<Sound>({m_Whoosh});
        GameObject* listGroupObject = nullptr;
        screen->offerGroupA = AddSwitchedGroup(b, m_Level, m_Shared, *object, "Offer List", &listGroupObject,
                                               Vector3f(0.0f, 80.0f, 0.0f));
        GameObject* hintGroupObject = nullptr;
        screen->offerGroupB =
            AddSwitchedGroup(b, m_Level, m_Shared, *object, "Offer Hint", &hintGroupObject, Vector3f(0.0f, 0.0f, 0.0f));
        if (screen->offerGroupA == nullptr || screen->offerGroupB == nullptr)
            return nullptr;
        // Both groups start out shown, so the list and the hint with its back button belong to the
        // same initial state.
        screen->offerGroupA->shown = true;
        screen->offerGroupB->shown = true;

        // The scroll view with the row grid and the list.
        ShopItemList* list =
            shopcontent::AddItemList(b, m_Level, m_Shared, *listGroupObject, Vector3f(0.0f, 0.0f, 0.0f), false, *screen,
                                     tile, *m_Header, *m_Button);
        if (list == nullptr)
            return nullptr;
        screen->list = list;

        screen->hintLabel = AddLabel(b, m_Level, m_Shared, *hintGroupObject, "Hint", 600, Vector3f(0.0f, 250.0f, 0.0f));
        GameObject* backObject = nullptr;
        // Two behaviours share this one object: the screen keeps the UIClickButton, and BackButton
        // is added to the same object afterwards through backObject. The goal screen's back
        // buttons need no such link and are made as a BackButton directly.
        screen->backButton =
            AddButton<Toolkit::UIClickButton>(b, m_Level, m_Shared, *hintGroupObject, "Back Button", "UIClickButton",
                                              Vector3f(-480.0f, 270.0f, 0.0f), "Toolkit", &backObject);
        if (screen->hintLabel == nullptr || screen->backButton == nullptr ||
            AddToExisting<BackButton>(b, m_Level, m_Shared, backObject, "BackButton") == nullptr)
            return nullptr;
        // The panel comes last, since it is written into the screen that the lines above have
        // completed. If it fails, the whole offer counts as failed.
        return AddOfferPanel(*screen, *object) ? screen : nullptr;
    }

    // The panel that shows the offered item and runs its purchase: picture, name, the action button with its
    // caption, and the level's prize reveal for prize packs.
    bool AddOfferPanel(PurchaseOfferScreen& screen, GameObject& parent)
    {
        GameObject* object = b.NewChild("Item Panel", parent, Vector3f(0.0f, -200.0f, 0.0f));
        auto* panel = object != nullptr ? b.AddBehaviour<ShopItemPanel>(*object, "ShopItemPanel", m_Shared) : nullptr;
        if (panel == nullptr)
            return false;
        b.Finish(*object, m_Level);
        panel->icon = AddPicture(b, m_Level, m_Shared, *object, "Picture", Vector3f(-350.0f, 0.0f, 0.0f));
        panel->infoLabel = AddLabel(b, m_Level, m_Shared, *object, "Name", 400, Vector3f(0.0f, 40.0f, 0.0f));
        GameObject* buttonObject = nullptr;
        panel->actionButton =
            AddButton<Toolkit::UIClickButton>(b, m_Level, m_Shared, *object, "Action Button", "UIClickButton",
                                              Vector3f(350.0f, 0.0f, 0.0f), "Toolkit", &buttonObject);
        if (panel->icon == nullptr || panel->infoLabel == nullptr || panel->actionButton == nullptr)
            return false;
        // The caption is a child of the button's object, not of the panel, so it follows the
        // button if that is moved. buttonObject may be dereferenced because actionButton was
        // tested just before.
        panel->actionLabel = AddLabel(b, m_Level, m_Shared, *buttonObject, "Caption", 160);
        // The same reveal object is also given to the prize screen; the level's one is shared and
        // no second one is built.
        panel->prizeReveal = m_Reveal;
        panel->equipSounds = ArrayOf<Sound>({m_Button});
        panel->purchaseSounds = ArrayOf<Sound>({m_Whoosh});
        panel->dialogSounds = ArrayOf<Sound>({m_Button});
        // The link is set before the caption is tested, so a missing caption still makes the
        // method return false with the panel already attached.
        screen.panel = panel;
        return panel->actionLabel != nullptr;
    }

    // The prize screen opens the player's boxes on the level's reveal; its button leaves the run for the main
    // menu (its back key never leaves it).
    PrizeScreen* AddPrizeScreen()
    {
        GameObject* object = nullptr;
        auto* screen = AddPanelScreen<PrizeScreen>(b, m_Level, m_Shared, *m_UiRoot, offercontent::kPrizeScreenName,
                                                   "PrizeScreen", kPrizeScreenDrawOrder, &object);
        if (screen == nullptr)
            return nullptr;
        screen->reveal = m_Reveal;
        auto* menu = AddButton<LeaveRunButton>(b, m_Level, m_Shared, *object, "Menu Button", "LeaveRunButton",
                                               Vector3f(450.0f, -270.0f, 0.0f));
        if (menu == nullptr)
            return nullptr;
        // The option is a plain field that AddButton does not take, so each LeaveRunButton needs
        // this second step once it is known to exist.
        menu->option = kLeaveToMenu;
        return screen;
    }

    // The continue offer: a tap area over the whole screen behind the rest, the price, the ring that drains
    // (a radial fill) with the two hands over it, and the accept and decline buttons.
    ContinueOfferScreen* AddContinueOffer(PurchaseOfferScreen& offer)
    {
        GameObject* object = nullptr;
        auto* screen =
            AddPanelScreen<ContinueOfferScreen>(b, m_Level, m_Shared, *m_UiRoot, offercontent::kContinueScreenName,
                                                "ContinueOfferScreen", kContinueDrawOrder, &object);
        if (screen == nullptr)
            return nullptr;
        // Links to the purchase offer built earlier in the same run, which is why that screen is
        // passed in by reference and cannot be null.
        screen->purchaseOfferScreen = &offer;
        // Everything under one group that the screen shows: off (with its touch boxes) while it is hidden.
        GameObject* body = nullptr;
        TransitionGroup* group =
            AddSwitchedGroup(b, m_Level, m_Shared, *object, "Offer", &body, Vector3f(0.0f, 0.0f, 0.0f));
        if (group == nullptr)
            return nullptr;
        group->shown = true;
        // At z 10, while the price label, the hands and the two buttons are at z 0. This depth is
        // what sets the area apart from the buttons it lies under, so keep it when moving parts.
        GameObject* tapObject = b.NewChild("Tap Area", *body, Vector3f(0.0f, 0.0f, 10.0f));
        auto* tap = tapObject != nullptr
                        ? b.AddBehaviour<Toolkit::UIClickButton>(*tapObject, "UIClickButton", m_Shared, "Toolkit")
                        : nullptr;
        // The tap area has no sprite, only a click behaviour and a box of 1136 by 640.
        if (tap == nullptr || b.AddButtonBox(*tapObject, Vector3f(1136.0f, 640.0f, 0.0f)) == nullptr)
            return nullptr;
        b.Finish(*tapObject, m_Level);
        // The handler is given by name as a string. The compiler does not check it, so renaming
        // OnTap in ContinueOfferScreen means changing it here too; the same goes for OnAccept and
        // OnDecline below.
        Toolkit::UICallback::AddCopy(tap->GetClickCallbacks(),
                                     Toolkit::UICallback::Create(screen, flowtext::Str("OnTap")));

        screen->priceLabel = AddLabel(b, m_Level, m_Shared, *body, "Price", 400, Vector3f(0.0f, 200.0f, 0.0f));
        screen->timerFill = AddSquareSprite(b, m_Level, m_Shared, *body, "Timer Ring", 200);
        if (screen->priceLabel == nullptr || screen->timerFill == nullptr)
            return nullptr;
        // Both settings are needed for the ring to drain: Filled makes the sprite draw by a fill
        // amount, and RadialFull makes that amount run around the centre instead of along an edge.
        screen->timerFill->mode = Toolkit::SpriteMode::Filled;
        screen->timerFill->fillMode = Toolkit::SpriteFillMode::RadialFull;
        GameObject* handObject = nullptr;
        GameObject* fastHandObject = nullptr;
        // The sprite pointers serve only for the null test. The screen keeps the hands' objects,
        // which is why the calls also ask for handObject and fastHandObject.
        Toolkit::UISpriteWidget* hand =
            AddSquareSprite(b, m_Level, m_Shared, *body, "Hand", 80, Vector3f(0.0f, 0.0f, 0.0f), &handObject);
        Toolkit::UISpriteWidget* fastHand =
            AddSquareSprite(b, m_Level, m_Shared, *body, "Fast Hand", 100, Vector3f(0.0f, 0.0f, 0.0f), &fastHandObject);
        // The || chain creates the buttons only when both hands exist, and the decline button only
        // after the accept button. Neither is stored in the screen; they reach it through their
        // handlers.
        if (hand == nullptr || fastHand == nullptr ||
            AddHandlerButton(b, m_Level, m_Shared, *body, "Accept Button", Vector3f(-150.0f, -200.0f, 0.0f), screen,
                             "OnAccept") == nullptr ||
            AddHandlerButton(b, m_Level, m_Shared, *body, "Decline Button", Vector3f(150.0f, -200.0f, 0.0f), screen,
                             "OnDecline") == nullptr)
            return nullptr;
        screen->hand = Wrap(handObject);
        screen->fastHand = Wrap(fastHandObject);
        return screen;
    }

    // The goal screen's finishing groups lead on: after a run to the main menu or straight into a new run, in
    // the menus back (the screen goes back once its sequence has finished).
    bool AddGoalScreenButtons()
    {
        // The three groups are found by screen name and child name, so the goal screen's content
        // must already be in the level and these strings must match the names it used.
        GameObject* afterRun = FindChildNamed(m_Level, goalscreencontent::kScreenName, "After Run Buttons");
        GameObject* title = FindChildNamed(m_Level, goalscreencontent::kScreenName, "Title Buttons");
        GameObject* other = FindChildNamed(m_Level, goalscreencontent::kScreenName, "Other Buttons");
        if (afterRun == nullptr || title == nullptr || other == nullptr)
            return false;
        auto* menu = AddButton<LeaveRunButton>(b, m_Level, m_Shared, *afterRun, "Menu Button", "LeaveRunButton",
                                               Vector3f(-150.0f, 0.0f, 0.0f));
        auto* again = AddButton<LeaveRunButton>(b, m_Level, m_Shared, *afterRun, "Play Again Button", "LeaveRunButton",
                                                Vector3f(150.0f, 0.0f, 0.0f));
        // A BackButton gets no option, unlike the two leaving buttons, whose options are set once
        // all four buttons exist.
        if (menu == nullptr || again == nullptr ||
            AddButton<BackButton>(b, m_Level, m_Shared, *title, "Back Button", "BackButton", Vector3f()) == nullptr ||
            AddButton<BackButton>(b, m_Level, m_Shared, *other, "Back Button", "BackButton", Vector3f()) == nullptr)
            return false;
        menu->option = kLeaveToMenu;
        again->option = kLeaveAndPlayAgain;
        return true;
    }

    // The run summary leads on by touch too (its back key leaves the run): to the main menu and into a new run.
    bool AddRunSummaryButtons()
    {
        // Also an existing object, found by its literal name; without it the step fails. The
        // buttons hang directly on the screen's object, not on a group.
        GameObject* summary = FindObjectNamed(m_Level, "Run Summary Screen");
        if (summary == nullptr)
            return false;
        auto* menu = AddButton<LeaveRunButton>(b, m_Level, m_Shared, *summary, "Menu Button", "LeaveRunButton",
                                               Vector3f(150.0f, -200.0f, 0.0f));
        auto* again = AddButton<LeaveRunButton>(b, m_Level, m_Shared, *summary, "Play Again Button", "LeaveRunButton",
                                                Vector3f(300.0f, -200.0f, 0.0f));
        // Both pointers are tested before either option is written, so no button is configured
        // when its partner is missing.
        if (menu == nullptr || again == nullptr)
            return false;
        menu->option = kLeaveToMenu;
        again->option = kLeaveAndPlayAgain;
        return true;
    }

    RunBuilder& b;
    ContentFile& m_Level;
    ContentFile& m_Shared;
    // None of these are owned: they point at objects and sounds that already exist in the two
    // files. m_UiRoot is the parent of the three new screens, and the two sounds are reused for
    // greeting, equipping, purchase and dialogs.
    GameObject* m_UiRoot = nullptr;
    SlopeGameManager* m_Manager = nullptr;
    PrizeReveal* m_Reveal = nullptr;
    ItemTileBase* m_Header = nullptr;
    Sound* m_Button = nullptr;
    Sound* m_Whoosh = nullptr;
};
} // namespace

// Returns a reference into the static record, not a copy. Before AddOfferScreenContent has run it
// shows the record as it was first constructed.
const std::vector<int>& GetOfferScreenObjectClasses()
{
    return Classes().objects;
}

// Reads the same record as the getter above, so the same timing applies.
const std::vector<int>& GetOfferScreenAssetClasses()
{
    return Classes().assets;
}

// Needs the UI root, the game manager, the prize reveal, the goal screen with its button groups
// and the run summary in level0, and the header tile and both sounds in shared0. The step fails if
// one of them is absent.
bool AddOfferScreenContent(ContentSession& session, ContentScripts& scripts, ContentFile& level0, ContentFile& shared0)
{
    // The lambda captures by reference, and its builder is a temporary, so the pointers found by
    // one Build call are never reused by another.
    return RunContentStep(session, scripts, level0, shared0, Classes(),
                          [&](RunBuilder& builder) { return OfferBuilder(builder, session, level0, shared0).Build(); });
}
