#pragma once
// SlopeSegmentTemplate: one kind of slope segment a terrain world draws from its bag: the segment kind that
// placement rules match, the set spawned at its start, its weight in the bag, the distance from which it may
// be drawn, how long it stays the current template, and the ranges of its step count and height.

#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"

#include <cstdint>
#include <string>

class SpawnSet;

class SlopeSegmentTemplate : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(SlopeSegmentTemplate, ZorvaEngine::MonoBehaviour, "", "SlopeSegmentTemplate")
  public:
    // Null until set: reads as the default kind.
    scripthost::ManagedString* kind = nullptr;
    SpawnSet* placementSet = nullptr;
    // A reference the level data may carry; nothing reads it.
    ZorvaEngine::GameObject* preview = nullptr;
    int32_t weight = 1;
    float minDistance = 0.0f;
    float span = 1000.0f;
    int32_t minSteps = 10;
    int32_t maxSteps = 40;
    float minHeight = 1.0f;
    float maxHeight = 4.0f;
    float sweepDegrees = 360.0f;
    float phaseDegrees = 90.0f;
    int32_t spawnFlags = -1;
    bool blocksPlacement = false;

    bool IsEligible(int32_t distance) { return static_cast<float>(distance) >= minDistance; }
    // The kind's text (the default kind when the data names none).
    std::string GetKind() const;

    static void DeclareScriptMembers(scripthost::ClassBuilder<SlopeSegmentTemplate>& c);
};
