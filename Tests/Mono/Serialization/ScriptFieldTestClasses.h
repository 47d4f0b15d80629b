#pragma once
// Script classes holding every value kind of script fields, registered with the script host as the test's
// engine module "ZorvaEngine.dll" (so a runtime manager finds the engine classes in it): the engine value structs,
// wrappers of engine values (curve, gradient, rectangle offset, GUI style) whose constructors make their native values,
// wrappers of engine objects, nested serializable classes, and lists made as the host's constructed list classes.
// Shared by the value-kind tests, the round-trip tests and the script-field read fuzz target.

#include "Platform/ScriptHost/ScriptHostRegistration.h"
#include "Runtime/Core/Math/AnimationCurve.h"
#include "Runtime/Core/Math/Gradient.h"
#include "Runtime/IMGUI/Base/GUIStyle.h"
#include "Runtime/Mono/ScriptingTypes.h"
#include "Runtime/Mono/Serialization/ScriptFieldCommands.h"
#include "Runtime/Mono/Serialization/ScriptFieldEngineValues.h"

#include <cstdint>

namespace fieldkinds
{
struct V2
{
    float x, y;
};
struct V3
{
    float x, y, z;
};
struct V4
{
    float x, y, z, w;
};
struct QuaternionValue
{
    float x, y, z, w;
};
struct RectValue
{
    float x, y, width, height;
};
struct Matrix
{
    float m[16]; // column by column
};
struct BoundsValue
{
    V3 center, extents;
};
struct ColorValue
{
    float r, g, b, a;
};
struct Color32Value
{
    uint8_t r, g, b, a;
};
struct MaskValue
{
    int32_t m_Mask;
};

// A script wrapper of an engine value: the constructor makes the native value, the finalizer frees it.
template <class Native> class NativeWrapper : public ScriptingNativeValueObject
{
  public:
    void Construct() { m_NativeValue = new Native(); }
    void Finalize() { delete static_cast<Native*>(m_NativeValue); }
    Native& Value() { return *static_cast<Native*>(m_NativeValue); }
    static void DeclareScriptMembers(scripthost::ClassBuilder<NativeWrapper>& c)
    {
        c.template Method<&NativeWrapper::Construct>(".ctor");
        c.template Finalizer<&NativeWrapper::Finalize>();
    }
};
using CurveWrapper = NativeWrapper<AnimationCurve>;
using GradientWrapper = NativeWrapper<Gradient>;
using RectOffsetWrapper = NativeWrapper<RectOffset>;
using StyleWrapper = NativeWrapper<GUIStyle>;

class EngineObject : public ScriptingObject
{
    ZORVA_SCRIPT_CLASS(EngineObject, scripthost::ManagedObject, "ZorvaEngine", "Object")
};
// Wrappers of the tests' engine objects.
class Thing : public EngineObject
{
    ZORVA_SCRIPT_CLASS(Thing, EngineObject, "ZorvaEngine", "Thing")
};
class OtherThing : public EngineObject
{
    ZORVA_SCRIPT_CLASS(OtherThing, EngineObject, "ZorvaEngine", "OtherThing")
};
class EngineBehaviour : public EngineObject
{
    ZORVA_SCRIPT_CLASS(EngineBehaviour, EngineObject, "ZorvaEngine", "MonoBehaviour")
};

// A serializable class with a number and a reference.
class Inner : public scripthost::ManagedObject
{
    ZORVA_SCRIPT_CLASS(Inner, scripthost::ManagedObject, "", "Inner")
  public:
    int32_t value = 0;
    Thing* ref = nullptr;
    static void DeclareScriptMembers(scripthost::ClassBuilder<Inner>& c)
    {
        c.Flags(kScriptClassSerializable);
        c.Field<&Inner::value>("value").Field<&Inner::ref>("ref");
    }
};

// A behaviour's script class with a field of every value kind.
class Everything : public EngineBehaviour
{
    ZORVA_SCRIPT_CLASS(Everything, EngineBehaviour, "", "Everything")
  public:
    bool flag = false;
    uint8_t level = 0;
    int32_t count = 0;
    float ratio = 0;
    double precise = 0;
    scripthost::ManagedString* text = nullptr;
    V2 v2{};
    V3 v3{};
    V4 v4{};
    RectValue rect{};
    QuaternionValue rotation{};
    Matrix matrix{};
    BoundsValue bounds{};
    ColorValue color{};
    Color32Value color32{};
    MaskValue mask{};
    CurveWrapper* curve = nullptr;
    GradientWrapper* gradient = nullptr;
    RectOffsetWrapper* offset = nullptr;
    StyleWrapper* style = nullptr;
    Thing* target = nullptr;
    Thing* none = nullptr;
    Inner* inner = nullptr;
    scripthost::ArrayOf<scripthost::ManagedString*>* names = nullptr;
    scripthost::ArrayOf<V3>* points = nullptr;
    scripthost::ArrayOf<Thing*>* targets = nullptr;
    scripthost::ArrayOf<Inner*>* inners = nullptr;
    scripthost::ArrayOf<RectOffsetWrapper*>* offsets = nullptr;
    scripthost::ManagedList* numbers = nullptr; // List<int>
    scripthost::ManagedList* things = nullptr;  // List<Thing>
    static void DeclareScriptMembers(scripthost::ClassBuilder<Everything>& c);
};

constexpr const char* kFieldKindsModule = "ZorvaEngine.dll";

// Registers the module once (and the host's core library with it) and fills the classes the command lists
// recognise. The script host's root domain is started when it is not running.
void RegisterFieldKindClasses();
const ScriptFieldCoreClasses& GetFieldKindCoreClasses();
// The constructed list classes of the two list fields.
const scripthost::HostClass* GetIntListClass();
const scripthost::HostClass* GetThingListClass();
scripthost::ManagedList* NewList(const scripthost::HostClass* listClass, scripthost::ManagedArray* items,
                                 int32_t count);
} // namespace fieldkinds
