/*
 * Registers the script classes of two test modules with the script host. Each DeclareScriptMembers
 * adds the methods of its class to a ClassBuilder under their script names, and the two functions
 * at the end add the classes themselves to a ModuleBuilder. Methods that act as coroutines return
 * a plain object pointer in C++, so their recorded return type is replaced right after they are
 * added.
 */
#include "Tests/Mono/ScriptCacheTestClasses.h"

namespace monotest
{
namespace
{
// Marks the last declared method as returning System.Collections.IEnumerator (a coroutine).
template <class T> void ReturnsEnumerator(scripthost::ClassBuilder<T>& c)
{
    // The C++ signatures yield ManagedObject*, so the recorded return type has to be overwritten.
    // back() is the method added last: call this directly after its Method line, and never on an
    // empty method list.
    c.GetClass().methods.back()->returnType = {scripthost::kTypeClass,
                                               &scripthost::ClassOf<scripthost::corlib::IEnumerator>()};
}
} // namespace

void GoodBehaviour::DeclareScriptMembers(scripthost::ClassBuilder<GoodBehaviour>& c)
{
    c.Method<&GoodBehaviour::Update>("Update");
    c.Method<&GoodBehaviour::LateUpdate>("LateUpdate");
    c.Method<&GoodBehaviour::Start>("Start");
    // Applies to Start. A Method line put in between would turn that method into the coroutine
    // instead.
    ReturnsEnumerator(c);
    c.Method<&GoodBehaviour::OnRenderImage>("OnRenderImage");
    c.Method<&GoodBehaviour::OnSerializeNetworkView>("OnSerializeNetworkView");
    c.Method<&GoodBehaviour::OnAudioFilterRead>("OnAudioFilterRead");
    c.Method<&GoodBehaviour::OnApplicationPause>("OnApplicationPause");
    c.Method<&GoodBehaviour::OnLevelWasLoaded>("OnLevelWasLoaded");
    c.Method<&GoodBehaviour::OnParticleCollision>("OnParticleCollision");
    c.Method<&GoodBehaviour::OnCollisionEnter>("OnCollisionEnter");
    c.Method<&GoodBehaviour::OnPlayerConnected>("OnPlayerConnected");
    c.Method<&GoodBehaviour::OnBecameVisible>("OnBecameVisible");
    c.Method<&GoodBehaviour::OnControllerColliderHit>("OnControllerColliderHit");
}

void DerivedBehaviour::DeclareScriptMembers(scripthost::ClassBuilder<DerivedBehaviour>& c)
{
    c.Method<&DerivedBehaviour::Update>("Update");
    c.Method<&DerivedBehaviour::Awake>("Awake");
    c.Method<&DerivedBehaviour::OnSerializeNetworkView>("OnSerializeNetworkView");
}

void BadBehaviour::DeclareScriptMembers(scripthost::ClassBuilder<BadBehaviour>& c)
{
    c.Method<&BadBehaviour::Update>("Update");
    c.Method<&BadBehaviour::LateUpdate>("LateUpdate");
    ReturnsEnumerator(c);
    c.Method<&BadBehaviour::Main>("Main");
    ReturnsEnumerator(c);
    c.Method<&BadBehaviour::OnRenderImage>("OnRenderImage");
    c.Method<&BadBehaviour::OnNetworkInstantiate>("OnNetworkInstantiate");
    c.Method<&BadBehaviour::OnApplicationPause>("OnApplicationPause");
    c.Method<&BadBehaviour::OnLevelWasLoaded>("OnLevelWasLoaded");
    c.Method<&BadBehaviour::OnBecameVisible>("OnBecameVisible");
    c.Method<&BadBehaviour::OnApplicationQuit>("OnApplicationQuit");
    c.Method<&BadBehaviour::OnParticleCollision>("OnParticleCollision");
    c.Method<&BadBehaviour::OnCollisionEnter>("OnCollisionEnter");
}

void DeclareScriptCacheEngineClasses(scripthost::ModuleBuilder& m)
{
    m.Class<EngineBehaviour>();
    m.Class<EngineMonoBehaviour>();
    m.Class<EngineScriptableObject>();
    m.Class<EngineTexture>();
    m.Class<EngineRenderTexture>();
    m.Class<EngineTextAsset>();
    m.Class<BitStream>();
    m.Class<NetworkMessageInfo>();
    m.Class<Collision>();
    m.Class<NetworkPlayer>();
}

void DeclareScriptCacheGameClasses(scripthost::ModuleBuilder& m)
{
    m.Class<GoodBehaviour>();
    m.Class<DerivedBehaviour>();
    m.Class<BadBehaviour>();
    m.Class<DataAsset>();
    m.Class<AbstractBehaviour>();
    // The tag struct has no script class macro, so namespace, name and flags are given here by
    // hand.
    m.Declaration<BehaviourInterfaceTag>("Game", "IBehaviour", nullptr,
                                         scripthost::kClassInterface | scripthost::kClassAbstract);
    // The generic flag is added at registration, because the class macro takes only the class, its
    // parent and its script names.
    m.Class<GenericBehaviour>().Flags(scripthost::kClassGeneric);
}
} // namespace monotest
