/*
 * Declares the small class family that the host tests inspect, call and collect. Animal carries
 * one member for each kind of field, method and property the registration handles, Dog overrides a
 * virtual method, and Counter is reached through an interface. The initial values matter, since
 * tests compute their expected results from them.
 */
#pragma once
// A small module of registered classes that the host tests share.

#include "Platform/ScriptHost/ScriptHostRegistration.h"
#include "Platform/ScriptHost/ScriptHostRuntime.h"

#include <stdexcept>

namespace hosttest
{
// Declared but given no body here: it serves as the type that Attribute<SerializeMe> names.
struct SerializeMe; // an attribute class
struct Point
{
    float x = 0.0f;
    float y = 0.0f;
};
// The one-byte underlying type is what the host reports as kTypeU1.
enum class Mood : uint8_t
{
    kCalm = 0,
    kAngry = 3,
};

class Animal : public scripthost::ManagedObject
{
    ZORVA_SCRIPT_CLASS(Animal, scripthost::ManagedObject, "Zoo", "Animal")
  public:
    int32_t legs = 4;
    float weight = 1.5f;
    scripthost::ManagedString* name = nullptr;
    Animal* friendAnimal = nullptr;
    scripthost::ArrayOf<float>* samples = nullptr;
    Point home;
    Mood mood = Mood::kCalm;
    // Not registered as a script field. Only Construct sets it, which lets a test tell whether
    // ".ctor" has run.
    bool constructed = false;
    static Animal* s_Favourite;
    static int s_Finalized;

    void Construct() { constructed = true; }
    // The product is cut toward zero. With the initial 4 legs, 2 more and a scale of 1.5 it gives
    // 9.
    int32_t AddLegs(int32_t more, float scale) { return static_cast<int32_t>((legs + more) * scale); }
    bool IsHeavy() const { return weight > 2.0f; }
    scripthost::ManagedString* Greet(scripthost::ManagedString* other);
    void Fail() { scripthost::RaiseCore("System", "ArgumentException", "bad animal"); }
    // Throws a plain C++ exception instead of a script one, so that Invoke has to translate it.
    void FailWithCppError() { throw std::runtime_error("native trouble"); }
    virtual int32_t Sound() { return 1; }
    Point GetHome() const { return home; }
    // Writes through the pointer into the caller's Point and leaves home alone; 1, 1 becomes 2, 3.
    void MoveHome(Point* target) { *target = Point{target->x + 1.0f, target->y + 2.0f}; }
    static int32_t Twice(int32_t value) { return value * 2; }
    void Finalize() { ++s_Finalized; }
    // Properties: read-write, read-only, one with a private setter, a reference and a static one.
    float get_weight() const { return weight; }
    void set_weight(float value) { weight = value; }
    int32_t get_legCount() const { return legs; }
    Point get_homePoint() const { return home; }
    void set_homePoint(Point value) { home = value; }
    Animal* get_buddy() const { return friendAnimal; }
    void set_buddy(Animal* value) { friendAnimal = value; }
    static int32_t get_census() { return s_Census; }
    static void set_census(int32_t value) { s_Census = value; }
    static int32_t s_Census;

    static void DeclareScriptMembers(scripthost::ClassBuilder<Animal>& c);
};

class Dog : public Animal
{
    ZORVA_SCRIPT_CLASS(Dog, Animal, "Zoo", "Dog")
  public:
    int32_t Sound() override { return 2; }
    static void DeclareScriptMembers(scripthost::ClassBuilder<Dog>& c) { c.Method<&Dog::Sound>("Sound"); }
};

// An enumerator over 0..count-1 implementing System.Collections.IEnumerator by name.
class Counter : public scripthost::ManagedObject
{
    ZORVA_SCRIPT_CLASS(Counter, scripthost::ManagedObject, "Zoo", "Counter")
  public:
    int32_t current = -1;
    int32_t count = 3;
    // Starting from -1 with a count of 3 it answers true for 0, 1 and 2, then false.
    bool MoveNext() { return ++current < count; }
    static void DeclareScriptMembers(scripthost::ClassBuilder<Counter>& c)
    {
        c.Implements<scripthost::corlib::IEnumerator>().Method<&Counter::MoveNext>("MoveNext");
    }
};

constexpr const char* kModuleName = "Zoo.dll";
scripthost::HostModule* RegisterZooModule();
} // namespace hosttest
