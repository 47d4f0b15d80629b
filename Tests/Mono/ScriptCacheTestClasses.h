/*
 * Declares C++ doubles for engine and game script classes, each tied by a macro to a parent, a
 * script namespace and a script name. The engine classes have no members of their own and serve as
 * bases or as parameter types. The game classes pair usable message signatures in GoodBehaviour
 * with differing ones in BadBehaviour, while DerivedBehaviour redeclares part of what it inherits.
 * Method bodies are empty or return null, so what matters is the signature that
 * DeclareScriptMembers hands to the host.
 */
#pragma once
// Script classes for the method-cache, script-asset and bridge tests: the engine module's behaviour bases
// and signature types, and behaviour-module classes with good and bad lifecycle and message methods.

#include "Platform/ScriptHost/CoreLibrary.h"
#include "Platform/ScriptHost/ScriptHostRegistration.h"
#include "Tests/Mono/MonoTestSupport.h"

#include <cstdint>

namespace monotest
{
// --- Engine module ---
class EngineBehaviour : public EngineComponent
{
    ZORVA_SCRIPT_CLASS(EngineBehaviour, EngineComponent, "ZorvaEngine", "Behaviour")
};
class EngineMonoBehaviour : public EngineBehaviour
{
    ZORVA_SCRIPT_CLASS(EngineMonoBehaviour, EngineBehaviour, "ZorvaEngine", "MonoBehaviour")
};
class EngineScriptableObject : public EngineObject
{
    ZORVA_SCRIPT_CLASS(EngineScriptableObject, EngineObject, "ZorvaEngine", "ScriptableObject")
};
class EngineTexture : public EngineObject
{
    ZORVA_SCRIPT_CLASS(EngineTexture, EngineObject, "ZorvaEngine", "Texture")
};
class EngineRenderTexture : public EngineTexture
{
    ZORVA_SCRIPT_CLASS(EngineRenderTexture, EngineTexture, "ZorvaEngine", "RenderTexture")
};
class EngineTextAsset : public EngineObject
{
    ZORVA_SCRIPT_CLASS(EngineTextAsset, EngineObject, "ZorvaEngine", "TextAsset")
};
class BitStream : public scripthost::ManagedObject
{
    ZORVA_SCRIPT_CLASS(BitStream, scripthost::ManagedObject, "ZorvaEngine", "BitStream")
};
class NetworkMessageInfo : public scripthost::ManagedObject
{
    ZORVA_SCRIPT_CLASS(NetworkMessageInfo, scripthost::ManagedObject, "ZorvaEngine", "NetworkMessageInfo")
};
class Collision : public scripthost::ManagedObject
{
    ZORVA_SCRIPT_CLASS(Collision, scripthost::ManagedObject, "ZorvaEngine", "Collision")
};
class NetworkPlayer : public scripthost::ManagedObject
{
    ZORVA_SCRIPT_CLASS(NetworkPlayer, scripthost::ManagedObject, "ZorvaEngine", "NetworkPlayer")
};

// --- Behaviour module ---
class GoodBehaviour : public EngineMonoBehaviour
{
    ZORVA_SCRIPT_CLASS(GoodBehaviour, EngineMonoBehaviour, "Game", "GoodBehaviour")
  public:
    void Update() {}
    void LateUpdate() {}
    scripthost::ManagedObject* Start() { return nullptr; } // declared as returning IEnumerator
    void OnRenderImage(EngineRenderTexture*, EngineRenderTexture*) {}
    void OnSerializeNetworkView(BitStream*) {}
    void OnAudioFilterRead(scripthost::ArrayOf<float>*, int32_t) {}
    void OnApplicationPause(bool) {}
    void OnLevelWasLoaded(int32_t) {}
    void OnParticleCollision(EngineObject*) {}
    void OnCollisionEnter(Collision*) {}
    void OnPlayerConnected(NetworkPlayer*) {}
    void OnBecameVisible() {}
    void OnControllerColliderHit(GoodBehaviour*) {}
    static void DeclareScriptMembers(scripthost::ClassBuilder<GoodBehaviour>& c);
};
class DerivedBehaviour : public GoodBehaviour
{
    ZORVA_SCRIPT_CLASS(DerivedBehaviour, GoodBehaviour, "Game", "DerivedBehaviour")
  public:
    // Hides the inherited Update instead of overriding it, since neither is virtual. Both classes
    // declare their own Update to the host, so a lookup can tell them apart.
    void Update() {}
    static void Awake() {}
    // Takes the message info as a second parameter, where the base version takes the stream alone.
    void OnSerializeNetworkView(BitStream*, NetworkMessageInfo*) {}
    static void DeclareScriptMembers(scripthost::ClassBuilder<DerivedBehaviour>& c);
};
class BadBehaviour : public EngineMonoBehaviour
{
    // The script namespace is empty here, unlike the "Game" of the neighbouring classes, so a
    // lookup by name must pass an empty namespace.
    ZORVA_SCRIPT_CLASS(BadBehaviour, EngineMonoBehaviour, "", "BadBehaviour")
  public:
    // GoodBehaviour::Update takes nothing. The extra parameter is the whole difference.
    void Update(int32_t) {}
    scripthost::ManagedObject* LateUpdate() { return nullptr; } // coroutine
    scripthost::ManagedObject* Main() { return nullptr; }       // coroutine: slot 11 only, no report
    // Only the first parameter differs from GoodBehaviour: it is the base EngineTexture, not
    // EngineRenderTexture.
    void OnRenderImage(EngineTexture*, EngineRenderTexture*) {}
    void OnNetworkInstantiate() {}
    // An integer where GoodBehaviour takes a bool, so the parameter count matches and only the
    // type tells them apart.
    void OnApplicationPause(int32_t) {}
    void OnLevelWasLoaded(float) {}
    void OnBecameVisible(int32_t) {}
    void OnApplicationQuit(int32_t, int32_t) {}
    void OnParticleCollision(EngineTexture*) {}
    void OnCollisionEnter(BitStream*) {}
    static void DeclareScriptMembers(scripthost::ClassBuilder<BadBehaviour>& c);
};
class DataAsset : public EngineScriptableObject
{
    ZORVA_SCRIPT_CLASS(DataAsset, EngineScriptableObject, "Game", "DataAsset")
};
class AbstractBehaviour : public EngineMonoBehaviour
{
    ZORVA_SCRIPT_CLASS(AbstractBehaviour, EngineMonoBehaviour, "Game", "AbstractBehaviour")
  public:
    // Pure virtual, so C++ code cannot construct this class.
    virtual void Run() = 0;
};
// Gives the IBehaviour interface a C++ type of its own to be registered under.
struct BehaviourInterfaceTag
{
};
class GenericBehaviour : public EngineMonoBehaviour
{
    // The suffix follows the .NET naming of generic types: a backquote and the number of type
    // parameters, here one.
    ZORVA_SCRIPT_CLASS(GenericBehaviour, EngineMonoBehaviour, "Game", "GenericBehaviour`1")
};

void DeclareScriptCacheEngineClasses(scripthost::ModuleBuilder& m);
void DeclareScriptCacheGameClasses(scripthost::ModuleBuilder& m);
} // namespace monotest
