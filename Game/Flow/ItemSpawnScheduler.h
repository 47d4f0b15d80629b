#pragma once
// ItemSpawnScheduler: at intervals along the run, queues a placement request for the spawn set of the theme
// the player has selected, always one interval ahead of the camera. Its stages set the interval by
// distance. One in the scene, ItemSpawnScheduler::instance; the game-state manager switches it with the run.

#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"

#include <cstdint>

// ItemSpawnScheduler/Stage: the interval in force until the next request's x reaches `until`.
class ItemSpawnStage : public scripthost::ManagedObject
{
    ZORVA_SCRIPT_CLASS(ItemSpawnStage, scripthost::ManagedObject, "", "ItemSpawnScheduler/Stage")
  public:
    int32_t until = 0;
    int32_t interval = 1000;
    static ItemSpawnStage* Create(int32_t until, int32_t interval);
    static void DeclareScriptMembers(scripthost::ClassBuilder<ItemSpawnStage>& c);
};

class ItemSpawnScheduler : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(ItemSpawnScheduler, ZorvaEngine::MonoBehaviour, "", "ItemSpawnScheduler")
  public:
    static ItemSpawnScheduler* instance;

    scripthost::ArrayOf<ItemSpawnStage*>* stages = nullptr;

    int32_t nextTrigger = 0;
    int32_t nextX = 0;
    int32_t stage = 0;

    void Awake();
    void OnEnable();
    void OnDestroy();
    void Update();
    static void DeclareScriptMembers(scripthost::ClassBuilder<ItemSpawnScheduler>& c);
};
