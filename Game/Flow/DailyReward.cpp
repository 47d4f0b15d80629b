/*
 * Gives one reward per day and counts a streak of days. The streak is stored as one key per
 * claimed date, holding that day's index, so GetDayIndex derives the current index from today's
 * and yesterday's keys. Refresh puts up a gift while today is unclaimed, and CollectPiece passes
 * collected objects to it. Once no piece is left closed, the gift calls back into Claim, which
 * grants the reward, stores today's key and removes the gift. That call back goes through Live, so
 * Start must have set Instance first.
 */
#include "Game/Flow/DailyReward.h"

#include "Game/Flow/BannerLink.h"
#include "Game/Flow/FlowText.h"
#include "Game/Flow/GameConstants.h"
#include "Game/Flow/HierarchyUtils.h"
#include "Game/Flow/SerializableClass.h"
#include "Game/Flow/StandIns/ItemStandIns.h"
#include "Game/Progress/GameStateStore.h"
#include "Game/Progress/NetworkTime.h"
#include "Platform/ScriptHost/ScriptHostHeap.h"
#include "Runtime/ScriptInterface/Debug.h"
#include "Runtime/ScriptInterface/ScriptObjectClasses.h"

#include <algorithm>
#include <cstdio>

using flowtext::IsLive;
using Tumblecrest::DateTime;

DailyReward* DailyReward::Instance = nullptr;
// Read anew for each key, so changing it switches to another set of stored days.
std::string DailyReward::KeyPrefix = GameConstants::kDailyRewardKeyPrefix;
GameEvent<> DailyReward::Claimed;

namespace
{
// The fixed date format of the day keys: "yyyy-MM-dd".
std::string DateText(DateTime date)
{
    char text[16];
    std::snprintf(text, sizeof(text), "%04d-%02d-%02d", date.GetYear(), date.GetMonth(), date.GetDay());
    return text;
}

DateTime DatePart(DateTime time)
{
    // Removing the remainder of a whole day leaves midnight of the same date.
    return {time.ticks - time.ticks % DateTime::kTicksPerDay, time.kind};
}
} // namespace

void DailyGiftPiece::DeclareScriptMembers(scripthost::ClassBuilder<DailyGiftPiece>& c)
{
    c.Flags(kSerializableClassFlag).Field<&DailyGiftPiece::widget>("widget").Field<&DailyGiftPiece::opened>("opened");
}

void DailyGift::Awake()
{
    const int32_t count = pieces != nullptr ? pieces->GetLength() : 0;
    entries = scripthost::NewArrayOf<DailyGiftPiece*>(&scripthost::ClassOf<DailyGiftPiece>(), count);
    for (int32_t i = 0; i < count; ++i)
    {
        // Each slot gets an entry, even when its piece is null, so an entry can exist without a
        // widget.
        auto* entry = scripthost::Heap::New<DailyGiftPiece>(&scripthost::ClassOf<DailyGiftPiece>());
        entry->widget = (*pieces)[i];
        (*entries)[i] = entry;
    }
}

void DailyGift::OpenMatching(ZorvaEngine::GameObject* piece)
{
    if (!IsLive(piece) || entries == nullptr)
        return;
    const std::string name = flowtext::Utf8(piece->get_name());
    for (int32_t i = 0; i < entries->GetLength(); ++i)
    {
        DailyGiftPiece* entry = (*entries)[i];
        // Pieces are matched by object name, not identity. Any object with the right name opens
        // the piece, and pieces sharing a name open together.
        if (entry != nullptr && !entry->opened && IsLive(entry->widget) &&
            flowtext::Utf8(entry->widget->get_name()) == name)
            entry->opened = true;
    }
    CheckAllOpened();
}

void DailyGift::OpenNext()
{
    if (entries == nullptr)
        return;
    for (int32_t i = 0; i < entries->GetLength(); ++i)
        if (DailyGiftPiece* entry = (*entries)[i]; entry != nullptr && !entry->opened)
        {
            entry->opened = true;
            break;
        }
    CheckAllOpened();
}

void DailyGift::CheckAllOpened()
{
    // This relies on Awake having filled each slot: a null entry would count in the length but not
    // as opened. With 3 pieces the claim comes at 3 opened, not at 2.
    if (entries != nullptr && CountOpened() == entries->GetLength())
        if (DailyReward* reward = DailyReward::Live())
            reward->Claim();
}

