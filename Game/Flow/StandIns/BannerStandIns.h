#pragma once
// The front end's notification banner and two of its messages, until the screens land:
// NotificationBannerStandIn queues messages (a message stays queued, so "already queued" can be asked);
// CollectionBannerStandIn is the gift-hint message (it takes a daily gift and counts its open pieces);
// SetCompleteBannerStandIn is the reward message (filled with the reward item). Calls go to the call log.
//
// HintPanelStandIn: the slope's hint panel (it shows one hint entry), with HintEntry, the hint record the tip
// triggers hand it.

#include "Game/Flow/Sound.h"
#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"

#include <cstdint>
#include <vector>

class DailyGift;
class Item;

class NotificationBannerStandIn : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(NotificationBannerStandIn, ZorvaEngine::MonoBehaviour, "", "NotificationBannerStandIn")
  public:
    // Queues the message.
    void Show(ZorvaEngine::MonoBehaviour* message);
    bool IsQueued(ZorvaEngine::MonoBehaviour* message);
    const std::vector<ZorvaEngine::MonoBehaviour*>& GetQueue() const { return queue; }

    void TraceExtraReferences(scripthost::Tracer& tracer) override;
    static void DeclareScriptMembers(scripthost::ClassBuilder<NotificationBannerStandIn>& c);

  private:
    std::vector<ZorvaEngine::MonoBehaviour*> queue;
};

class CollectionBannerStandIn : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(CollectionBannerStandIn, ZorvaEngine::MonoBehaviour, "", "CollectionBannerStandIn")
  public:
    DailyGift* gift = nullptr;
    int32_t openCount = 0;

    void SetGift(DailyGift* value);
    // Counts the gift's open pieces again.
    void Refresh();
    static void DeclareScriptMembers(scripthost::ClassBuilder<CollectionBannerStandIn>& c);
};

class SetCompleteBannerStandIn : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(SetCompleteBannerStandIn, ZorvaEngine::MonoBehaviour, "", "SetCompleteBannerStandIn")
  public:
    Item* reward = nullptr;

    void SetReward(Item* value);
    static void DeclareScriptMembers(scripthost::ClassBuilder<SetCompleteBannerStandIn>& c);
};

// HintEntry: the string-table key of the hint text (may be empty), its sounds and its icon.
class HintEntry : public scripthost::ManagedObject
{
    ZORVA_SCRIPT_CLASS(HintEntry, scripthost::ManagedObject, "", "HintEntry")
  public:
    scripthost::ManagedString* key = nullptr;
    scripthost::ArrayOf<Sound*>* sounds = nullptr;
    int32_t icon = 0;

    static HintEntry* Create(const char* key);
    static void DeclareScriptMembers(scripthost::ClassBuilder<HintEntry>& c);
};

class HintPanelStandIn : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(HintPanelStandIn, ZorvaEngine::MonoBehaviour, "", "HintPanelStandIn")
  public:
    void Show(HintEntry* entry);
    static void DeclareScriptMembers(scripthost::ClassBuilder<HintPanelStandIn>& c);
};

void DeclareBannerStandInScriptClasses(scripthost::ModuleBuilder& m);
