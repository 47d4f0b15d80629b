#pragma once
// The widget tests' own script classes: a plain behaviour whose fields an upgrade table writes (numbers of
// each kind, a structure held by value, an object held by reference) and an item that reports a level.

#include "Runtime/ScriptInterface/Math/Vectors.h"
#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"

#include <cstdint>

class UpgradeTestNested : public scripthost::ManagedObject
{
    ZORVA_SCRIPT_CLASS(UpgradeTestNested, scripthost::ManagedObject, "", "UpgradeTestNested")
  public:
    float rate = 0.0f;
    static void DeclareScriptMembers(scripthost::ClassBuilder<UpgradeTestNested>& c);
};

class UpgradeTestTarget : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(UpgradeTestTarget, ZorvaEngine::MonoBehaviour, "", "UpgradeTestTarget")
  public:
    float speed = 1.0f;
    double duration = 1.0;
    int32_t count = 1;
    bool enabledFlag = false;
    int16_t smallCount = 1;
    ZorvaEngine::Vector3 offset{0.0f, 0.0f, 0.0f};
    UpgradeTestNested* nested = nullptr;
    float hiddenSpeed = 1.0f;
    static void DeclareScriptMembers(scripthost::ClassBuilder<UpgradeTestTarget>& c);
};

class UpgradeTestItem : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(UpgradeTestItem, ZorvaEngine::MonoBehaviour, "", "UpgradeTestItem")
  public:
    int32_t level = 0;
    int32_t GetLevel() { return level; }
    static void DeclareScriptMembers(scripthost::ClassBuilder<UpgradeTestItem>& c);
};
