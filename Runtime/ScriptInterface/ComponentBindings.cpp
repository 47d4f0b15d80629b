/*
 * Serves the script calls that go from a component or a game object to another component. A call
 * on a component first finds its game object through AttachedGameObject, while a call on a game
 * object unwraps it directly; both then use the same lookup by class ID or by script type. The
 * fixed getters are instances of two templates whose arguments hold the class ID and the match
 * rule. Two functions register them, one for each script class, and no state is kept between
 * calls.
 */
#include "Runtime/ScriptInterface/ComponentBindings.h"

#include "Runtime/Core/Scene/Component.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Mono/ComponentQueries.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingObjectBridge.h"
#include "Runtime/ScriptInterface/GameObjectBindings.h"
#include "Runtime/ScriptInterface/InternalCallRegistration.h"
#include "Runtime/ScriptInterface/ScriptingObjectUnwrap.h"

namespace ZorvaEngine
{
namespace
{
// The component getters: the property, the engine class and whether only that exact class matches.
// Class IDs 131 and 148 belong to no registered class, so their getters give null.
enum : int
{
    // These numbers are handed to the component lookup as engine class IDs, so they must equal the
    // engine's own and cannot be renumbered.
    kTransform = 4,
    kCamera = 20,
    kRenderer = 25,
    kRigidbody2D = 50,
    kCollider2D = 53,
    kRigidbody = 54,
    kCollider = 56,
    kHingeJoint = 59,
    kConstantForce = 75,
    kAudioSource = 82,
    kParticleEmitter = 88,
    kLight = 108,
    kAnimation = 111,
    kGUITexture = 131,
    kGUIText = 132,
    kGUIElement = 133,
    kNetworkView = 148,
    kParticleSystem = 198,
};

// Two different failures end here: a script object without an engine component raises in the
// unwrap, and a component that exists but has no game object raises the message from the header.
// Callers can use the result without a test.
GameObject& AttachedGameObject(ScriptingObjectPtr self)
{
    Component& component = *ScriptingObjectToObjectOrRaise<Component>(self);
    GameObject* gameObject = component.GetGameObjectPtr();
    // The message is passed as an argument to "%s" and not as the format itself, so a percent sign
    // in it would do no harm. The raise must not return, as the pointer is dereferenced next.
    if (gameObject == nullptr)
        RaiseZorvaException("%s", kComponentNotAttachedMessage);
    return *gameObject;
}

// Class ID and match rule are template arguments because an internal call passes only self. Each
// instance is thus a plain function with its own address: ComponentGetter<kCollider, false> looks
// up ID 56 and also accepts classes derived from it, while <kCamera, true> accepts ID 20 alone.
template <int ClassID, bool Exact> ScriptingObjectPtr ComponentGetter(ScriptingObjectPtr self)
{
    return GetComponentScriptObject(AttachedGameObject(self), ClassID, Exact);
}

// Differs from ComponentGetter only in the first step: self already is the game object, so the
// error for an unattached component cannot arise here.
template <int ClassID, bool Exact> ScriptingObjectPtr GameObjectGetter(ScriptingObjectPtr self)
{
    return GetComponentScriptObject(*ScriptingObjectToObjectOrRaise<GameObject>(self), ClassID, Exact);
}
} // namespace

ScriptingObjectPtr Component_CUSTOM_InternalGetTransform(ScriptingObjectPtr self)
{
    // Goes through the same template as the registered getters, so a component without a game
    // object raises here too.
    return ComponentGetter<kTransform, true>(self);
}

ScriptingObjectPtr Component_CUSTOM_InternalGetGameObject(ScriptingObjectPtr self)
{
    Component& component = *ScriptingObjectToObjectOrRaise<Component>(self);
    // The pointer goes on without a null test, so a component that has no game object does not
    // raise here, unlike in the other calls on a component.
    return GetOrCreateScriptingObject(component.GetGameObjectPtr());
}

ScriptingObjectPtr Component_CUSTOM_GetComponent(ScriptingObjectPtr self, ScriptingObjectPtr type)
{
    // The leading :: picks the lookup function from the global namespace. The type is passed on
    // unchecked.
    return ::GetComponentOfScriptingType(AttachedGameObject(self), type);
}

ScriptingArrayPtr Component_CUSTOM_GetComponentsWithCorrectReturnType(ScriptingObjectPtr self, ScriptingObjectPtr type)
{
    // The four flags are matched by position only, and swapping two of them still compiles, so
    // compare them with the declaration in ComponentQueries.h before changing one.
    return ::GetComponentsOfScriptingType(AttachedGameObject(self), type, true, false, true, false);
}

void RegisterComponentInternalCalls()
{
    RegisterInternalCallFunction("ZorvaEngine.Component::InternalGetTransform", &Component_CUSTOM_InternalGetTransform);
    RegisterInternalCallFunction("ZorvaEngine.Component::InternalGetGameObject",
                                 &Component_CUSTOM_InternalGetGameObject);
    // The second template argument decides what is found: with false, a component of a derived
    // class is returned as well; with true, as for rigidbody2D on the next line, only the exact
    // class is.
    RegisterInternalCallFunction("ZorvaEngine.Component::get_rigidbody", &ComponentGetter<kRigidbody, false>);
    RegisterInternalCallFunction("ZorvaEngine.Component::get_rigidbody2D", &ComponentGetter<kRigidbody2D, true>);
    RegisterInternalCallFunction("ZorvaEngine.Component::get_camera", &ComponentGetter<kCamera, true>);
    RegisterInternalCallFunction("ZorvaEngine.Component::get_light", &ComponentGetter<kLight, true>);
    RegisterInternalCallFunction("ZorvaEngine.Component::get_animation", &ComponentGetter<kAnimation, true>);
    RegisterInternalCallFunction("ZorvaEngine.Component::get_renderer", &ComponentGetter<kRenderer, false>);
    RegisterInternalCallFunction("ZorvaEngine.Component::get_audio", &ComponentGetter<kAudioSource, false>);
    RegisterInternalCallFunction("ZorvaEngine.Component::get_guiText", &ComponentGetter<kGUIText, false>);
    RegisterInternalCallFunction("ZorvaEngine.Component::get_collider", &ComponentGetter<kCollider, false>);
    RegisterInternalCallFunction("ZorvaEngine.Component::get_collider2D", &ComponentGetter<kCollider2D, false>);
    RegisterInternalCallFunction("ZorvaEngine.Component::get_particleEmitter",
                                 &ComponentGetter<kParticleEmitter, false>);
    RegisterInternalCallFunction("ZorvaEngine.Component::GetComponent", &Component_CUSTOM_GetComponent);
    RegisterInternalCallFunction("ZorvaEngine.Component::GetComponentsWithCorrectReturnType",
                                 &Component_CUSTOM_GetComponentsWithCorrectReturnType);
}

// Registers the same kind of getters for game objects, along with some that have no counterpart in
// the list above, such as hingeJoint. ComponentBindings.h does not declare this function.
void RegisterGameObjectComponentGetters()
{
    RegisterInternalCallFunction("ZorvaEngine.GameObject::get_transform", &GameObjectGetter<kTransform, true>);
    // Where a property is in both lists, class ID and match rule are the same, so
    // component.rigidbody and gameObject.rigidbody agree. Change both entries together.
    RegisterInternalCallFunction("ZorvaEngine.GameObject::get_rigidbody", &GameObjectGetter<kRigidbody, false>);
    RegisterInternalCallFunction("ZorvaEngine.GameObject::get_rigidbody2D", &GameObjectGetter<kRigidbody2D, true>);
    RegisterInternalCallFunction("ZorvaEngine.GameObject::get_camera", &GameObjectGetter<kCamera, true>);
    RegisterInternalCallFunction("ZorvaEngine.GameObject::get_light", &GameObjectGetter<kLight, true>);
    RegisterInternalCallFunction("ZorvaEngine.GameObject::get_animation", &GameObjectGetter<kAnimation, true>);
    RegisterInternalCallFunction("ZorvaEngine.GameObject::get_constantForce", &GameObjectGetter<kConstantForce, false>);
    RegisterInternalCallFunction("ZorvaEngine.GameObject::get_renderer", &GameObjectGetter<kRenderer, false>);
    RegisterInternalCallFunction("ZorvaEngine.GameObject::get_audio", &GameObjectGetter<kAudioSource, false>);
    RegisterInternalCallFunction("ZorvaEngine.GameObject::get_guiText", &GameObjectGetter<kGUIText, false>);
    RegisterInternalCallFunction("ZorvaEngine.GameObject::get_networkView", &GameObjectGetter<kNetworkView, false>);
    RegisterInternalCallFunction("ZorvaEngine.GameObject::get_guiElement", &GameObjectGetter<kGUIElement, false>);
    RegisterInternalCallFunction("ZorvaEngine.GameObject::get_guiTexture", &GameObjectGetter<kGUITexture, false>);
    RegisterInternalCallFunction("ZorvaEngine.GameObject::get_collider", &GameObjectGetter<kCollider, false>);
    RegisterInternalCallFunction("ZorvaEngine.GameObject::get_collider2D", &GameObjectGetter<kCollider2D, false>);
    RegisterInternalCallFunction("ZorvaEngine.GameObject::get_hingeJoint", &GameObjectGetter<kHingeJoint, false>);
    RegisterInternalCallFunction("ZorvaEngine.GameObject::get_particleEmitter",
                                 &GameObjectGetter<kParticleEmitter, false>);
    RegisterInternalCallFunction("ZorvaEngine.GameObject::get_particleSystem",
                                 &GameObjectGetter<kParticleSystem, false>);
}
} // namespace ZorvaEngine
