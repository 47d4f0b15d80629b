/*
 * Puts the game's texts and its flow object into the build. AddFlowContent turns the three text
 * lists into string table assets, lists them with the main data's resource manager, and assembles
 * one scene object that carries the language, asset and rank behaviours. AddLanguageFiles writes
 * the English and French lists again as plain text assets under other resource names.
 * AppendStringTableTexts later extends the finished tables, which it finds by language name, so it
 * has to run after AddFlowContent. The functions that list resources fail when the main data holds
 * no resource manager.
 */
#include "Tools/ContentBuilder/FlowContent.h"

#include "Game/Flow/FlowText.h"
#include "Game/Flow/GameConstants.h"
#include "Game/Flow/RankTracker.h"
#include "Game/Flow/StringTable.h"
#include "Game/UI/Screens/PrizeReveal.h"
#include "Game/UI/Toolkit/Layout/LayoutLiterals.h"
#include "Game/UI/Widgets/SmallWidgets.h"
#include "Platform/ScriptHost/ScriptHostHeap.h"
#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Scene/Transform.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/TextAsset.h"
#include "Runtime/Serialize/ResourceManager.h"
#include "Tools/ContentBuilder/ContentAssembly.h"
#include "Tools/ContentBuilder/ContentFile.h"
#include "Tools/ContentBuilder/ContentScripts.h"
#include "Tools/ContentBuilder/ContentSession.h"
#include "Tools/ContentBuilder/WidgetContent.h"

