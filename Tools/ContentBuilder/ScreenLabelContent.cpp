/*
 * Puts words on level 0's screens and lays their parts out, working on objects that earlier steps
 * left in the level's file and the shared assets file. AddScreenLabelContent hands LabelScreens to
 * RunContentStep, and LabelScreens appends the texts in three languages and then runs the dressing
 * functions until one returns false. Those functions find their targets by object name, mostly
 * with FindUnder, so renaming an object in another step can break this one. A part that is needed
 * ends the step when it is missing, while a part that is only moved or restyled is often skipped
 * without a word. The class lists are kept in one shared StepClasses object.
 */
#include "Tools/ContentBuilder/ScreenLabelContent.h"

#include "Game/Flow/DistanceMarker.h"
#include "Game/Flow/FlowText.h"
#include "Game/Flow/GameConstants.h"
#include "Game/UI/Panels/MenuHelpers.h"
#include "Game/UI/Screens/NavigationButtons.h"
#include "Game/UI/Toolkit/Core/UIToolkitMath.h"
#include "Game/UI/Toolkit/Widgets/UISpriteWidget.h"
#include "Game/UI/Toolkit/Widgets/UITextWidget.h"
#include "Game/UI/Widgets/CurrencyCounter.h"
#include "Game/UI/Widgets/LocalizedWidgetText.h"
#include "Game/UI/Widgets/SettingToggles.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Scene/Transform.h"
#include "Tools/ContentBuilder/ContentAssembly.h"
#include "Tools/ContentBuilder/ContentFile.h"
#include "Tools/ContentBuilder/FlowContent.h"
#include "Tools/ContentBuilder/GoalScreenContent.h"
#include "Tools/ContentBuilder/InterfaceArt.h"
#include "Tools/ContentBuilder/RunBuilder.h"

#include <string>
#include <vector>

using namespace runcontent;

