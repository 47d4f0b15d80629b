#include "Game/Flow/StandIns/BannerStandIns.h"

#include "Game/Flow/DailyReward.h"
#include "Game/Flow/FlowText.h"
#include "Game/Flow/SerializableClass.h"
#include "Game/Progress/Item.h"
#include "Game/World/Terrain/StandIns/StandInCallLog.h"
#include "Platform/ScriptHost/ScriptHostHeap.h"
#include "Runtime/ScriptInterface/ScriptObjectClasses.h"

#include <algorithm>

namespace
{
std::string NameOf(ZorvaEngine::Object* object)
{
    return flowtext::IsLive(object) ? flowtext::Utf8(object->get_name()) : std::string("null");
}
} // namespace

void NotificationBannerStandIn::Show(ZorvaEngine::MonoBehaviour* message)
{
    StandInCallLog::Record("NotificationBanner.Show " + NameOf(message));
    queue.push_back(message);
}

bool NotificationBannerStandIn::IsQueued(ZorvaEngine::MonoBehaviour* message)
{
    return std::find(queue.begin(), queue.end(), message) != queue.end();
}

void NotificationBannerStandIn::TraceExtraReferences(scripthost::Tracer& tracer)
{
    for (ZorvaEngine::MonoBehaviour* message : queue)
        tracer.Mark(message);
}

void NotificationBannerStandIn::DeclareScriptMembers(scripthost::ClassBuilder<NotificationBannerStandIn>& c) {}

void CollectionBannerStandIn::SetGift(DailyGift* value)
{
    gift = value;
    Refresh();
}

void CollectionBannerStandIn::Refresh()
{
    openCount = flowtext::IsLive(gift) ? gift->CountOpened() : 0;
}

void CollectionBannerStandIn::DeclareScriptMembers(scripthost::ClassBuilder<CollectionBannerStandIn>& c)
{
    c.Field<&CollectionBannerStandIn::gift>("gift", scripthost::kFieldPrivate)
        .Field<&CollectionBannerStandIn::openCount>("openCount", scripthost::kFieldPrivate);
}

void SetCompleteBannerStandIn::SetReward(Item* value)
{
    reward = value;
    StandInCallLog::Record("SetCompleteBanner.SetReward " + NameOf(value));
}

void SetCompleteBannerStandIn::DeclareScriptMembers(scripthost::ClassBuilder<SetCompleteBannerStandIn>& c)
{
    c.Field<&SetCompleteBannerStandIn::reward>("reward", scripthost::kFieldPrivate);
}

HintEntry* HintEntry::Create(const char* key)
{
    auto* entry = scripthost::Heap::New<HintEntry>(&scripthost::ClassOf<HintEntry>());
    entry->key = flowtext::Str(key);
    return entry;
}

void HintEntry::DeclareScriptMembers(scripthost::ClassBuilder<HintEntry>& c)
{
    c.Flags(kSerializableClassFlag)
        .Field<&HintEntry::key>("key")
        .Field<&HintEntry::sounds>("sounds")
        .Field<&HintEntry::icon>("icon");
}

void HintPanelStandIn::Show(HintEntry* entry)
{
    StandInCallLog::Record("HintPanel.Show " + (entry != nullptr ? flowtext::Utf8(entry->key) : std::string("null")));
}

void HintPanelStandIn::DeclareScriptMembers(scripthost::ClassBuilder<HintPanelStandIn>& c) {}

void DeclareBannerStandInScriptClasses(scripthost::ModuleBuilder& m)
{
    m.Class<NotificationBannerStandIn>();
    m.Class<CollectionBannerStandIn>();
    m.Class<SetCompleteBannerStandIn>();
    m.Class<HintEntry>();
    m.Class<HintPanelStandIn>();
}
