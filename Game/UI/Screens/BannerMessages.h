#pragma once
// Banner messages: the kinds of message the notification banner (NotificationBanner.h) shows one after
// another. Every kind is a BannerMessage: it owns the transition group through which it is shown and hidden
// and one hook, Present, which the banner calls when the message's turn has come. The banner does not know how
// long a message stays: it watches the group and moves on once the group is no longer visible (shown and
// active), so each message hides itself.
//
// CollectionBanner shows the progress of today's collection set (the daily reward's gift): a row of
// CollectionSlot icons, one per entry of the gift in order, each with a marker that is on once its entry has
// been collected. The row is built when the daily reward hands over a new gift; between rebuilds only the
// markers change. CollectionSlot is also the row element of the collection screen. A gift entry's slot prefab
// is the entry's piece object, whose root carries the CollectionSlot. Main thread only.

#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"

#include <cstdint>
#include <vector>

class DailyGift;
class TransitionGroup;

class BannerMessage : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(BannerMessage, ZorvaEngine::MonoBehaviour, "", "BannerMessage")
  public:
    // The name under which every kind schedules its own hide, by delayed invocation.
    static constexpr const char* kHideMethod = "HideBanner";

    // ---- Serialized ----
    TransitionGroup* group = nullptr;

    // Starts showing the message.
    virtual void Present() = 0;
    // The group is live and both its shown and its active switch are on.
    bool IsVisible();
    // Hides the group (its time is not waited for); every kind's hide, invoked by name.
    void HideBanner();

    static void DeclareScriptMembers(scripthost::ClassBuilder<BannerMessage>& c);

  protected:
    // Shows the group (its time is not waited for).
    void ShowGroup();
    // HideBanner once, after `seconds` of game time (the engine's delayed invocation by name).
    void ScheduleHide(float seconds);
};

class CollectionSlot : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(CollectionSlot, ZorvaEngine::MonoBehaviour, "", "CollectionSlot")
  public:
    // ---- Serialized ----
    // On while the slot's item has been collected (a tick, say).
    ZorvaEngine::GameObject* collectedMarker = nullptr;

    void SetCollected(bool collected);

    // A row of new slots under `parent`, one per entry of the gift in order, centred on the parent's origin:
    // slot i at x = i * spacing - (n - 1) / 2 * spacing (parent units), scale one, each showing its entry's
    // collected flag. An entry whose piece object carries no slot gets none (null keeps the row's indices).
    static std::vector<CollectionSlot*> BuildRow(DailyGift* gift, ZorvaEngine::Transform* parent, float spacing);
    // Destroys the slots' objects (deferred) and empties the list.
    static void DestroyRow(std::vector<CollectionSlot*>& slots);

    static void DeclareScriptMembers(scripthost::ClassBuilder<CollectionSlot>& c);
};

class CollectionBanner : public BannerMessage
{
    ZORVA_SCRIPT_CLASS(CollectionBanner, BannerMessage, "", "CollectionBanner")
  public:
    // ---- Serialized, in order (after the group) ----
    ZorvaEngine::Transform* rowParent = nullptr;
    // The set shown, null until SetCollection.
    DailyGift* collection = nullptr;
    std::vector<CollectionSlot*> slots;
    // Between neighbouring slots, in rowParent's local units.
    float spacing = 0.0f;
    // Seconds the banner stays shown after a presentation.
    float displayTime = 3.0f;

    // Takes the set and rebuilds the row from it.
    void SetCollection(DailyGift* set);
    // Destroys the old row and builds one slot per entry of the set (none for a null set), then the marks.
    void Rebuild(DailyGift* set);
    // Copies every entry's collected flag to its slot; nothing without a live set.
    void RefreshMarks();
    // The marks, the group shown, and its hide scheduled displayTime seconds on (game time).
    void Present() override;

    void TraceExtraReferences(scripthost::Tracer& tracer) override;
    static void DeclareScriptMembers(scripthost::ClassBuilder<CollectionBanner>& c);
};

void DeclareBannerMessageScriptClasses(scripthost::ModuleBuilder& m);
