#include "Game/UI/Screens/NotificationBanner.h"

#include "Game/Flow/GameEnumerator.h"
#include "Game/Flow/SlopeGameManager.h"
#include "Game/UI/Screens/BannerMessages.h"
#include "Game/UI/Screens/MenuManager.h"
#include "Game/UI/Screens/ScreenSupport.h"
#include "Platform/ScriptHost/ScriptHostHeap.h"

#include <algorithm>

using screens::Present;

namespace
{
// PresentQueue's body: presents the head, waits a frame at a time while the head's group is visible (tested in
// the frame of the presentation too, so a message that does not show at once is left at once), removes it and
// goes on; ends when the queue is empty. A body whose banner has been switched off since it began (another
// generation) ends without touching the banner: the banner forgot it when it went off.
class NotificationBannerPresentQueue : public GameEnumerator
{
    ZORVA_SCRIPT_CLASS(NotificationBannerPresentQueue, GameEnumerator, "",
                       "NotificationBanner/<PresentQueue>c__Iterator0")
  public:
    NotificationBanner* owner = nullptr;
    BannerMessage* message = nullptr;
    int32_t generation = 0;

    static void DeclareScriptMembers(scripthost::ClassBuilder<NotificationBannerPresentQueue>& c)
    {
        c.Field<&NotificationBannerPresentQueue::owner>("<>f__this", scripthost::kFieldPrivate)
            .Field<&NotificationBannerPresentQueue::message>("<m>", scripthost::kFieldPrivate)
            .Field<&NotificationBannerPresentQueue::generation>("<generation>", scripthost::kFieldPrivate);
    }

  protected:
    int32_t Step(int32_t from) override
    {
        current = nullptr;
        if (!Present(owner) || owner->Generation() != generation)
            return kFinished;
        if (from == 0)
            owner->presenting = true;
        else if (Present(message) && message->IsVisible())
            return 1;
        else
            RemoveHead();
        while (!owner->queue.empty())
        {
            message = owner->queue.front();
            if (Present(message))
                message->Present();
            if (owner->Generation() != generation)
                return kFinished;
            if (Present(message) && message->IsVisible())
                return 1;
            RemoveHead();
        }
        message = nullptr;
        owner->presenting = false;
        return kFinished;
    }

  private:
    void RemoveHead()
    {
        if (!owner->queue.empty() && owner->queue.front() == message)
            owner->queue.pop_front();
    }
};
} // namespace

void NotificationBanner::Show(BannerMessage* message)
{
    queue.push_back(message);
    if (!presenting)
        StartPresenting();
}

bool NotificationBanner::IsQueued(BannerMessage* message) const
{
    return std::find(queue.begin(), queue.end(), message) != queue.end();
}

scripthost::ManagedObject* NotificationBanner::PresentQueue()
{
    auto* body =
        scripthost::Heap::New<NotificationBannerPresentQueue>(&scripthost::ClassOf<NotificationBannerPresentQueue>());
    body->owner = this;
    body->generation = generation;
    return body;
}

void NotificationBanner::StartPresenting()
{
    // A coroutine cannot start on an object that is off; OnEnable starts it once the banner is on again.
    if (presenting || queue.empty() || !get_enabled() || !get_gameObject()->get_activeInHierarchy())
        return;
    scripthost::ManagedObject* body = PresentQueue();
    scripthost::RootScope keep(&body);
    StartCoroutine(body);
}

bool NotificationBanner::OnBackKey()
{
    SlopeGameManager* game = SlopeGameManager::Live();
    if (game == nullptr || game->state != SlopeGameManager::State::Playing)
        return false;
    MenuManager* menu = MenuManager::Live();
    auto* runMenu = dynamic_cast<MenuScreen*>(game->runMenuScreen);
    return menu != nullptr && Present(runMenu) && menu->Push(runMenu);
}

void NotificationBanner::OnEnable()
{
    StartPresenting();
}

void NotificationBanner::OnDisable()
{
    // The engine stops the banner's coroutines with its object; a body that outlives a disabled component
    // ends at its next step (another generation).
    ++generation;
    presenting = false;
}

void NotificationBanner::TraceExtraReferences(scripthost::Tracer& tracer)
{
    MenuScreen::TraceExtraReferences(tracer);
    for (BannerMessage* message : queue)
        tracer.Mark(message);
}

void NotificationBanner::DeclareScriptMembers(scripthost::ClassBuilder<NotificationBanner>& c)
{
    c.Field<&NotificationBanner::presenting>("presenting", scripthost::kFieldPrivate)
        .Method<&NotificationBanner::Show>("Show")
        .Method<&NotificationBanner::IsQueued>("IsQueued")
        .Method<&NotificationBanner::PresentQueue>("PresentQueue")
        .Method<&NotificationBanner::OnBackKey>("OnBackKey")
        .Method<&NotificationBanner::OnEnable>("OnEnable")
        .Method<&NotificationBanner::OnDisable>("OnDisable");
}

void DeclareNotificationBannerScriptClasses(scripthost::ModuleBuilder& m)
{
    m.Class<NotificationBanner>();
    m.Class<NotificationBannerPresentQueue>();
}