int32_t DailyGift::CountOpened()
{
    int32_t opened = 0;
    if (entries != nullptr)
        for (int32_t i = 0; i < entries->GetLength(); ++i)
            if ((*entries)[i] != nullptr && (*entries)[i]->opened)
                ++opened;
    return opened;
}

std::vector<ZorvaEngine::GameObject*> DailyGift::GetClosedPieceObjects(DailyGift* gift)
{
    std::vector<ZorvaEngine::GameObject*> closed;
    if (!IsLive(gift) || gift->entries == nullptr)
        return closed;
    // The widget is passed on unchecked, so the list can hold null or destroyed objects.
    for (int32_t i = 0; i < gift->entries->GetLength(); ++i)
        if (DailyGiftPiece* entry = (*gift->entries)[i]; entry != nullptr && !entry->opened)
            closed.push_back(entry->widget);
    return closed;
}

void DailyGift::DeclareScriptMembers(scripthost::ClassBuilder<DailyGift>& c)
{
    c.Field<&DailyGift::pieces>("pieces")
        .Field<&DailyGift::entries>("entries", scripthost::kFieldPrivate)
        .Method<&DailyGift::Awake>("Awake")
        .Method<&DailyGift::OpenMatching>("OpenMatching")
        .Method<&DailyGift::OpenNext>("OpenNext")
        .Method<&DailyGift::CheckAllOpened>("CheckAllOpened");
}

DailyReward* DailyReward::Live()
{
    return IsLive(Instance) ? Instance : nullptr;
}

std::string DailyReward::TodayKey()
{
    return KeyPrefix + DateText(NetworkTime::Now());
}

std::string DailyReward::YesterdayKey()
{
    const DateTime now = NetworkTime::Now();
    // Going back by ticks leaves month and year borders to the date getters.
    return KeyPrefix + DateText({now.ticks - DateTime::kTicksPerDay, now.kind});
}

int32_t DailyReward::GetDayIndex()
{
    const std::string today = TodayKey();
    // The order of the tests matters. Today's key answers with the index already claimed. Without
    // yesterday's key the streak restarts at 0, whatever the age of the network time. Only
    // continuing a streak needs a network time at most one day old; otherwise the answer is -1. A
    // stored 4 for yesterday gives 5 today.
    if (GameStateStore::HasKey(today))
        return GameStateStore::GetInt(today);
    const std::string yesterday = YesterdayKey();
    if (!GameStateStore::HasKey(yesterday))
        return 0;
    if (NetworkTime::Now().ticks - NetworkTime::LastNetworkTime().ticks > DateTime::kTicksPerDay)
        return -1;
    return GameStateStore::GetInt(yesterday) + 1;
}

DailyGift* DailyReward::GetGiftPrefab()
{
    const int32_t count = giftPrefabs != nullptr ? giftPrefabs->GetLength() : 0;
    if (count == 0)
    {
        ZorvaEngine::Debug::LogError("The daily reward has no gift prefabs");
        return nullptr;
    }
    const int32_t day = GetDayIndex();
    // The remainder keeps the sign of the day, so count is added to bring -1 into range. With 3
    // prefabs, day 4 gives index 1 and -1 gives index 2.
    return (*giftPrefabs)[((day % count) + count) % count];
}

ItemStandIn* DailyReward::RewardAt(int32_t index)
{
    const int32_t count = rewards != nullptr ? rewards->GetLength() : 0;
    if (count == 0)
    {
        ZorvaEngine::Debug::LogError("The daily reward has no rewards");
        return nullptr;
    }
    // Unlike the gift prefabs, rewards do not cycle. With 7 rewards, day 9 stays on index 6, and
    // -1 gives the first.
    return (*rewards)[std::clamp(index, 0, count - 1)];
}

ItemStandIn* DailyReward::GetReward()
{
    return RewardAt(GetDayIndex());
}

ItemStandIn* DailyReward::GetNextReward()
{
    return RewardAt(GetDayIndex() + 1);
}

int64_t DailyReward::GetTimeUntilNextDay()
{
    if (!GameStateStore::HasKey(TodayKey()))
        return 0;
    const DateTime now = NetworkTime::Now();
    // The distance to the next midnight: at 22:30 it is one and a half hours. The 0 above means
    // that today has not been claimed.
    return DatePart(now).ticks + DateTime::kTicksPerDay - now.ticks;
}

