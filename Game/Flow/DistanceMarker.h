#pragma once
// Two decorations of the slope: the distance marker, a sign that shows how far down the slope it stands (in
// multiples of its step) or the player's stored best distance, and the wobble, which rocks its object about
// the view axis and can be excited to rock harder for a while (each excitation decays in a coroutine of its
// own).

#include "Game/Flow/GameEnumerator.h"
#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"

#include <cstdint>

namespace Toolkit
{
class UITextWidget;
}

class DistanceMarker : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(DistanceMarker, ZorvaEngine::MonoBehaviour, "", "DistanceMarker")
  public:
    Toolkit::UITextWidget* label = nullptr;
    int32_t step = 500;
    bool showBest = false;

    void SetValue(int32_t metres);
    // Runs whenever the marker is placed (enabled), so a pooled marker shows its new distance.
    void Refresh();
    void OnEnable();
    // The language manager's broadcast with its new table: the distance's words (its unit) follow at once.
    void OnStringTableChanged(scripthost::ManagedObject* table);
    static void DeclareScriptMembers(scripthost::ClassBuilder<DistanceMarker>& c);
};

class Wobble : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(Wobble, ZorvaEngine::MonoBehaviour, "", "Wobble")
  public:
    float maxAmplitude = 10.0f;
    float minAmplitude = 0.0f;
    float amplitude = 0.0f;
    float restAmplitude = 0.0f;

    void Start();
    void Update();
    void Excite(float amount);
    static void DeclareScriptMembers(scripthost::ClassBuilder<Wobble>& c);
};

// The decay: while the rest amplitude is below the amplitude, lowers it by the frame time and waits for the
// end of the frame.
class WobbleDecay : public GameEnumerator
{
    ZORVA_SCRIPT_CLASS(WobbleDecay, GameEnumerator, "", "Wobble/<Decay>c__Iterator0")
  public:
    Wobble* owner = nullptr;
    static void DeclareScriptMembers(scripthost::ClassBuilder<WobbleDecay>& c);

  protected:
    int32_t Step(int32_t from) override;
};

void DeclareDistanceMarkerScriptClasses(scripthost::ModuleBuilder& m);