#include <cctype>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace
{
using TextList = std::vector<std::pair<const char*, const char*>>;

// The shipped languages: the default one, French and Arabic (the shaped language), with the texts the game
// flow and the front end show so far.
const TextList kEnglishTexts = {
    {GameConstants::kVersionNoticeTitleKey, "New in this version"},
    {GameConstants::kVersionNoticeMessageKey, "New slopes, new gear and a few fixes. Have fun!"},
    {GameConstants::kVersionNoticeButtonKey, "OK"},
    {"RANK_1", "Beginner"},
    {"RANK_2", "Snow Bunny"},
    {"RANK_3", "Slope Rider"},
    {"RANK_4", "Powder Hound"},
    {"RANK_5", "Avalanche"},
    {GameConstants::kDistanceMarkerTextKey, "{0} m"},
    {GameConstants::kDefaultNameKey, "Player"},
    {DistanceLabel::kDistanceFormatKey, "{0} m"},
    {PrizeReveal::kUnlockedAmountKey, "Unlocked!"},
    {"CURRENCY_COIN", "Coin"},
    {"CURRENCY_GEM", "Gem"},
    {"CURRENCY_GEM_PLURAL", "Gems"},
    {"CURRENCY_COIN_PLURAL", "Coins"},
    {"CURRENCY_STAR", "Star"},
    {"CURRENCY_STAR_PLURAL", "Stars"},
    {GameConstants::kNamePlaceholderKey, "Your name"},
    {"TIP_JUMP", "Hold the screen to jump further"},
    {"TIP_COINS", "Coins buy new gear"},
    {"TIP_COINS_MORE", "Collect chains of coins for a bonus"},
    {"HINT_FREEZE", "Tap quickly to break the ice"},
    {"HINT_FLIPS", "Flip in the air and land on your skis"},
    {"HINT_BELLY_SLIDE", "Hold the screen to get back on your skis"},
    {GameConstants::kCollectionTitleKey, "Today's gift: "},
    {GameConstants::kDayTileLabelKey, "Day {0}"},
    {GameConstants::kDailyCoinsNameKey, "Coins"},
    {GameConstants::kRateTitleKey, "Enjoying Tumblecrest?"},
    {GameConstants::kRateMessageKey, "Would you rate it in the store? It helps a lot."},
    {GameConstants::kRateCaptionKey, "Rate now"},
    {GameConstants::kRateDeclineCaptionKey, "No, thanks"},
    {GameConstants::kQuitTitleKey, "Leave the slope?"},
    {GameConstants::kQuitMessageKey, "Do you want to quit the game?"},
    {GameConstants::kQuitCaptionKey, "Quit"},
    {GameConstants::kCancelCaptionKey, "Cancel"},
    {"MENU_TITLE", "Tumblecrest"},
    {"TUTORIAL_PAGE_1", "Tap and hold to jump"},
    {"TUTORIAL_PAGE_2", "Collect coins on the way down"},
    {"TUTORIAL_PAGE_3", "Stay ahead of the avalanche!"},
    {kLanguageNameKey, "English"},
};
// Holds the same keys as the English list. Nothing here compares the lists, so a key added to one
// has to be added to all three by hand. A placeholder such as {0} must survive translation, since
// the value is filled in there.
const TextList kFrenchTexts = {
    {GameConstants::kVersionNoticeTitleKey, "Nouveau dans cette version"},
    {GameConstants::kVersionNoticeMessageKey, "De nouvelles pistes, du nouvel équipement et quelques corrections."},
    {GameConstants::kVersionNoticeButtonKey, "OK"},
    {"RANK_1", "Débutant"},
    {"RANK_2", "Lapin des neiges"},
    {"RANK_3", "Glisseur"},
    {"RANK_4", "Chasseur de poudreuse"},
    {"RANK_5", "Avalanche"},
    {GameConstants::kDistanceMarkerTextKey, "{0} m"},
    {GameConstants::kDefaultNameKey, "Joueur"},
    {DistanceLabel::kDistanceFormatKey, "{0} m"},
    {PrizeReveal::kUnlockedAmountKey, "Débloqué !"},
    {"CURRENCY_COIN", "Pièce"},
    {"CURRENCY_GEM", "Gemme"},
    {"CURRENCY_GEM_PLURAL", "Gemmes"},
    {"CURRENCY_COIN_PLURAL", "Pièces"},
    {"CURRENCY_STAR", "Étoile"},
    {"CURRENCY_STAR_PLURAL", "Étoiles"},
    {GameConstants::kNamePlaceholderKey, "Ton nom"},
    {"TIP_JUMP", "Maintiens l'écran pour sauter plus loin"},
    {"TIP_COINS", "Les pièces achètent du nouvel équipement"},
    {"TIP_COINS_MORE", "Ramasse des chaînes de pièces pour un bonus"},
    {"HINT_FREEZE", "Tape vite pour briser la glace"},
    {"HINT_FLIPS", "Fais des saltos et retombe sur tes skis"},
    {"HINT_BELLY_SLIDE", "Maintiens l'écran pour te remettre sur tes skis"},
    {GameConstants::kCollectionTitleKey, "Cadeau du jour : "},
    {GameConstants::kDayTileLabelKey, "Jour {0}"},
    {GameConstants::kDailyCoinsNameKey, "Pièces"},
    {GameConstants::kRateTitleKey, "Tumblecrest te plaît ?"},
    {GameConstants::kRateMessageKey, "Veux-tu le noter dans la boutique ? Cela nous aide beaucoup."},
    {GameConstants::kRateCaptionKey, "Noter"},
    {GameConstants::kRateDeclineCaptionKey, "Non merci"},
    {GameConstants::kQuitTitleKey, "Quitter la piste ?"},
    {GameConstants::kQuitMessageKey, "Veux-tu quitter le jeu ?"},
    {GameConstants::kQuitCaptionKey, "Quitter"},
    {GameConstants::kCancelCaptionKey, "Annuler"},
    {"MENU_TITLE", "Tumblecrest"},
    {"TUTORIAL_PAGE_1", "Touche et maintiens pour sauter"},
    {"TUTORIAL_PAGE_2", "Ramasse des pièces en descendant"},
    {"TUTORIAL_PAGE_3", "Garde ton avance sur l'avalanche !"},
    {kLanguageNameKey, "Français"},
};
// Used for a string table only; AddLanguageFiles writes no language file from this list.
const TextList kArabicTexts = {
    {GameConstants::kVersionNoticeTitleKey, "جديد في هذا الإصدار"},
    {GameConstants::kVersionNoticeMessageKey, "منحدرات جديدة ومعدات جديدة وبعض الإصلاحات. استمتع!"},
    {GameConstants::kVersionNoticeButtonKey, "حسنًا"},
    {"RANK_1", "مبتدئ"},
    {"RANK_2", "أرنب الثلج"},
    {"RANK_3", "متزلج المنحدرات"},
    {"RANK_4", "صائد الثلج"},
    {"RANK_5", "انهيار ثلجي"},
    {GameConstants::kDistanceMarkerTextKey, "{0} م"},
    {GameConstants::kDefaultNameKey, "لاعب"},
    {DistanceLabel::kDistanceFormatKey, "{0} م"},
    {PrizeReveal::kUnlockedAmountKey, "تم الفتح!"},
    {"CURRENCY_COIN", "عملة"},
    {"CURRENCY_GEM", "جوهرة"},
    {"CURRENCY_GEM_PLURAL", "جواهر"},
    {"CURRENCY_COIN_PLURAL", "عملات"},
    {"CURRENCY_STAR", "نجمة"},
    {"CURRENCY_STAR_PLURAL", "نجوم"},
    {GameConstants::kNamePlaceholderKey, "اسمك"},
    {"TIP_JUMP", "اضغط على الشاشة لتقفز أبعد"},
    {"TIP_COINS", "العملات تشتري معدات جديدة"},
    {"TIP_COINS_MORE", "اجمع سلاسل العملات لتحصل على مكافأة"},
    {"HINT_FREEZE", "انقر بسرعة لتكسر الجليد"},
    {"HINT_FLIPS", "اقلب في الهواء وانزل على زلاجتيك"},
    {"HINT_BELLY_SLIDE", "اضغط على الشاشة لتعود إلى زلاجتيك"},
    {GameConstants::kCollectionTitleKey, "هدية اليوم: "},
    {GameConstants::kDayTileLabelKey, "اليوم {0}"},
    {GameConstants::kDailyCoinsNameKey, "عملات"},
    {GameConstants::kRateTitleKey, "هل تستمتع بـ Tumblecrest؟"},
    {GameConstants::kRateMessageKey, "هل تقيّمها في المتجر؟ هذا يساعدنا كثيرًا."},
    {GameConstants::kRateCaptionKey, "قيّم الآن"},
    {GameConstants::kRateDeclineCaptionKey, "لا، شكرًا"},
    {GameConstants::kQuitTitleKey, "مغادرة المنحدر؟"},
    {GameConstants::kQuitMessageKey, "هل تريد الخروج من اللعبة؟"},
    {GameConstants::kQuitCaptionKey, "خروج"},
    {GameConstants::kCancelCaptionKey, "إلغاء"},
    {"MENU_TITLE", "Tumblecrest"},
    {"TUTORIAL_PAGE_1", "اضغط مطولًا لتقفز"},
    {"TUTORIAL_PAGE_2", "اجمع العملات في طريقك للأسفل"},
    {"TUTORIAL_PAGE_3", "ابقَ متقدمًا على الانهيار الثلجي!"},
    {kLanguageNameKey, "العربية"},
};

// Goals to collect for each rank step; the last step is never passed.
constexpr int32_t kRankSteps[] = {3, 5, 8, 12, 16};
// The coins each rank brings (their displays and the rank badge's come with the goal screen's content).
struct RewardDescription
{
    // Copied unchanged into the reward record. The table starts at 2, so rank 1 brings no coins.
    int32_t rank;
    int32_t amount;
};
// One record each, independent of the number of rank steps: rank 3 brings 250 coins, and rank 5
// has no entry and so gets no record.
const RewardDescription kRankRewards[] = {{2, 100}, {3, 250}, {4, 500}};

// Lowers byte by byte, which suits the plain ASCII names used for resource paths; it is not meant
// for translated text.
std::string Lowered(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Finds the manager that an earlier step put into the main data and returns the first match, or
// null. It never creates one. The class ID check is what makes the static cast valid.
ResourceManager* FindResourceManager(ContentFile& mainData)
{
    for (const ContentFile::Entry& entry : mainData.GetObjects())
        if (entry.object->GetClassID() == ResourceManager::kClassID)
            return static_cast<ResourceManager*>(entry.object);
    return nullptr;
}

// Writes one language as a behaviour that is attached to no game object, so it stands in the
// shared file as an asset of its own. False when the binding fails or the instance is not a
// StringTable; in both cases nothing has been added to the file or the resource list yet.
bool AddStringTable(ContentSession& session, ContentScripts& scripts, MonoScript& script, const char* language,
                    const TextList& texts, ResourceManager& resources, ContentFile& shared0)
{
    MonoBehaviour* behaviour = scripts.CreateBehaviour(session, script);
    if (behaviour == nullptr)
        return false;
    // The name is more than a label: AppendStringTableTexts finds the table again by this language
    // name.
    behaviour->SetName(language);
    auto* table = dynamic_cast<StringTable*>(behaviour->GetInstance());
    if (table == nullptr)
        return false;
    // The array is sized to the list up front and each slot is filled below, so entry i is the
    // pair at position i of the list.
    table->entries =
        scripthost::NewArrayOf<StringEntry*>(&scripthost::ClassOf<StringEntry>(), static_cast<int32_t>(texts.size()));
    for (size_t i = 0; i < texts.size(); ++i)
        (*table->entries)[static_cast<int32_t>(i)] =
            StringEntry::Create(flowtext::Str(texts[i].first), flowtext::Str(texts[i].second));
    shared0.Add(*behaviour);
    // The path is the tables' folder, a slash and the language, all lowered, so the French table's
    // path ends in "/french".
    resources.AddResource(Lowered(std::string(GameConstants::kStringTablesFolder) + "/" + language).c_str(), behaviour);
    return true;
}

// The same texts as a language file of the widget toolkit's language table: one "key = text" line each, line
// breaks written as the file's escape. The asset is named after the language and listed under that name, so
// the table finds it by the language's name.
bool AddLanguageFile(ContentSession& session, const char* language, const TextList& texts, ResourceManager& resources,
                     ContentFile& shared0)
{
    TextAsset* file = session.Create<TextAsset>();
    if (file == nullptr)
        return false;
    // The file opens with a comment line in the toolkit's own marker, naming the language; the
    // entries follow from the second line.
    std::string text = std::string(Toolkit::CommentMarkerText) + " " + language + " texts of the interface\n";
    for (const auto& [key, value] : texts)
    {
        std::string line = std::string(key) + " = " + value;
        // A raw line break would split the entry in two, so each one is replaced before the line's
        // own break is appended. The search resumes at the replaced spot, which relies on an
        // escape text that contains no raw line break; otherwise it would find the same place
        // again.
        for (size_t at = line.find('\n'); at != std::string::npos; at = line.find('\n', at))
            line.replace(at, 1, Toolkit::EscapedLineBreakText);
        text += line + "\n";
    }
    file->SetName(language);
    file->SetScriptText(core::string(text.c_str()), false);
    shared0.Add(*file);
    // Listed under the bare language name, "french" for French, without the folder that the string
    // table's path has. The two assets of one language therefore keep separate resource names.
    resources.AddResource(Lowered(language).c_str(), file);
    return true;
}

// Replaces both lists of the tracker with new arrays built from the constant tables, so the
// lengths follow the tables and need no separate count.
void FillRankTracker(RankTracker& rank)
{
    const int32_t steps = static_cast<int32_t>(sizeof(kRankSteps) / sizeof(kRankSteps[0]));
    rank.steps = scripthost::NewArrayOf<RankStep*>(&scripthost::ClassOf<RankStep>(), steps);
    for (int32_t i = 0; i < steps; ++i)
    {
        RankStep* step = RankStep::Create(kRankSteps[i]);
        // Keys count from 1 while the array counts from 0: step 0, which needs 3 goals, is named
        // by "RANK_1". Each step needs its key in all the text lists, so a sixth step would call
        // for "RANK_6" three times.
        step->nameKey = flowtext::Str("RANK_" + std::to_string(i + 1));
        (*rank.steps)[i] = step;
    }
    const int32_t rewards = static_cast<int32_t>(sizeof(kRankRewards) / sizeof(kRankRewards[0]));
    rank.rankRewards = scripthost::NewArrayOf<RankRewardRecord*>(&scripthost::ClassOf<RankRewardRecord>(), rewards);
    for (int32_t i = 0; i < rewards; ++i)
    {
        // Only the rank and the amount are set here; the other fields keep what a new record
        // starts with.
        auto* reward = scripthost::Heap::New<RankRewardRecord>(&scripthost::ClassOf<RankRewardRecord>());
        reward->rank = kRankRewards[i].rank;
        reward->amount = kRankRewards[i].amount;
        (*rank.rankRewards)[i] = reward;
    }
}
} // namespace

bool AddFlowContent(ContentSession& session, ContentScripts& scripts, ContentFile& mainData, ContentFile& level0,
                    ContentFile& shared0)
{
    // Tested together with the scripts below, before anything is added to a file, so a failure up
    // to that point leaves the files as they were.
    ResourceManager* resources = FindResourceManager(mainData);
    MonoScript* tableScript = scripts.CreateScript(session, "StringTable");
    MonoScript* languageScript = scripts.CreateScript(session, "LanguageManager");
    MonoScript* assetScript = scripts.CreateScript(session, "AssetManager");
    MonoScript* rankScript = scripts.CreateScript(session, "RankTracker");
    if (resources == nullptr || tableScript == nullptr || languageScript == nullptr || assetScript == nullptr ||
        rankScript == nullptr)
        return false;
    // The script assets go in ahead of the tables, in this fixed order. Changing it changes the
    // order of the objects in the shared file.
    for (MonoScript* script : {tableScript, languageScript, assetScript, rankScript})
        shared0.Add(*script);

    // The calls stop at the first failure, so a false result can leave the earlier languages
    // already written and listed.
    if (!AddStringTable(session, scripts, *tableScript, GameConstants::kDefaultLanguage, kEnglishTexts, *resources,
                        shared0) ||
        !AddStringTable(session, scripts, *tableScript, "French", kFrenchTexts, *resources, shared0) ||
        !AddStringTable(session, scripts, *tableScript, GameConstants::kShapedLanguage, kArabicTexts, *resources,
                        shared0))
        return false;

    // From here on the scene object is assembled by hand. Nothing reaches the level file until all
    // three behaviours are bound and the rank tracker is filled, so a failure in between leaves
    // the level untouched.
    GameObject* gameObject = session.Create<GameObject>();
    Transform* transform = session.Create<Transform>();
    if (gameObject == nullptr || transform == nullptr)
        return false;
    gameObject->SetName("Game Flow");
    transform->SetLocalPosition(Vector3f(0.0f, 0.0f, 0.0f));
    transform->SetLocalScale(Vector3f(1.0f, 1.0f, 1.0f));
    gameObject->AppendComponentNoNotify(transform);
    std::vector<MonoBehaviour*> behaviours;
    // The order decides both the order of the components on the object and the order in the file.
    // The rank script has to stay last, because the tracker is taken from the back of the list
    // afterwards.
    for (MonoScript* script : {languageScript, assetScript, rankScript})
    {
        MonoBehaviour* behaviour = scripts.CreateBehaviour(session, *script);
        if (behaviour == nullptr)
            return false;
        gameObject->AppendComponentNoNotify(behaviour);
        behaviours.push_back(behaviour);
    }
    // Also false when the last behaviour is of another class, which is how a changed order in the
    // loop above would show.
    auto* rank = dynamic_cast<RankTracker*>(behaviours.back()->GetInstance());
    if (rank == nullptr)
        return false;
    FillRankTracker(*rank);
    gameObject->Activate();
    // The object comes first, then its transform, then the behaviours in the order they were
    // attached.
    level0.Add(*gameObject);
    level0.Add(*transform);
    for (MonoBehaviour* behaviour : behaviours)
        level0.Add(*behaviour);
    return true;
}

// Adds the toolkit's files for English and French, in that order, stopping at the first failure.
// It looks the resource manager up itself, so it depends on the main data but not on
// AddFlowContent having run.
bool AddLanguageFiles(ContentSession& session, ContentFile& mainData, ContentFile& shared0)
{
    ResourceManager* resources = FindResourceManager(mainData);
    return resources != nullptr &&
           AddLanguageFile(session, GameConstants::kDefaultLanguage, kEnglishTexts, *resources, shared0) &&
           AddLanguageFile(session, "French", kFrenchTexts, *resources, shared0);
}

// Adds further texts to the tables already in the shared file. False at the first table that
// cannot be found, by which time the languages before it have already been extended.
bool AppendStringTableTexts(ContentFile& shared0, const StringTableTexts& english, const StringTableTexts& french,
                            const StringTableTexts& arabic)
{
    // These names have to match the ones AddFlowContent gave the tables, as they are the only link
    // between the two.
    const std::pair<const char*, const StringTableTexts*> tables[] = {
        {GameConstants::kDefaultLanguage, &english}, {"French", &french}, {GameConstants::kShapedLanguage, &arabic}};
    for (const auto& [language, texts] : tables)
    {
        auto* table = FindBehaviourNamed<StringTable>(shared0, language);
        if (table == nullptr)
            return false;
        // The script array has a fixed length, so the old entries are gathered here, the new ones
        // put behind them, and a longer array stored in its place: 40 entries and 5 new texts give
        // 45. A table without an array counts as empty.
        std::vector<StringEntry*> entries;
        for (int32_t i = 0; table->entries != nullptr && i < table->entries->GetLength(); ++i)
            entries.push_back((*table->entries)[i]);
        // Keys are not compared with those already there, so a repeated key becomes a second entry
        // after the first.
        for (const auto& [key, text] : *texts)
            entries.push_back(StringEntry::Create(flowtext::Str(key), flowtext::Str(text)));
        table->entries = ArrayOf<StringEntry>(entries);
    }
    return true;
}