namespace
{
// ---- The texts (keys of this step's own) ---------------------------------------------------------------------

constexpr const char* kPausedKey = "PAUSE_TITLE";
constexpr const char* kResumeKey = "SCREEN_RESUME";
constexpr const char* kRestartKey = "SCREEN_RESTART";
constexpr const char* kMenuKey = "SCREEN_MENU";
constexpr const char* kPlayKey = "SCREEN_PLAY";
constexpr const char* kShopKey = "SCREEN_SHOP";
constexpr const char* kUpgradeKey = "SCREEN_UPGRADE";
constexpr const char* kMusicKey = "SCREEN_MUSIC";
constexpr const char* kSoundKey = "SCREEN_SOUND";
constexpr const char* kRateKey = "SCREEN_RATE";
constexpr const char* kNewsKey = "SCREEN_NEWS";
constexpr const char* kMoreGamesKey = "SCREEN_MORE_GAMES";
constexpr const char* kGoalsKey = "SCREEN_GOALS";
constexpr const char* kScoresKey = "SCREEN_SCORES";
// The leaderboard screen's first-time hint (PanelContent puts the label there).
constexpr const char* kScoresHintKey = "SCREEN_SCORES_HINT";
constexpr const char* kCollectionKey = "SCREEN_COLLECTION";
constexpr const char* kThemesKey = "SCREEN_THEMES";
constexpr const char* kBestKey = "SCREEN_BEST";
constexpr const char* kContinueKey = "SCREEN_CONTINUE";
constexpr const char* kBackKey = "SCREEN_BACK";
constexpr const char* kDailyGiftKey = "SCREEN_DAILY_GIFT";
constexpr const char* kResultsKey = "SCREEN_RESULTS";
constexpr const char* kNewBestKey = "SCREEN_NEW_BEST";
constexpr const char* kScoreKey = "SCREEN_SCORE";
constexpr const char* kRunCoinsKey = "SCREEN_RUN_COINS";
constexpr const char* kTotalKey = "SCREEN_TOTAL";
constexpr const char* kNameHintKey = "SCREEN_NAME_HINT";

// The three tables hold the same 27 keys in the same order. A new key needs a line in each of
// them.
const StringTableTexts kEnglish = {
    {kPausedKey, "Paused"},
    {kResumeKey, "Resume"},
    {kRestartKey, "Restart"},
    {kMenuKey, "Menu"},
    {kPlayKey, "Play"},
    {kShopKey, "Shop"},
    {kUpgradeKey, "Upgrade"},
    {kMusicKey, "Music"},
    {kSoundKey, "Sound"},
    {kRateKey, "Rate"},
    {kNewsKey, "News"},
    {kMoreGamesKey, "More"},
    {kGoalsKey, "Goals"},
    {kScoresKey, "Scores"},
    {kScoresHintKey, "Tap a tab: everyone or your friends"},
    {kCollectionKey, "Collection"},
    {kThemesKey, "Themes"},
    {kBestKey, "Best"},
    {kContinueKey, "Continue"},
    {kBackKey, "Back"},
    {kDailyGiftKey, "Daily gift"},
    {kResultsKey, "Run over"},
    {kNewBestKey, "New best!"},
    {kScoreKey, "Score"},
    {kRunCoinsKey, "Coins this run"},
    {kTotalKey, "Your coins"},
    {kNameHintKey, "Tap your name to change it"},
};
// Accented letters stand in plain char strings, so the encoding of this source file decides their
// bytes; in UTF-8 the é of "Améliorer" takes two.
const StringTableTexts kFrench = {
    {kPausedKey, "Pause"},
    {kResumeKey, "Reprendre"},
    {kRestartKey, "Rejouer"},
    {kMenuKey, "Menu"},
    {kPlayKey, "Jouer"},
    {kShopKey, "Boutique"},
    {kUpgradeKey, "Améliorer"},
    {kMusicKey, "Musique"},
    {kSoundKey, "Son"},
    {kRateKey, "Noter"},
    {kNewsKey, "Actus"},
    {kMoreGamesKey, "Jeux"},
    {kGoalsKey, "Objectifs"},
    {kScoresKey, "Scores"},
    {kScoresHintKey, "Touchez un onglet : tous ou vos amis"},
    {kCollectionKey, "Collection"},
    {kThemesKey, "Thèmes"},
    {kBestKey, "Record"},
    {kContinueKey, "Continuer"},
    {kBackKey, "Retour"},
    {kDailyGiftKey, "Cadeau du jour"},
    {kResultsKey, "Fin de la descente"},
    {kNewBestKey, "Nouveau record !"},
    {kScoreKey, "Score"},
    {kRunCoinsKey, "Pièces gagnées"},
    {kTotalKey, "Tes pièces"},
    {kNameHintKey, "Touche ton nom pour le changer"},
};
// The texts are stored in reading order with the ordinary letters. Joining the letters into their
// shapes is not done in this table.
const StringTableTexts kArabic = {
    {kPausedKey, "إيقاف مؤقت"},
    {kResumeKey, "استئناف"},
    {kRestartKey, "إعادة"},
    {kMenuKey, "القائمة"},
    {kPlayKey, "العب"},
    {kShopKey, "المتجر"},
    {kUpgradeKey, "تطوير"},
    {kMusicKey, "الموسيقى"},
    {kSoundKey, "الصوت"},
    {kRateKey, "قيّم"},
    {kNewsKey, "الأخبار"},
    {kMoreGamesKey, "المزيد"},
    {kGoalsKey, "الأهداف"},
    {kScoresKey, "النتائج"},
    {kScoresHintKey, "المس تبويبا: الجميع أو أصدقاؤك"},
    {kCollectionKey, "المجموعة"},
    {kThemesKey, "السمات"},
    {kBestKey, "الأفضل"},
    {kContinueKey, "متابعة"},
    {kBackKey, "رجوع"},
    {kDailyGiftKey, "هدية اليوم"},
    {kResultsKey, "انتهت الجولة"},
    {kNewBestKey, "رقم قياسي جديد!"},
    {kScoreKey, "النتيجة"},
    {kRunCoinsKey, "عملات الجولة"},
    {kTotalKey, "عملاتك"},
    {kNameHintKey, "المس اسمك لتغييره"},
};

// Text sizes in interface units (720 fill the 640 pixels of the 1136x640 window): captions and values, and
// the titles of screens.
constexpr int32_t kCaptionSize = 26;
// With the scale above, the window is 1136 * 720 / 640 = 1278 units wide. On a screen centred in
// it, x runs from about -639 to 639 and y from -360 to 360, which is the frame for the positions
// below.
constexpr int32_t kTitleSize = 44;

// ---- Finding what earlier steps made -------------------------------------------------------------------------

bool IsUnder(GameObject& object, const char* ancestorName)
{
    // The walk starts at the parent, so an object never counts as being under itself, and it goes
    // up through any depth until a root's null parent ends it.
    for (Transform* t = object.GetTransformPtr()->GetParent(); t != nullptr; t = t->GetParent())
        if (t->GetGameObject().GetName() == core::string(ancestorName))
            return true;
    return false;
}

// The level's first object of the name somewhere under an object of the ancestor's name.
GameObject* FindUnder(ContentFile& file, const char* ancestorName, const char* name)
{
    // Names repeat across screens: "Shop Button" is on the main menu and on the run summary, so a
    // name alone would not tell them apart. The names are compared whole, and the first match in
    // file order wins. Null means that no object fits both names.
    for (const ContentFile::Entry& entry : file.GetObjects())
        if (auto* object = dynamic_cast<GameObject*>(entry.object);
            object != nullptr && object->GetName() == core::string(name) && IsUnder(*object, ancestorName))
            return object;
    return nullptr;
}

// Takes null on purpose, so a lookup can be passed straight in and a missing object is left out
// quietly. Callers that need the object check it themselves. The position is relative to the
// parent, and z is reset to 0.
void MoveTo(GameObject* object, float x, float y)
{
    if (object != nullptr)
        object->GetTransformPtr()->SetLocalPosition(Vector3f(x, y, 0.0f));
}

// Finds a script object on a game object: it goes through the components, keeps the behaviours and
// tests each one's instance against T. The first match in component order is returned, and a class
// derived from T matches too. Null means there is none.
template <class T> T* BehaviourOn(GameObject& gameObject)
{
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
        if (auto* behaviour = dynamic_cast<MonoBehaviour*>(gameObject.GetComponentPtrAtIndex(i)))
            if (auto* instance = dynamic_cast<T*>(behaviour->GetInstance()))
                return instance;
    return nullptr;
}

// ---- Making labels -------------------------------------------------------------------------------------------

// A label under the parent showing the string-table text of the key.
Toolkit::UITextWidget* AddCaption(RunBuilder& b, ContentFile& level0, ContentFile& shared0, GameObject& parent,
                                  const char* key, Vector3f position, int32_t width, int32_t size = kCaptionSize,
                                  const char* name = "Caption")
{
    Toolkit::UITextWidget* label = AddLocalizedLabel(b, level0, shared0, parent, name, key, width, position);
    if (label == nullptr)
        return nullptr;
    // The height is one and a half times the text size, in whole numbers: 26 gives 39, 32 gives 48
    // and 44 gives 66.
    label->height = size + size / 2;
    label->engineFontSize = size;
    label->effect = Toolkit::TextEffect::Outline;
    label->effectTint = ZorvaEngine::Color(0.08f, 0.12f, 0.26f, 0.9f);
    // The same order is given to the icons made in this file, while the dark cards use -1 and so
    // stay behind both.
    label->drawOrder = 5;
    return label;
}

// A caption for each button of a screen: under the button (icon buttons) at `below` units from its centre.
struct ButtonCaption
{
    // Any ancestor's name will do, not just a screen's: "Menu Toggles" and "After Run Buttons" are
    // groups.
    const char* screen;
    const char* button;
    const char* key;
    // Not read for wide buttons.
    float below;
    // Zero picks the wide layout in AddCaptions, with an icon and the caption beside it, instead
    // of a caption below.
    int32_t width;
};

// Each row must find its button, or the whole step fails. The 136 wide captions belong to the
// bottom row of the main menu, whose buttons stand 150 apart, which leaves 14 between neighbours.
const ButtonCaption kCaptions[] = {
    {"Main Screen", "Play Button", kPlayKey, 84.0f, 180},
    {"Main Screen", "Shop Button", kShopKey, 70.0f, 180},
    {"Main Screen", "Upgrade Link", kUpgradeKey, 70.0f, 180},
    {"Main Screen", "Music Toggle", kMusicKey, 62.0f, 136},
    {"Main Screen", "Sound Toggle", kSoundKey, 62.0f, 136},
    {"Main Screen", "Store Page Button", kRateKey, 62.0f, 136},
    {"Main Screen", "Web Page Button", kNewsKey, 62.0f, 136},
    {"Main Screen", "More Games Button", kMoreGamesKey, 62.0f, 136},
    {"Main Screen", "Achievements Button", kGoalsKey, 62.0f, 136},
    {"Main Screen", "Leaderboard Button", kScoresKey, 62.0f, 136},
    {"Menu Toggles", "First Toggle", kCollectionKey, 70.0f, 180},
    {"Menu Toggles", "Second Toggle", kThemesKey, 70.0f, 180},
    {"Run Summary Screen", "Shop Button", kShopKey, 62.0f, 160},
    {"Run Summary Screen", "Rate Button", kRateKey, 62.0f, 160},
    {"Run Summary Screen", "Menu Button", kMenuKey, 62.0f, 160},
    {"Run Summary Screen", "Play Again Button", kRestartKey, 62.0f, 160},
    {"Result Screen", "Continue Button", kContinueKey, 62.0f, 200},
    {"After Run Buttons", "Menu Button", kMenuKey, 62.0f, 160},
    {"After Run Buttons", "Play Again Button", kRestartKey, 62.0f, 160},
    {"Run Menu Screen", "Resume Button", kResumeKey, 0.0f, 0},
    {"Run Menu Screen", "Play Again Button", kRestartKey, 0.0f, 0},
    {"Run Menu Screen", "Quit Button", kMenuKey, 0.0f, 0},
    {"Pause Screen", "Resume Button", kResumeKey, 0.0f, 0},
};

// The in-run menu's buttons: wide, with the icon on the left and the caption beside it.
constexpr int32_t kWideButtonWidth = 340;
// The in-run menu places its buttons 110 apart, so this height leaves 14 between them. A taller
// button needs new positions in DressResultsAndMenus.
constexpr int32_t kWideButtonHeight = 96;

bool AddCaptions(RunBuilder& b, ContentFile& level0, ContentFile& shared0)
{
    for (const ButtonCaption& c : kCaptions)
    {
        GameObject* button = FindUnder(level0, c.screen, c.button);
        // A row without its button is an error, unlike the moves further down that skip what they
        // don't find.
        if (button == nullptr)
            return false;
        if (c.width == 0)
        {
            // A wide button: a plain body of the button's colour stretched wide, its icon at the left and the
            // caption beside it.
            const std::string glyph = std::string(c.button) + " Glyph";
            // The sprite names come from the button's name: "Resume Button" asks for "Resume
            // Button Glyph" and "Resume Button Body". Renaming a button therefore changes the
            // pictures it looks for.
            const std::string bodyName = std::string(c.button) + " Body";
            // Only the stretched body is optional. The icon and the caption are required below.
            if (auto* sprite = BehaviourOn<Toolkit::UISpriteWidget>(*button))
            {
                sprite->width = kWideButtonWidth;
                sprite->height = kWideButtonHeight;
                sprite->spriteName = flowtext::Str(bodyName.c_str());
            }
            // Taken as boxes centred on their positions, the icon covers -152 to -88 and the 240
            // wide caption at 40 covers -80 to 160. Both fit in the 340 wide body, which ends at
            // -170 and 170.
            Toolkit::UISpriteWidget* icon = AddSizedSprite(b, level0, shared0, *button, "Glyph", 64, 64, glyph.c_str(),
                                                           Vector3f(-120.0f, 0.0f, 0.0f), nullptr);
            if (icon == nullptr ||
                AddCaption(b, level0, shared0, *button, c.key, Vector3f(40.0f, 0.0f, 0.0f), 240, 32) == nullptr)
                return false;
            icon->drawOrder = 5;
            // Skips the caption below the button, which this layout does not have.
            continue;
        }
        // The offset is negated because y grows upwards. For an 84 high button, the lower edge is
        // at -42, and a 39 high caption centred at -62 begins at -42.5, just under it.
        if (AddCaption(b, level0, shared0, *button, c.key, Vector3f(0.0f, -c.below, 0.0f), c.width) == nullptr)
            return false;
    }
    return true;
}

// The main menu: the title picture at the top, the coin balance and the best distance in the top left corner,
// and the buttons laid out so that no caption meets another part.
bool DressMainMenu(RunBuilder& b, ContentFile& level0, ContentFile& shared0)
{
    // The new parts are made first and the existing ones are moved afterwards. Captions added
    // earlier are children of their buttons, so they travel along when a button moves.
    GameObject* menu = FindObjectNamed(level0, "Main Screen");
    if (menu == nullptr)
        return false;
    GameObject* title = nullptr;
    if (AddSizedSprite(b, level0, shared0, *menu, "Title Picture", 600, 125, kInterfaceTitleSprite,
                       Vector3f(-20.0f, 255.0f, 0.0f), &title) == nullptr)
        return false;

    // Coins: the coin's picture and the balance following the store.
    GameObject* coins = AddPart(b, level0, *menu, "Balance", Vector3f(-580.0f, 310.0f, 0.0f));
    if (coins == nullptr || AddSizedSprite(b, level0, shared0, *coins, "Coin", 44, 44, "Coin",
                                           Vector3f(0.0f, 0.0f, 0.0f), nullptr) == nullptr)
        return false;
    // The coin is 44 wide around its parent's origin, so its right edge is at 22 and the balance
    // starts 12 further on, at 34.
    GameObject* balanceObject = b.NewChild("Coins", *coins, Vector3f(34.0f, 0.0f, 0.0f));
    auto* balanceLabel = balanceObject != nullptr
                             ? b.AddBehaviour<Toolkit::UITextWidget>(*balanceObject, "UITextWidget", shared0, "Toolkit")
                             : nullptr;
    auto* counter = balanceObject != nullptr
                        ? b.AddBehaviour<CurrencyCounter>(*balanceObject, "CurrencyCounter", shared0)
                        : nullptr;
    // All the components have to exist before Finish writes the object. A null balanceObject is
    // caught here too, since it leaves the label null and the test stops there.
    if (balanceLabel == nullptr || counter == nullptr || b.AddSource(*balanceObject) == nullptr)
        return false;
    // Anchored at its left end, so a longer number grows to the right and not back over the coin.
    balanceLabel->pivotPoint = Toolkit::PivotPoint::MiddleLeft;
    balanceLabel->width = 200;
    balanceLabel->height = 44;
    balanceLabel->engineFontSize = 32;
    balanceLabel->effect = Toolkit::TextEffect::Outline;
    balanceLabel->effectTint = ZorvaEngine::Color(0.08f, 0.12f, 0.26f, 0.9f);
    counter->label = balanceLabel;
    counter->followStore = true;
    // Matches the width set on the label above; keep the two equal.
    counter->baseLabelWidth = 200;
    counter->maxLabelWidth = 300;
    b.Finish(*balanceObject, level0);

    // The best distance: the stored best, as the slope's best marker shows it.
    GameObject* best = AddPart(b, level0, *menu, "Best", Vector3f(-600.0f, 262.0f, 0.0f));
    Toolkit::UITextWidget* bestCaption =
        best != nullptr ? AddCaption(b, level0, shared0, *best, kBestKey, Vector3f(0.0f, 0.0f, 0.0f), 120) : nullptr;
    // Covers a missing parent as well, because the caption is null when the parent is. That is
    // what allows *best to be used below.
    if (bestCaption == nullptr)
        return false;
    bestCaption->pivotPoint = Toolkit::PivotPoint::MiddleLeft;
    GameObject* bestValue = b.NewChild("Best Distance", *best, Vector3f(100.0f, 0.0f, 0.0f));
    auto* bestLabel = bestValue != nullptr
                          ? b.AddBehaviour<Toolkit::UITextWidget>(*bestValue, "UITextWidget", shared0, "Toolkit")
                          : nullptr;
    // The label and the marker sit on the same object, but the marker is told which label to write
    // through its field, set below.
    auto* marker =
        bestValue != nullptr ? b.AddBehaviour<DistanceMarker>(*bestValue, "DistanceMarker", shared0) : nullptr;
    if (bestLabel == nullptr || marker == nullptr)
        return false;
    bestLabel->pivotPoint = Toolkit::PivotPoint::MiddleLeft;
    bestLabel->width = 200;
    bestLabel->height = 40;
    bestLabel->engineFontSize = kCaptionSize;
    bestLabel->effect = Toolkit::TextEffect::Outline;
    bestLabel->effectTint = ZorvaEngine::Color(0.08f, 0.12f, 0.26f, 0.9f);
    marker->label = bestLabel;
    marker->showBest = true;
    b.Finish(*bestValue, level0);

    // The layout: the language choice in the top right corner, the play and shop buttons low on each side,
    // the sub-screens' toggles between them and the row of settings and links along the bottom.
    MoveTo(FindUnder(level0, "Main Screen", "Languages"), 505.0f, 305.0f);
    const char* const languages[] = {"English Button", "French Button", "Arabic Button"};
    // A missing language button is skipped here, but AddLanguageNames runs later and fails without
    // it.
    for (int i = 0; i < 3; ++i)
        if (GameObject* language = FindUnder(level0, "Main Screen", languages[i]))
        {
            // Gives x of -85, 0 and 85. At 78 wide, neighbours are 7 apart, and with the group at
            // 505 the last one ends at 505 + 85 + 39 = 629, still inside the half width of 639.
            MoveTo(language, -85.0f + 85.0f * i, 0.0f);
            if (auto* sprite = BehaviourOn<Toolkit::UISpriteWidget>(*language))
            {
                sprite->width = 78;
                sprite->height = 56;
            }
        }
    GameObject* play = FindUnder(level0, "Main Screen", "Play Button");
    MoveTo(play, 470.0f, -100.0f);
    // The size changes only when the button carries a sprite widget. The inner test keeps a null
    // button from being dereferenced.
    if (auto* sprite = play != nullptr ? BehaviourOn<Toolkit::UISpriteWidget>(*play) : nullptr)
        sprite->width = sprite->height = 136;
    MoveTo(FindUnder(level0, "Main Screen", "Shop Button"), -470.0f, -110.0f);
    MoveTo(FindUnder(level0, "Main Screen", "Upgrade Link"), -470.0f, 60.0f);
    // Searched in the whole level and not under the main screen, unlike the lines around it.
    MoveTo(FindObjectNamed(level0, "Menu Toggles"), 0.0f, -110.0f);
    MoveTo(FindUnder(level0, "Main Screen", "Buttons"), 0.0f, -262.0f);
    const char* const row[] = {"Music Toggle",      "Sound Toggle",        "Store Page Button", "Web Page Button",
                               "More Games Button", "Achievements Button", "Leaderboard Button"};
    // Seven places 150 apart run from -450 to 450, centred on the parent. The count is written
    // out, so adding a name to the row needs a new limit and a new starting x.
    for (int i = 0; i < 7; ++i)
        if (GameObject* button = FindUnder(level0, "Main Screen", row[i]))
        {
            MoveTo(button, -450.0f + 150.0f * i, 0.0f);
            if (auto* sprite = BehaviourOn<Toolkit::UISpriteWidget>(*button))
                sprite->width = sprite->height = 84;
        }
    return true;
}

// The music and sound toggles' on and off looks: the icon, and the icon struck through.
bool AddToggleLooks(RunBuilder& b, ContentFile& level0, ContentFile& shared0)
{
    // The second word starts the sprite's name, so the four icons are "Music On Icon", "Music Off
    // Icon", "Sound On Icon" and "Sound Off Icon".
    const std::pair<const char*, const char*> toggles[] = {{"Music Toggle", "Music"}, {"Sound Toggle", "Sound"}};
    for (const auto& [toggle, kind] : toggles)
        for (const char* look : {"On", "Off"})
        {
            // The icon becomes a child of the toggle's On or Off part and so shows and hides with
            // it.
            GameObject* part = FindUnder(level0, toggle, look);
            const std::string sprite = std::string(kind) + " " + look + " Icon";
            Toolkit::UISpriteWidget* icon = part != nullptr
                                                ? AddSizedSprite(b, level0, shared0, *part, "Icon", 56, 56,
                                                                 sprite.c_str(), Vector3f(0.0f, 0.0f, 0.0f), nullptr)
                                                : nullptr;
            if (icon == nullptr)
                return false;
            icon->drawOrder = 5;
        }
    return true;
}

// Each language button shows the language's name in that language (Arabic's shaped in its presentation
// forms, as the string tables give it when Arabic is the language shown).
bool AddLanguageNames(RunBuilder& b, ContentFile& level0, ContentFile& shared0)
{
    // Set as fixed text and not through a string-table key, so a button reads the same whichever
    // language is chosen.
    const std::pair<const char*, const char*> names[] = {
        {"English Button", "EN"}, {"French Button", "FR"}, {"Arabic Button", "AR"}};
    for (const auto& [button, name] : names)
    {
        GameObject* object = FindUnder(level0, "Main Screen", button);
        // A missing button gives a null child and then a null label, so the single check below
        // covers all three.
        GameObject* child = object != nullptr ? b.NewChild("Name", *object) : nullptr;
        auto* label = child != nullptr
                          ? b.AddBehaviour<Toolkit::UITextWidget>(*child, "UITextWidget", shared0, "Toolkit")
                          : nullptr;
        if (label == nullptr)
            return false;
        label->text = flowtext::Str(name);
        // Kept inside the 78 by 56 size that DressMainMenu gives the language buttons.
        label->width = 70;
        label->height = 40;
        label->engineFontSize = 28;
        label->effect = Toolkit::TextEffect::Outline;
        label->effectTint = ZorvaEngine::Color(0.08f, 0.12f, 0.26f, 0.9f);
        label->drawOrder = 5;
        b.Finish(*child, level0);
    }
    return true;
}
// Screens that say what they are in a title at their top (the leaderboard names its board itself); those the
// front end reaches from the main menu also have a back button in their top left corner.
struct ScreenTitle
{
    const char* screen;
    const char* key; // null: no title of its own
    // Set for screens that need a button of their own for leaving; the others get only the title.
    bool backButton;
};

// Each screen listed must exist, even one without a title. The leaderboard's null key leaves out
// the label and still adds the back button.
const ScreenTitle kTitles[] = {
    {"Content Screen", kCollectionKey, true},   {"Theme Screen", kThemesKey, true},
    {"Collection Screen", kDailyGiftKey, true}, {"Leaderboard Screen", nullptr, true},
    {"Goal Screen", kGoalsKey, false},          {"Run Summary Screen", kResultsKey, false},
    {"Result Screen", kNewBestKey, false},
};

bool AddTitles(RunBuilder& b, ContentFile& level0, ContentFile& shared0)
{
    for (const ScreenTitle& t : kTitles)
    {
        GameObject* screen = FindObjectNamed(level0, t.screen);
        if (screen == nullptr)
            return false;
        // A null key skips the call altogether. The title is 700 wide around the centre, so it
        // ends at -350 and stays clear of the back button at -570.
        if (t.key != nullptr && AddCaption(b, level0, shared0, *screen, t.key, Vector3f(0.0f, 290.0f, 0.0f), 700,
                                           kTitleSize, "Screen Title") == nullptr)
            return false;
        if (t.backButton && AddButton<BackButton>(b, level0, shared0, *screen, "Back Button", "BackButton",
                                                  Vector3f(-570.0f, 290.0f, 0.0f)) == nullptr)
            return false;
    }
    return true;
}

// The run summary's values with what they are, and the in-run menu's and the pause screen's card: a dark title
// on the light card, the buttons in the order resume, restart, menu.
bool DressResultsAndMenus(RunBuilder& b, ContentFile& level0, ContentFile& shared0)
{
    const std::pair<const char*, const char*> summaryLabels[] = {
        {"Score", kScoreKey}, {"Run Coins", kRunCoinsKey}, {"Coin Total", kTotalKey}};
    // The caption is a child of the value it names, so the move at the end of the loop carries
    // both.
    for (const auto& [value, key] : summaryLabels)
    {
        GameObject* object = FindUnder(level0, "Run Summary Screen", value);
        if (object == nullptr)
            return false;
        Toolkit::UITextWidget* caption =
            AddCaption(b, level0, shared0, *object, key, Vector3f(-30.0f, 0.0f, 0.0f), 300, kCaptionSize, "Label");
        if (caption == nullptr)
            return false;
        // The caption ends at -30 and the value starts at 0, so the two line up on either side of
        // a 30 unit gap, however long the words are in each language.
        caption->pivotPoint = Toolkit::PivotPoint::MiddleRight;
        if (auto* text = BehaviourOn<Toolkit::UITextWidget>(*object))
        {
            text->pivotPoint = Toolkit::PivotPoint::MiddleLeft;
            text->engineFontSize = 32;
            text->effect = Toolkit::TextEffect::Outline;
            text->effectTint = ZorvaEngine::Color(0.08f, 0.12f, 0.26f, 0.9f);
        }
        // x is replaced, but y is raised by 60 from where the earlier step put it, which keeps the
        // rows' spacing. A second run on the same objects would raise them again.
        MoveTo(object, 20.0f, object->GetTransformPtr()->GetLocalPosition().y + 60.0f);
    }
    // The run's figures, the new best and the goals stand on a dark card, readable over whatever the run left
    // behind them (pale snow, icicles, the avalanche's cloud).
    const struct
    {
        const char* screen;
        Vector3f centre;
        int32_t width, height;
    } cards[] = {{"Run Summary Screen", Vector3f(-40.0f, 80.0f, 0.0f), 640, 250},
                 {"Result Screen", Vector3f(20.0f, 0.0f, 0.0f), 560, 170},
                 {"Goal Screen", Vector3f(0.0f, 92.0f, 0.0f), 720, 200}};
    // The cards are made after the figures, so the order of creation would not put them behind;
    // the draw order of -1 does that.
    for (const auto& c : cards)
    {
        GameObject* screen = FindObjectNamed(level0, c.screen);
        Toolkit::UISpriteWidget* card = screen != nullptr
                                            ? AddSizedSprite(b, level0, shared0, *screen, "Figures Card", c.width,
                                                             c.height, "Figures Card", c.centre, nullptr)
                                            : nullptr;
        if (card == nullptr)
            return false;
        // The alpha of 0.62 lets some of the scene show through.
        card->widgetColor = ZorvaEngine::Color(0.1f, 0.16f, 0.34f, 0.62f);
        card->drawOrder = -1;
    }
    // Both menus must have an object named "Title" with a text widget on it, or the step fails.
    for (const char* menu : {"Run Menu Screen", "Pause Screen"})
    {
        GameObject* title = FindUnder(level0, menu, "Title");
        auto* text = title != nullptr ? BehaviourOn<Toolkit::UITextWidget>(*title) : nullptr;
        if (text == nullptr)
            return false;
        text->widgetColor = ZorvaEngine::Color(0.12f, 0.18f, 0.36f, 1.0f);
        text->engineFontSize = kTitleSize;
        MoveTo(title, 0.0f, 150.0f);
    }
    // Steps of 110 down from 50. MoveTo would pass over a missing button, but AddCaptions has
    // already required all three of these.
    MoveTo(FindUnder(level0, "Run Menu Screen", "Resume Button"), 0.0f, 50.0f);
    MoveTo(FindUnder(level0, "Run Menu Screen", "Play Again Button"), 0.0f, -60.0f);
    MoveTo(FindUnder(level0, "Run Menu Screen", "Quit Button"), 0.0f, -170.0f);
    return true;
}

// The goals' looks: a finished goal's tick and a new goal's badge beside its words, each slot of the rank bar a
// star (pale while empty, gold once a goal fills it), and the buttons after a run high enough for their captions.
bool DressGoals(RunBuilder& b, ContentFile& level0, ContentFile& shared0)
{
    // The row and the slot are prefabs in the shared assets file, so they are looked up there,
    // while the screen's groups further down come from level 0.
    GameObject* marker = FindUnder(shared0, goalscreencontent::kRowPrefabName, "Complete Marker");
    GameObject* badge = FindUnder(shared0, goalscreencontent::kRowPrefabName, "New Badge");
    GameObject* filled = FindUnder(shared0, goalscreencontent::kSlotPrefabName, "Filled");
    GameObject* empty = FindUnder(shared0, goalscreencontent::kSlotPrefabName, "Empty");
    if (marker == nullptr || badge == nullptr || filled == nullptr || empty == nullptr)
        return false;
    MoveTo(marker, -262.0f, 0.0f);
    MoveTo(badge, 296.0f, 12.0f);
    // The shared file is passed twice, as the place for the new objects and as the place for their
    // assets, because a child of a prefab belongs in the prefab's file.
    Toolkit::UISpriteWidget* tick = AddSquareSprite(b, shared0, shared0, *marker, "Goal Tick", 40,
                                                    Vector3f(0.0f, 0.0f, 0.0f), nullptr, "Goal Tick");
    Toolkit::UISpriteWidget* dot = AddSquareSprite(b, shared0, shared0, *badge, "New Goal Badge", 20,
                                                   Vector3f(0.0f, 0.0f, 0.0f), nullptr, "New Goal Badge");
    Toolkit::UISpriteWidget* gold = AddSquareSprite(b, shared0, shared0, *filled, "Star", 36,
                                                    Vector3f(0.0f, 0.0f, 0.0f), nullptr, "Goal Star Marker");
    Toolkit::UISpriteWidget* pale = AddSquareSprite(b, shared0, shared0, *empty, "Star", 36, Vector3f(0.0f, 0.0f, 0.0f),
                                                    nullptr, "Goal Star Marker");
    if (tick == nullptr || dot == nullptr || gold == nullptr || pale == nullptr)
        return false;
    // The filled and the empty star use the same picture. Only this tint, with an alpha of 0.55,
    // makes the empty one pale.
    pale->widgetColor = ZorvaEngine::Color(0.75f, 0.8f, 0.92f, 0.55f);
    // The three groups get the same position. A group that is not found is skipped.
    for (const char* group : {"After Run Buttons", "Title Buttons", "Other Buttons"})
        MoveTo(FindUnder(level0, goalscreencontent::kScreenName, group), 0.0f, -236.0f);
    // The rank-up card's reward, caption and counting coins stand above the rank bar.
    MoveTo(FindUnder(level0, goalscreencontent::kScreenName, "Rank Up Popup"), 0.0f, 60.0f);
    return true;
}

// The record screen's name: a framed field over the record's name that opens the name entry when tapped, and
// a line under the card that says so.
bool AddNameField(RunBuilder& b, ContentFile& level0, ContentFile& shared0)
{
    // From here each step runs only if the one before it gave something, so a null at any stage
    // ends up as a null frame, and one check is enough. The name entry has to be on the screen
    // already, since the field only opens it.
    GameObject* screen = FindObjectNamed(level0, "Result Screen");
    auto* entry = screen != nullptr ? BehaviourOn<NameEntryKeyboard>(*screen) : nullptr;
    // The point (40, 30) is also where the record screen's entry panels put the name label. That
    // label is 300 wide and fits in the 320 wide frame; if one moves, the other has to follow.
    GameObject* field = entry != nullptr ? b.NewChild("Name Field", *screen, Vector3f(40.0f, 30.0f, 0.0f)) : nullptr;
    // The field's frame is the widget its press tints.
    auto* button = field != nullptr
                       ? b.AddBehaviour<Toolkit::UIClickButton>(*field, "UIClickButton", shared0, "Toolkit")
                       : nullptr;
    // The box that takes the tap has the same size as the frame set below, 320 by 56. Change them
    // together.
    auto* frame = button != nullptr && b.AddButtonBox(*field, Vector3f(320.0f, 56.0f, 0.0f)) != nullptr
                      ? b.AddBehaviour<Toolkit::UISpriteWidget>(*field, "UISpriteWidget", shared0, "Toolkit")
                      : nullptr;
    if (frame == nullptr)
        return false;
    b.Finish(*field, level0);
    // A tap calls the method named "Open" on the name entry. The name is a string, so a renamed
    // method is not noticed by the compiler.
    Toolkit::UICallback::AddCopy(button->GetClickCallbacks(),
                                 Toolkit::UICallback::Create(entry, flowtext::Str("Open")));
    frame->width = 320;
    frame->height = 56;
    frame->spriteName = flowtext::Str("Name Field Frame");
    // Nine-slice drawing keeps the frame's corners at their own size while the middle is stretched
    // to the width.
    frame->mode = Toolkit::SpriteMode::NineSlice;
    // The "Result Screen" card is 170 high around y = 0 and ends at -85. The hint, 39 high at
    // -118, begins at -98.5 and so stays below it.
    return AddCaption(b, level0, shared0, *screen, kNameHintKey, Vector3f(20.0f, -118.0f, 0.0f), 560) != nullptr;
}

// The pause screen over the main menu: one way on, back to the menu.
bool AddPauseScreenButton(RunBuilder& b, ContentFile& level0, ContentFile& shared0)
{
    // A back button under the name "Resume Button", which is the name that the caption table looks
    // for on this screen. Without this object AddCaptions would fail.
    GameObject* screen = FindObjectNamed(level0, "Pause Screen");
    return screen != nullptr && AddButton<BackButton>(b, level0, shared0, *screen, "Resume Button", "BackButton",
                                                      Vector3f(0.0f, 40.0f, 0.0f)) != nullptr;
}

// The run's screen: its banner's object stands at the top edge, so its parts are placed from there. The pause
// button in the top right corner, the coins' count (with the coin's picture) at the left.
bool DressRunScreen(RunBuilder& b, ContentFile& level0, ContentFile& shared0)
{
    // The pause button and the coins are required, as they are used by reference below. The hazard
    // warning, the coin label and the distance are adjusted only if found.
    GameObject* pause = FindUnder(level0, "HUD Screen", "Pause Button");
    GameObject* coins = FindUnder(level0, "HUD Screen", "Run Coins");
    if (pause == nullptr || coins == nullptr)
        return false;
    MoveTo(pause, 570.0f, -10.0f);
    if (auto* sprite = BehaviourOn<Toolkit::UISpriteWidget>(*pause))
        sprite->width = sprite->height = 84;
    MoveTo(coins, -540.0f, -10.0f);
    MoveTo(FindUnder(level0, "HUD Screen", "Hazard Warning"), -330.0f, -130.0f);
    // The ancestor's name matters, because the main menu's balance has a label named "Coins" too.
    if (GameObject* label = FindUnder(level0, "Run Coins", "Coins"))
    {
        // The coin added at the end is 40 wide around the same origin, so its edge is at 20 and
        // the number starts 10 beyond it.
        MoveTo(label, 30.0f, 0.0f);
        if (auto* text = BehaviourOn<Toolkit::UITextWidget>(*label))
        {
            text->pivotPoint = Toolkit::PivotPoint::MiddleLeft;
            text->engineFontSize = 32;
            text->effect = Toolkit::TextEffect::Outline;
            text->effectTint = ZorvaEngine::Color(0.08f, 0.12f, 0.26f, 0.9f);
        }
    }
    if (GameObject* distance = FindUnder(level0, "HUD Screen", "Distance"))
    {
        MoveTo(distance, 380.0f, -10.0f);
        if (auto* text = BehaviourOn<Toolkit::UITextWidget>(*distance))
        {
            text->engineFontSize = 32;
            text->effect = Toolkit::TextEffect::Outline;
            text->effectTint = ZorvaEngine::Color(0.08f, 0.12f, 0.26f, 0.9f);
        }
    }
    return AddSizedSprite(b, level0, shared0, *coins, "Coin", 40, 40, "Coin", Vector3f(0.0f, 0.0f, 0.0f), nullptr) !=
           nullptr;
}
// One object for the whole program, created on first use. It is handed to RunContentStep and read
// by the two getters below, and nothing else in this file touches it, so the lists are worth
// reading only after the step has run.
StepClasses& Classes()
{
    static StepClasses classes;
    return classes;
}

bool LabelScreens(RunBuilder& b, ContentFile& level0, ContentFile& shared0)
{
    // The chain stops at the first false, and what was added before it stays in the files. The
    // pause screen's button must come before the captions, which look it up. The other captions
    // hang from buttons that later calls move, and they keep their place under them.
    return AppendStringTableTexts(shared0, kEnglish, kFrench, kArabic) && AddPauseScreenButton(b, level0, shared0) &&
           AddCaptions(b, level0, shared0) && AddTitles(b, level0, shared0) &&
           DressResultsAndMenus(b, level0, shared0) && DressMainMenu(b, level0, shared0) &&
           AddToggleLooks(b, level0, shared0) && AddLanguageNames(b, level0, shared0) &&
           DressRunScreen(b, level0, shared0) && DressGoals(b, level0, shared0) && AddNameField(b, level0, shared0);
}
} // namespace

const std::vector<int>& GetScreenLabelObjectClasses()
{
    // A reference to the shared list and not a copy, so a caller that holds it sees what a later
    // run of the step changes.
    return Classes().objects;
}

const std::vector<int>& GetScreenLabelAssetClasses()
{
    return Classes().assets;
}

bool AddScreenLabelContent(ContentSession& session, ContentScripts& scripts, ContentFile& level0, ContentFile& shared0)
{
    // The lambda captures the two files by reference, so it must not be kept after this call
    // returns. The builder it works with comes from RunContentStep, not from here.
    return RunContentStep(session, scripts, level0, shared0, Classes(),
                          [&](RunBuilder& b) { return LabelScreens(b, level0, shared0); });
}
