/*
 * Each frame compares the main camera's x with a trigger position and, once it is reached, asks
 * the placement manager for the selected theme's spawn set one interval further on. Two positions
 * carry the schedule: nextTrigger is where the camera must arrive, nextX is where the requested
 * items go. After each trigger nextX becomes the new trigger and moves on by the current stage's
 * interval. OnEnable restarts the schedule, so enabling the component again begins at the first
 * stage.
 */
#include "Game/Flow/ItemSpawnScheduler.h"

#include "Game/Flow/FlowText.h"
#include "Game/Flow/GameConstants.h"
#include "Game/Flow/SlopeGameManager.h"
#include "Game/Flow/ThemeItems.h"
#include "Game/Player/Player.h"
#include "Game/Progress/ItemStore.h"
#include "Game/World/Terrain/PlacementManager.h"
#include "Platform/ScriptHost/ScriptHostHeap.h"
#include "Platform/ScriptHost/ScriptHostRegistration.h"
#include "Runtime/ScriptInterface/CameraScriptClasses.h"

using flowtext::IsLive;

ItemSpawnStage* ItemSpawnStage::Create(int32_t until, int32_t interval)
{
    auto* stage = scripthost::Heap::New<ItemSpawnStage>(&scripthost::ClassOf<ItemSpawnStage>());
    stage->until = until;
    stage->interval = interval;
    return stage;
}

void ItemSpawnStage::DeclareScriptMembers(scripthost::ClassBuilder<ItemSpawnStage>& c)
{
    c.Flags(scripthost::kClassSerializable)
        .Field<&ItemSpawnStage::until>("until")
        .Field<&ItemSpawnStage::interval>("interval");
}

ItemSpawnScheduler* ItemSpawnScheduler::instance = nullptr;

void ItemSpawnScheduler::Awake()
{
    instance = this;
}

// With a first interval of 500, nextTrigger is 0 and nextX 500: the camera at x 0 requests items
// at 500, then the trigger becomes 500 and nextX 1000.
void ItemSpawnScheduler::OnEnable()
{
    nextTrigger = 0;
    nextX = stages != nullptr && stages->GetLength() > 0 && (*stages)[0] != nullptr ? (*stages)[0]->interval : 0;
    stage = 0;
}

void ItemSpawnScheduler::OnDestroy()
{
    // The check keeps an older scheduler's destruction from clearing an instance that a later
    // Awake has set.
    if (instance == this)
        instance = nullptr;
}

void ItemSpawnScheduler::Update()
{
    if (!IsLive(Player::current))
        return;
    // Nothing advances behind the summary screen; the pending trigger simply waits.
    if (SlopeGameManager* manager = SlopeGameManager::Live(); manager != nullptr && manager->IsSummaryScreenShowing())
        return;
    ZorvaEngine::Camera* camera = ZorvaEngine::Camera::get_main();
    const int32_t count = stages != nullptr ? stages->GetLength() : 0;
    if (!IsLive(camera) || count == 0 || camera->get_transform()->get_position().x < static_cast<float>(nextTrigger))
        return;
    // The theme entry's selected item, when it is a theme.
    if (ItemStore* store = ItemStore::Live())
        if (auto* theme = dynamic_cast<ThemeItem*>(store->SelectedOf(GameConstants::kThemeGroupId));
            theme != nullptr && IsLive(theme->spawnSet))
            if (PlacementManager* placement = PlacementManager::Instance; IsLive(placement))
                placement->AddRequest(theme->spawnSet, 0, nextX);
    ItemSpawnStage* current = (*stages)[stage];
    // The schedule advances even when no theme or placement manager was found, so that slot is
    // skipped and not requested later.
    nextTrigger = nextX;
    nextX += current != nullptr ? current->interval : 0;
    // The last stage stays in force whatever its `until` says. With until 1000 and interval 500,
    // the step that brings nextX to 1000 selects the next stage, whose interval first counts in
    // the following step.
    if (current != nullptr && nextX >= current->until && stage < count - 1)
        ++stage;
}

void ItemSpawnScheduler::DeclareScriptMembers(scripthost::ClassBuilder<ItemSpawnScheduler>& c)
{
    using T = ItemSpawnScheduler;
    c.Field<&T::stages>("stages")
        .Field<&T::nextTrigger>("nextTrigger", scripthost::kFieldPrivate)
        .Field<&T::nextX>("nextX", scripthost::kFieldPrivate)
        .Field<&T::stage>("stage", scripthost::kFieldPrivate)
        .Field<&T::instance>("instance", scripthost::kFieldPrivate)
        .Method<&T::Awake>("Awake")
        .Method<&T::OnEnable>("OnEnable")
        .Method<&T::OnDestroy>("OnDestroy")
        .Method<&T::Update>("Update");
}
