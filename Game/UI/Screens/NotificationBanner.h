#pragma once
// NotificationBanner: the screen of the run that shows short banner messages one after another (a goal
// reached, a collected piece of the day's gift, the day's reward). The messages are BannerMessage behaviours
// in the scene, each with its own transition group (BannerMessages.h); the banner only serialises them: it
// keeps a first-in first-out queue, presents its head, waits while the head's group is visible, removes it
// and goes on with the next one. Producers (the daily reward, the goal tracker) call Show; those that must not
// repeat a message ask IsQueued first. The same message may be queued, and is then presented, more than once.
//
// Presenting runs as a coroutine on the banner. Switching the banner's object off stops it: the banner then
// forgets that it was presenting, keeps the message that was being shown at the head of its queue, and
// presents the queue again once it is active (a banner that is off only queues). Main thread only.

#include "Game/UI/Screens/MenuScreen.h"

#include <deque>

class BannerMessage;

class NotificationBanner : public MenuScreen
{
    ZORVA_SCRIPT_CLASS(NotificationBanner, MenuScreen, "", "NotificationBanner")
  public:
    std::deque<BannerMessage*> queue;
    // True while the presenting coroutine runs.
    bool presenting = false;

    // Appends the message; starts presenting unless the banner presents already (or is off).
    void Show(BannerMessage* message);
    const std::deque<BannerMessage*>& GetQueue() const { return queue; }
    bool IsQueued(BannerMessage* message) const;
    // The presenting coroutine's enumerator (a new one per call); Show starts it.
    scripthost::ManagedObject* PresentQueue();

    // During a run (game state 3) the back key opens the game manager's run menu: the push's result.
    // Otherwise false.
    bool OnBackKey() override;
    void OnEnable();
    void OnDisable();
    // Counts the times the banner went off: a presenting body of an earlier generation has been forgotten.
    int32_t Generation() const { return generation; }

    void TraceExtraReferences(scripthost::Tracer& tracer) override;
    static void DeclareScriptMembers(scripthost::ClassBuilder<NotificationBanner>& c);

  private:
    void StartPresenting();
    int32_t generation = 0;
};

void DeclareNotificationBannerScriptClasses(scripthost::ModuleBuilder& m);
