#pragma once
// The daily reward: once per calendar day the player can earn a reward by collecting the pieces of a daily
// gift scattered over the slope. DailyReward decides from the network clock which day of an unbroken streak it
// is, spawns that day's gift, opens the gift's pieces as matching world objects are collected, and grants
// the day's reward when every piece is open. A missed day starts the streak again. The streak lives in the
// game-state store: one integer per day taken, under the key prefix and the day's date.
//
// The daily collection of the front end is this component: today's set is the gift, each day's set is that
// day's reward, the gift hint is the collection banner. The banner and both messages are front-end behaviours,
// reached through the banner link (Game/Flow/BannerLink.h).

#include "Game/Player/GameEvent.h"
#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"

#include <cstdint>
#include <string>
#include <vector>

class ItemStandIn;

// DailyGift/Piece: one piece widget and whether it is open.
class DailyGiftPiece : public scripthost::ManagedObject
{
    ZORVA_SCRIPT_CLASS(DailyGiftPiece, scripthost::ManagedObject, "", "DailyGift/Piece")
  public:
    ZorvaEngine::GameObject* widget = nullptr;
    bool opened = false;
    static void DeclareScriptMembers(scripthost::ClassBuilder<DailyGiftPiece>& c);
};

// DailyGift: the gift on each gift prefab; its pieces are widgets whose object names are the piece names.
class DailyGift : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(DailyGift, ZorvaEngine::MonoBehaviour, "", "DailyGift")
  public:
    scripthost::ArrayOf<ZorvaEngine::GameObject*>* pieces = nullptr;
    scripthost::ArrayOf<DailyGiftPiece*>* entries = nullptr;

    void Awake();
    // Opens every closed entry whose widget has the collected piece's name, then checks for completion.
    void OpenMatching(ZorvaEngine::GameObject* piece);
    void OpenNext();
    void CheckAllOpened();
    scripthost::ArrayOf<DailyGiftPiece*>* GetEntries() { return entries; }
    int32_t CountOpened();
    // The widget objects of the entries not yet open, in order.
    static std::vector<ZorvaEngine::GameObject*> GetClosedPieceObjects(DailyGift* gift);

    static void DeclareScriptMembers(scripthost::ClassBuilder<DailyGift>& c);
};

class DailyReward : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(DailyReward, ZorvaEngine::MonoBehaviour, "", "DailyReward")
  public:
    static DailyReward* Instance;
    static std::string KeyPrefix;
    static GameEvent<> Claimed;
    static DailyReward* Live();

    // Serialized, in order.
    scripthost::ArrayOf<DailyGift*>* giftPrefabs = nullptr;
    scripthost::ArrayOf<ItemStandIn*>* rewards = nullptr;
    // The collection banner, the reward message and the notification banner that shows both.
    ZorvaEngine::MonoBehaviour* giftHint = nullptr;
    ZorvaEngine::MonoBehaviour* rewardMessage = nullptr;
    ZorvaEngine::MonoBehaviour* banner = nullptr;
    DailyGift* gift = nullptr;

    static std::string TodayKey();
    static std::string YesterdayKey();
    // The streak index of today; -1 when the day cannot be trusted.
    static int32_t GetDayIndex();
    // Null (with an error) when there are no gift prefabs or no rewards.
    DailyGift* GetGiftPrefab();
    ItemStandIn* GetReward();
    ItemStandIn* GetNextReward();
    // In ticks of 100 ns.
    static int64_t GetTimeUntilNextDay();
    static std::string GetCountdownText();
    DailyGift* GetGift() { return gift; }
    void Refresh();
    void Claim();
    void CollectPiece(ZorvaEngine::GameObject* piece);

    void Start();
    void OnDestroy();
    static void DeclareScriptMembers(scripthost::ClassBuilder<DailyReward>& c);

  private:
    ItemStandIn* RewardAt(int32_t index);
};

void DeclareDailyRewardScriptClasses(scripthost::ModuleBuilder& m);
