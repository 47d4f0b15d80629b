/*
 * Setup swaps the displayed reward model, and Present shows the group and schedules its hiding.
 * The two are independent, so the reward has to be set before the banner is presented.
 */
#include "Game/UI/Screens/SetCompleteBanner.h"

#include "Game/Progress/Item.h"
#include "Game/UI/Screens/ScreenSupport.h"
#include "Game/UI/Widgets/ItemDisplayWidget.h"

void SetCompleteBanner::Setup(Item* reward)
{
    ShowSet(reward);
}

void SetCompleteBanner::ShowSet(Item* reward)
{
    // The old model goes first, even when the new reward has nothing to show. The field may then
    // still point at the destroyed widget, which Present reports as missing, so a later call does
    // not destroy it twice.
    if (screens::Present(model))
        ZorvaEngine::Object::Destroy(model->get_gameObject());
    ItemDisplay* display = screens::Present(reward) ? reward->RewardIcon : nullptr;
    if (display != nullptr && screens::Present(display->widgetPrefab))
        model = ItemDisplayWidget::Create(display, modelParent);
}

void SetCompleteBanner::Present()
{
    ShowGroup();
    ScheduleHide(displayTime);
}

void SetCompleteBanner::DeclareScriptMembers(scripthost::ClassBuilder<SetCompleteBanner>& c)
{
    c.Field<&SetCompleteBanner::modelParent>("modelParent")
        .Field<&SetCompleteBanner::model>("model", scripthost::kFieldPrivate)
        .Field<&SetCompleteBanner::displayTime>("displayTime")
        .Method<&SetCompleteBanner::Setup>("Setup")
        .Method<&SetCompleteBanner::ShowSet>("ShowSet")
        .Method<&SetCompleteBanner::Present>("Present");
}

void DeclareSetCompleteBannerScriptClasses(scripthost::ModuleBuilder& m)
{
    m.Class<SetCompleteBanner>();
}
