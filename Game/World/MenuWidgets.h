#pragma once
// Two small widgets the menus use.
//
// StateToggle shows one of two objects: the on-object while its state is on, the off-object while it is
// off (a goal's done and open looks, a tick and an empty box). It also plays its sound and can make a copy
// of its child prefab under itself, for lists that grow their entries one at a time.
//
// TintedModel colours the material of the renderer on its own object and scales the model up a little (a
// chosen item's model in a row of models).

#include "Runtime/ScriptInterface/Math/Color.h"
#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"
#include "Runtime/ScriptInterface/RenderingAPI.h"

class Sound;

class StateToggle : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(StateToggle, ZorvaEngine::MonoBehaviour, "", "StateToggle")
  public:
    // ---- Serialized, in order ----
    ZorvaEngine::GameObject* onObject = nullptr;
    ZorvaEngine::GameObject* offObject = nullptr;
    ZorvaEngine::GameObject* childPrefab = nullptr;
    Sound* sound = nullptr;
    bool state = false;

    bool GetState() const { return state; }
    // Stores the state and switches the two objects (each that exists).
    void SetState(bool on);
    // Switches the two objects to the stored state.
    void Refresh();
    void PlaySound();
    // A copy of the child prefab under this object (not pooled); null without a prefab.
    ZorvaEngine::GameObject* SpawnChild();

    static void DeclareScriptMembers(scripthost::ClassBuilder<StateToggle>& c);
};

class TintedModel : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(TintedModel, ZorvaEngine::MonoBehaviour, "", "TintedModel")
  public:
    // The material colour the tint goes to.
    static constexpr const char* kColourProperty = "_Color";

    // ---- Serialized, in order ----
    ZorvaEngine::Renderer* modelRenderer = nullptr; // found at start
    ZorvaEngine::Color tint{1.0f, 1.0f, 1.0f, 1.0f};
    float scale = 1.1f;

    // Finds the renderer, tints its material and scales the object to `scale` on every axis.
    void Start();
    // Without a renderer (before start, or none on the object) nothing changes.
    void SetTint(ZorvaEngine::Color colour);

    static void DeclareScriptMembers(scripthost::ClassBuilder<TintedModel>& c);

  private:
    void ApplyTint();
};

void DeclareMenuWidgetScriptClasses(scripthost::ModuleBuilder& m);
