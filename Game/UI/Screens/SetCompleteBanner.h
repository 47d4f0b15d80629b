#pragma once
// SetCompleteBanner: the banner message the daily reward queues when the player completes a day's set. It
// shows the day's reward item through the item's display (its reward icon): Setup replaces the model shown
// before with a new display widget under modelParent; a reward without a display prefab shows nothing new.
// Presented, it shows its group and hides it displayTime seconds later (game time). Main thread only.

#include "Game/UI/Screens/BannerMessages.h"

class Item;
class ItemDisplayWidget;

class SetCompleteBanner : public BannerMessage
{
    ZORVA_SCRIPT_CLASS(SetCompleteBanner, BannerMessage, "", "SetCompleteBanner")
  public:
    // ---- Serialized, in order (after the group) ----
    ZorvaEngine::Transform* modelParent = nullptr;
    ItemDisplayWidget* model = nullptr;
    float displayTime = 3.0f; // seconds

    void Setup(Item* reward);
    void ShowSet(Item* reward);
    void Present() override;
    static void DeclareScriptMembers(scripthost::ClassBuilder<SetCompleteBanner>& c);
};

void DeclareSetCompleteBannerScriptClasses(scripthost::ModuleBuilder& m);
