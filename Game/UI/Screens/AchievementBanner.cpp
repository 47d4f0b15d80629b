#include "Game/UI/Screens/AchievementBanner.h"

#include "Game/Flow/FlowText.h"
#include "Game/Flow/GameEnumerator.h"
#include "Game/Progress/Achievements/Achievement.h"
#include "Game/UI/Screens/ScreenSupport.h"
#include "Game/UI/Screens/Transitions.h"
#include "Game/UI/Toolkit/Widgets/UITextWidget.h"
#include "Platform/ScriptHost/ScriptHostHeap.h"

namespace
{
// ShowQueue's body: while goals are queued, the head's text goes on the label, Advance is scheduled and the
// body waits a frame at a time while the same goal is at the head; then running ends and the banner hides. A
// body of an earlier generation (its message went off since) ends without touching the message.
class AchievementBannerShowQueue : public GameEnumerator
{
    ZORVA_SCRIPT_CLASS(AchievementBannerShowQueue, GameEnumerator, "", "AchievementBanner/<ShowQueue>c__Iterator0")
  public:
    AchievementBanner* owner = nullptr;
    Achievement* shown = nullptr;
    int32_t generation = 0;

    static void DeclareScriptMembers(scripthost::ClassBuilder<AchievementBannerShowQueue>& c)
    {
        c.Field<&AchievementBannerShowQueue::owner>("<>f__this", scripthost::kFieldPrivate)
            .Field<&AchievementBannerShowQueue::shown>("<current>", scripthost::kFieldPrivate)
            .Field<&AchievementBannerShowQueue::generation>("<generation>", scripthost::kFieldPrivate);
    }

  protected:
    int32_t Step(int32_t from) override
    {
        current = nullptr;
        if (!screens::Present(owner) || owner->Generation() != generation)
            return kFinished;
        if (from == 0)
            owner->running = true;
        else if (!owner->queue.empty() && owner->queue.front() == shown)
            return 1;
        if (!owner->queue.empty())
        {
            shown = owner->queue.front();
            if (screens::Present(owner->label))
                owner->label->SetText(screens::Present(shown) ? shown->GetDescription() : scripthost::NewEmptyString());
            owner->Invoke(flowtext::Str(AchievementBanner::kAdvanceMethod), owner->displayTime);
            return 1;
        }
        shown = nullptr;
        owner->running = false;
        owner->HideBanner();
        return kFinished;
    }
};
} // namespace

void AchievementBanner::Add(Achievement* goal)
{
    queue.push_back(goal);
}

void AchievementBanner::Present()
{
    ShowGroup();
    if (!running)
        StartShowing();
}

void AchievementBanner::StartShowing()
{
    // A coroutine cannot start on an object that is off; OnEnable starts it once the message is on again.
    if (!get_enabled() || !get_gameObject()->get_activeInHierarchy())
        return;
    scripthost::ManagedObject* body = ShowQueue();
    scripthost::RootScope keep(&body);
    StartCoroutine(body);
}

void AchievementBanner::Advance()
{
    if (!queue.empty())
        queue.pop_front();
}

void AchievementBanner::ClearAndHide()
{
    queue.clear();
    HideBanner();
}

scripthost::ManagedObject* AchievementBanner::ShowQueue()
{
    auto* body = scripthost::Heap::New<AchievementBannerShowQueue>(&scripthost::ClassOf<AchievementBannerShowQueue>());
    body->owner = this;
    body->generation = generation;
    return body;
}

void AchievementBanner::OnEnable()
{
    if (!running && screens::Present(group) && group->IsShown())
        StartShowing();
}

void AchievementBanner::OnDisable()
{
    // The routine stops with the object; the goal it showed gets its full time again when the routine resumes.
    ++generation;
    running = false;
    CancelInvoke(flowtext::Str(kAdvanceMethod));
}

void AchievementBanner::TraceExtraReferences(scripthost::Tracer& tracer)
{
    BannerMessage::TraceExtraReferences(tracer);
    for (Achievement* goal : queue)
        tracer.Mark(goal);
}

void AchievementBanner::DeclareScriptMembers(scripthost::ClassBuilder<AchievementBanner>& c)
{
    c.Field<&AchievementBanner::label>("label")
        .Field<&AchievementBanner::displayTime>("displayTime")
        .Field<&AchievementBanner::running>("running", scripthost::kFieldPrivate)
        .Method<&AchievementBanner::Add>("Add")
        .Method<&AchievementBanner::Present>("Present")
        .Method<&AchievementBanner::Advance>("Advance")
        .Method<&AchievementBanner::ClearAndHide>("ClearAndHide")
        .Method<&AchievementBanner::ShowQueue>("ShowQueue")
        .Method<&AchievementBanner::OnEnable>("OnEnable")
        .Method<&AchievementBanner::OnDisable>("OnDisable");
}

void DeclareAchievementBannerScriptClasses(scripthost::ModuleBuilder& m)
{
    m.Class<AchievementBanner>();
    m.Class<AchievementBannerShowQueue>();
}
