#pragma once
// Small behaviours that scene and prefab data attach to world objects, none of which affects the score:
// - VertexColourSetter paints its mesh's vertices with a list of colours once, when it starts;
// - ThemeGate shows its object only while the selected theme is one of a list;
// - ItemChanceToggle shows one of two objects: the first, by chance, while the player holds an item and the
//   object lies beyond the slope's start; otherwise the second;
// - ShakeEmitter bursts its particle emitter when the device is shaken;
// - VariantCritter takes its look and ambient sound from the selected theme's variant and reacts when a
//   skiing character passes near it;
// - UpdraftZone feeds rising wind to gliders inside its 3D trigger box.

#include "Game/Flow/Sound.h"
#include "Game/Player/GameEvent.h"
#include "Runtime/ScriptInterface/Math/Color.h"
#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"
#include "Runtime/ScriptInterface/PhysicsScriptClasses.h"
#include "Runtime/ScriptInterface/ScriptObjectClasses.h"

class AnimatedQuadSprite;
class Item;
class ThemeItem;

class VertexColourSetter : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(VertexColourSetter, ZorvaEngine::MonoBehaviour, "", "VertexColourSetter")
  public:
    // In vertex order; the vertices past the list become transparent black, a longer list is cut.
    scripthost::ArrayOf<ZorvaEngine::Color>* colours = nullptr;

    void Start();
    static void DeclareScriptMembers(scripthost::ClassBuilder<VertexColourSetter>& c);
};

class ThemeGate : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(ThemeGate, ZorvaEngine::MonoBehaviour, "", "ThemeGate")
  public:
    scripthost::ArrayOf<ThemeItem*>* themes = nullptr;

    void Start() { Refresh(); }
    void Refresh();
    static void DeclareScriptMembers(scripthost::ClassBuilder<ThemeGate>& c);
};

class ItemChanceToggle : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(ItemChanceToggle, ZorvaEngine::MonoBehaviour, "", "ItemChanceToggle")
  public:
    // The item the player must hold.
    Item* item = nullptr;
    ZorvaEngine::GameObject* shownObject = nullptr;
    ZorvaEngine::GameObject* hiddenObject = nullptr;
    float chance = 0.5f;

    void Start() { Refresh(); }
    void Refresh();
    static void DeclareScriptMembers(scripthost::ClassBuilder<ItemChanceToggle>& c);
};

class ShakeEmitter : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(ShakeEmitter, ZorvaEngine::MonoBehaviour, "", "ShakeEmitter")
  public:
    ZorvaEngine::ParticleEmitter* emitter = nullptr;
    // The device acceleration magnitude that counts as a shake.
    float shakeThreshold = 2.0f;
    float emitDuration = 2.0f;
    bool emitAtStart = false;
    float emitTimer = 0.0f;

    void Start();
    void Update();
    static void DeclareScriptMembers(scripthost::ClassBuilder<ShakeEmitter>& c);
};

class VariantCritter : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(VariantCritter, ZorvaEngine::MonoBehaviour, "", "VariantCritter")
  public:
    ZorvaEngine::ParticleEmitter* emitter = nullptr;
    // The sprite that plays the reaction, and the two looks.
    AnimatedQuadSprite* sprite = nullptr;
    AnimatedQuadSprite* spriteA = nullptr;
    AnimatedQuadSprite* spriteB = nullptr;
    // The ambient sounds of each look, one drawn at random.
    scripthost::ArrayOf<Sound*>* soundsA = nullptr;
    scripthost::ArrayOf<Sound*>* soundsB = nullptr;
    float reactRadius = 2.0f;
    float reactRadiusSquared = 0.0f;

    // The look and ambient sound of the selected theme's variant.
    void Refresh();
    void Settle();
    void Startle();

    void Start();
    void OnEnable();
    void OnDisable();
    void Update();
    static void DeclareScriptMembers(scripthost::ClassBuilder<VariantCritter>& c);

  private:
    GameEvent<Item*>::Token m_SelectionToken = 0;
};

class UpdraftZone : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(UpdraftZone, ZorvaEngine::MonoBehaviour, "", "UpdraftZone")
  public:
    // The wind at the zone's centre line and base.
    float strength = 10.0f;
    // From the trigger's bounds at start.
    float zoneHeight = 1.0f;
    float halfWidth = 1.0f;

    // The lift factor of a point at offset d from the zone's position: 1 at the centre line and the base, 0 at
    // the top and the sides, negative outside the sides.
    float LiftAt(ZorvaEngine::Vector3 d) const;

    void Start();
    void OnTriggerStay(ZorvaEngine::Collider* other);
    static void DeclareScriptMembers(scripthost::ClassBuilder<UpdraftZone>& c);
};

void DeclareAmbientBehaviourScriptClasses(scripthost::ModuleBuilder& m);
