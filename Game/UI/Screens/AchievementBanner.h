#pragma once
// AchievementBanner: the banner message that announces completed goals. The goal tracker appends each goal it
// completes (Add) and queues this message on the notification banner unless it is queued already; once
// presented, the message shows the goals' texts one after another on its label, each for displayTime seconds
// (the delayed Advance drops the head), and hides itself when no goal is left. Goals added while it shows are
// shown in turn within the same presentation. The goal list clears and hides it (ClearAndHide).
//
// The show routine is a coroutine on the message; switching the message's object off stops it, and the
// message then forgets that it was running. Switched on again while its group is still shown, it goes on with
// the goals left (and hides once there are none), so a presentation cut off by the screen going away never
// leaves the group shown with nothing to hide it. Main thread only.

#include "Game/UI/Screens/BannerMessages.h"

#include <deque>

class Achievement;

namespace Toolkit
{
class UITextWidget;
}

class AchievementBanner : public BannerMessage
{
    ZORVA_SCRIPT_CLASS(AchievementBanner, BannerMessage, "", "AchievementBanner")
  public:
    static constexpr const char* kAdvanceMethod = "Advance";

    // ---- Serialized, in order (after the group) ----
    Toolkit::UITextWidget* label = nullptr;
    std::deque<Achievement*> queue;
    // Seconds each goal stays on the label.
    float displayTime = 0.0f;
    // True while the show routine runs.
    bool running = false;

    // Appends the goal; shows nothing by itself.
    void Add(Achievement* goal);
    // Shows the group and, unless it runs already, starts the show routine.
    void Present() override;
    // Drops the goal at the head (nothing for an empty queue); invoked by name displayTime after a goal shows.
    void Advance();
    void ClearAndHide();
    // The show routine's enumerator (a new one per call).
    scripthost::ManagedObject* ShowQueue();

    void OnEnable();
    void OnDisable();
    int32_t Generation() const { return generation; }

    void TraceExtraReferences(scripthost::Tracer& tracer) override;
    static void DeclareScriptMembers(scripthost::ClassBuilder<AchievementBanner>& c);

  private:
    void StartShowing();
    int32_t generation = 0;
};

void DeclareAchievementBannerScriptClasses(scripthost::ModuleBuilder& m);
