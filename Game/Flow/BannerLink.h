#pragma once
// BannerLink: what the game flow asks of the front end's notification banner and its messages. The banner is a
// screen and its messages are front-end behaviours, above the flow, so the daily reward and the goal tracker
// reach them through this link, which the front end installs when its classes join the game's module
// (production start-up and every test that registers the module). Banners and messages pass as the behaviours
// they are; one that is not live, or not of the kind asked for, is ignored.
//
// Without an installed link nothing is queued or filled and no message counts as queued. Main thread only.

#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"

class Achievement;
class DailyGift;
class Item;

class BannerLink
{
  public:
    virtual ~BannerLink() = default;

    // The banner's queue holds the message (also while it is being shown).
    virtual bool IsQueued(ZorvaEngine::MonoBehaviour* banner, ZorvaEngine::MonoBehaviour* message) = 0;
    // Appends the message to the banner's queue; the banner presents it in turn.
    virtual void Show(ZorvaEngine::MonoBehaviour* banner, ZorvaEngine::MonoBehaviour* message) = 0;
    // The collection banner takes today's gift (null empties its row) and rebuilds its row from the gift.
    virtual void SetCollection(ZorvaEngine::MonoBehaviour* collectionBanner, DailyGift* gift) = 0;
    // The collection banner copies the gift's open flags to its slots.
    virtual void RefreshMarks(ZorvaEngine::MonoBehaviour* collectionBanner) = 0;
    // The reward message is filled with the reward granted.
    virtual void SetReward(ZorvaEngine::MonoBehaviour* rewardMessage, Item* reward) = 0;
    // The goal banner appends a completed goal to the goals it shows.
    virtual void AddGoal(ZorvaEngine::MonoBehaviour* goalBanner, Achievement* goal) = 0;
};

namespace Banners
{
// The installed link, or null.
BannerLink* Link();
// Installs the front end's link (null removes it).
void InstallLink(BannerLink* link);
// Shows the message on the banner unless the banner already queues it: how the flow's producers queue a
// message once. Nothing without a link.
void ShowOnce(ZorvaEngine::MonoBehaviour* banner, ZorvaEngine::MonoBehaviour* message);
} // namespace Banners
