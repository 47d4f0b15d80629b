#pragma once
// Fixture of the generic binding tests: a fresh object module with the scene, script component, script asset
// and animation classes and two native test components, the script host started on a test bundle whose
// engine and game modules hold the test behaviours, an awake runtime manager, and a fresh binding cache
// (the runtime's own is replaced per test) with the behaviour binding of kind 24 registered.

#include "Platform/ScriptHost/ScriptHostRegistration.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Binding/GenericAnimationBindingCache.h"
#include "Runtime/Animation/GenericBinding.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Scene/Component.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Scene/Transform.h"
#include "Runtime/Core/Utilities/CRC32.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/ScriptInterface/ScriptObjectClasses.h"
#include "Tests/Support/TestBundleFolders.h"
#include "Tests/Support/TestGameObjects.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace bindingtest
{
inline uint32_t Crc(const char* text)
{
    return ComputeCRC32(text, std::strlen(text));
}

// A transform curve's binding on a path ("" is the root).
GenericBinding TransformCurve(const char* path, uint32_t attribute);
// A curve's binding on the path "Panel" (or another).
GenericBinding Curve(int classID, uint32_t attribute, uint8_t customType = 0, uint8_t isPPtr = 0,
                     const char* path = "Panel");
// A clip compiled by hand: its bindings in curve order over streamed, dense (one frame, every sample 0.5) and
// constant curves.
AnimationClip* MakeCompiledClip(const std::vector<GenericBinding>& bindings, uint32_t streamed, uint32_t dense,
                                const std::vector<float>& constants);

// A native component with a field of every kind the binder tells apart.
class AnimatedFields : public Component
{
    ZORVA_DECLARE_OBJECT_CLASS(AnimatedFields, Component, 230, false)
    ZORVA_DECLARE_OBJECT_TRANSFERS()

  public:
    explicit AnimatedFields(MemLabelIdentifier label, ObjectCreationMode mode = kCreateObjectDefault)
        : Component(label, mode)
    {
    }
    static void RegisterClass() { RegisterObjectClass<AnimatedFields>(); }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
    // Counts the awake calls of the animation write-back (mode 16).
    void AwakeAfterLoad(int awakeMode) override
    {
        Super::AwakeAfterLoad(awakeMode);
        if (awakeMode == 16)
            ++animationAwakes;
    }

    float m_Speed = 1.0f;
    bool m_Flag = false;
    uint8_t m_Toggle = 0; // an integer that holds a boolean
    uint8_t m_Count = 0;  // a plain integer
    ColorRGBAf m_Color{0.1f, 0.2f, 0.3f, 0.4f};
    float m_Locked = 2.0f; // marked not animatable
    int32_t m_Steps = 3;
    int animationAwakes = 0;
};

// A second component class derived from the first, so a binding on class 230 finds it too.
class MoreAnimatedFields : public AnimatedFields
{
    ZORVA_DECLARE_OBJECT_CLASS(MoreAnimatedFields, AnimatedFields, 231, false)

  public:
    explicit MoreAnimatedFields(MemLabelIdentifier label, ObjectCreationMode mode = kCreateObjectDefault)
        : AnimatedFields(label, mode)
    {
    }
    static void RegisterClass() { RegisterObjectClass<MoreAnimatedFields>(); }
};

// The test modules' behaviour classes (their engine side is the script component).
class ScriptBehaviour : public ZorvaEngine::Component
{
    ZORVA_SCRIPT_CLASS(ScriptBehaviour, ZorvaEngine::Component, "ZorvaEngine", "Behaviour")
};
class ScriptMonoBehaviour : public ScriptBehaviour
{
    ZORVA_SCRIPT_CLASS(ScriptMonoBehaviour, ScriptBehaviour, "ZorvaEngine", "MonoBehaviour")
};

class Glider : public ScriptMonoBehaviour
{
    ZORVA_SCRIPT_CLASS(Glider, ScriptMonoBehaviour, "", "Glider")
  public:
    float speed = 1.5f;
    bool gliding = false;
    uint8_t gear = 2;
    int32_t laps = 0;
    float lift = 0.25f;
    static void DeclareScriptMembers(scripthost::ClassBuilder<Glider>& c);
};

class Beacon : public ScriptMonoBehaviour
{
    ZORVA_SCRIPT_CLASS(Beacon, ScriptMonoBehaviour, "", "Beacon")
  public:
    float intensity = 2.0f;
    bool lit = true;
    static void DeclareScriptMembers(scripthost::ClassBuilder<Beacon>& c);
};

// A behaviour answering "OnAnimatorMove" (the Animator tests count its calls).
class Mover : public ScriptMonoBehaviour
{
    ZORVA_SCRIPT_CLASS(Mover, ScriptMonoBehaviour, "", "Mover")
  public:
    int moves = 0;
    void OnAnimatorMove() { ++moves; }
    static void DeclareScriptMembers(scripthost::ClassBuilder<Mover>& c);
};

// A behaviour answering "OnAnimatorIK" (the layers it was called for, in order) and the animation event
// "Step" (counted).
class AnimatorListener : public ScriptMonoBehaviour
{
    ZORVA_SCRIPT_CLASS(AnimatorListener, ScriptMonoBehaviour, "", "AnimatorListener")
  public:
    std::vector<int> layers;
    int steps = 0;
    void OnAnimatorIK(int layer) { layers.push_back(layer); }
    void Step() { ++steps; }
    static void DeclareScriptMembers(scripthost::ClassBuilder<AnimatorListener>& c);
};

class BindingTest : public ::testing::Test
{
  protected:
    void SetUp() override;
    void TearDown() override;

    GenericAnimationBindingCache& Cache() const { return *GetGenericAnimationBindingCache(); }
    static Transform& TransformOf(GameObject* owner) { return *owner->GetTransformPtr(); }
    template <class T> static T* AddComponent(GameObject* owner)
    {
        T* component = static_cast<T*>(Object::Produce(T::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        component->Reset();
        owner->AddComponentInternal(component);
        return component;
    }
    // A script component of the class with its script asset, added to the game object and awoken.
    template <class T> MonoBehaviour* AddScript(GameObject* owner)
    {
        return AddScript(owner, &scripthost::ClassOf<T>());
    }
    MonoBehaviour* AddScript(GameObject* owner, ScriptingClassPtr klass);

    TestBundleFolders m_Folders;
};
} // namespace bindingtest