std::string DailyReward::GetCountdownText()
{
    if (GetDayIndex() < 0)
        return GameConstants::kDailyRewardPlaceholder;
    const int64_t seconds = GetTimeUntilNextDay() / DateTime::kTicksPerSecond;
    char text[16];
    // 5400 seconds become "01:30:00".
    std::snprintf(text, sizeof(text), "%02d:%02d:%02d", static_cast<int>(seconds / 3600 % 24),
                  static_cast<int>(seconds / 60 % 60), static_cast<int>(seconds % 60));
    return text;
}

void DailyReward::Refresh()
{
    // A day index of -1 is treated like a claimed day, so a gift already on show is removed. While
    // the day is open, repeated calls keep the current gift and its opened pieces.
    if (!GameStateStore::HasKey(TodayKey()) && GetDayIndex() >= 0)
    {
        if (IsLive(gift))
            return;
        DailyGift* prefab = GetGiftPrefab();
        if (!IsLive(prefab))
            return;
        gift = HierarchyUtils::InstantiateAttached<DailyGift>(prefab, get_transform(), false);
        if (BannerLink* link = Banners::Link())
            link->SetCollection(giftHint, gift);
        return;
    }
    if (IsLive(gift))
        ZorvaEngine::Object::DestroyImmediate(gift->get_gameObject());
    gift = nullptr;
}

void DailyReward::CollectPiece(ZorvaEngine::GameObject* piece)
{
    if (!IsLive(gift))
        return;
    // Opening the last piece can run Claim before this call returns, and Claim clears `gift`, so
    // do not use it below. In that case the reward message is queued ahead of the hint.
    gift->OpenMatching(piece);
    if (BannerLink* link = Banners::Link())
        link->RefreshMarks(giftHint);
    Banners::ShowOnce(banner, giftHint);
}

void DailyReward::Claim()
{
    const std::string today = TodayKey();
    // Nothing while today is taken or the day cannot be trusted.
    if (GameStateStore::HasKey(today) || GetDayIndex() < 0)
        return;
    const std::string yesterday = YesterdayKey();
    // After the check above this equals GetDayIndex. A 2 stored for yesterday gives 3, and storing
    // that under today's key lets tomorrow reach 4.
    const int32_t day = GameStateStore::HasKey(yesterday) ? GameStateStore::GetInt(yesterday) + 1 : 0;
    ItemStandIn* reward = GetReward();
    // Nothing has been stored yet, so without a live reward the day stays open and a later call
    // can try again.
    if (!IsLive(reward))
        return;
    ZorvaEngine::Debug::Log(GameConstants::kDailyRewardGrantedLog + reward->LogName());
    reward->Grant();
    if (BannerLink* link = Banners::Link())
        link->SetReward(rewardMessage, reward);
    Banners::ShowOnce(banner, rewardMessage);
    // Handlers run before today's key is written, so GetTimeUntilNextDay still answers 0 for them.
    if (Claimed.HasHandlers())
        Claimed.Raise();
    GameStateStore::SetInt(today, day);
    GameStateStore::SaveProfile();
    // Claim may have been called from this gift's own CheckAllOpened, so keep Destroy here rather
    // than the DestroyImmediate used in Refresh.
    if (IsLive(gift))
        ZorvaEngine::Object::Destroy(gift->get_gameObject());
    gift = nullptr;
}

void DailyReward::Start()
{
    Instance = this;
    Refresh();
}

void DailyReward::OnDestroy()
{
    if (Instance == this)
        Instance = nullptr;
}

void DailyReward::DeclareScriptMembers(scripthost::ClassBuilder<DailyReward>& c)
{
    c.Field<&DailyReward::Instance>("Instance", scripthost::kFieldPrivate)
        .Field<&DailyReward::giftPrefabs>("giftPrefabs")
        .Field<&DailyReward::rewards>("rewards")
        .Field<&DailyReward::giftHint>("giftHint")
        .Field<&DailyReward::rewardMessage>("rewardMessage")
        .Field<&DailyReward::banner>("banner")
        .Field<&DailyReward::gift>("gift", scripthost::kFieldPrivate)
        .Method<&DailyReward::Refresh>("Refresh")
        .Method<&DailyReward::Claim>("Claim")
        .Method<&DailyReward::CollectPiece>("CollectPiece")
        .Method<&DailyReward::Start>("Start")
        .Method<&DailyReward::OnDestroy>("OnDestroy");
}

void DeclareDailyRewardScriptClasses(scripthost::ModuleBuilder& m)
{
    m.Class<DailyGiftPiece>();
    m.Class<DailyGift>();
    m.Class<DailyReward>();
}
