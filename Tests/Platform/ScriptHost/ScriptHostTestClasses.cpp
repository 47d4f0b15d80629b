/*
 * Registers the zoo classes with the script host under the names the tests look up.
 * RegisterZooModule hands the host a callback that declares the types, and DeclareScriptMembers
 * binds each C++ member of Animal to a script name, from which the host builds its field, method
 * and property records. The static members defined here are shared by all tests and outlive a
 * single host run.
 */
#include "Tests/Platform/ScriptHost/ScriptHostTestClasses.h"

#include "Platform/ScriptHost/ScriptHostValues.h"

namespace hosttest
{
Animal* Animal::s_Favourite = nullptr;
int Animal::s_Finalized = 0;

// The result is a newly allocated managed string. A null argument gives "hello ", because
// StringToUtf8 answers the empty string for null.
scripthost::ManagedString* Animal::Greet(scripthost::ManagedString* other)
{
    return scripthost::NewStringFromUtf8("hello " + scripthost::StringToUtf8(other));
}

// The order is part of what the tests check: they compare the fields by position and expect
// "Weight" first and "Census" last among the properties.
void Animal::DeclareScriptMembers(scripthost::ClassBuilder<Animal>& c)
{
    c.Field<&Animal::legs>("legs").Attribute<SerializeMe>();
    c.Field<&Animal::weight>("weight", scripthost::kFieldPrivate);
    c.Field<&Animal::name>("name");
    c.Field<&Animal::friendAnimal>("friendAnimal");
    c.Field<&Animal::samples>("samples");
    c.Field<&Animal::home>("home");
    c.Field<&Animal::mood>("mood");
    c.Field<&Animal::s_Favourite>("s_Favourite");
    c.Method<&Animal::Construct>(".ctor");
    c.Method<&Animal::AddLegs>("AddLegs").Attribute<SerializeMe>();
    c.Method<&Animal::IsHeavy>("IsHeavy");
    c.Method<&Animal::Greet>("Greet");
    c.Method<&Animal::Fail>("Fail");
    c.Method<&Animal::FailWithCppError>("FailWithCppError");
    c.Method<&Animal::Sound>("Sound");
    c.Method<&Animal::GetHome>("GetHome");
    c.Method<&Animal::MoveHome>("MoveHome");
    c.Method<&Animal::Twice>("Twice");
    c.Finalizer<&Animal::Finalize>();
    c.Property<&Animal::get_weight, &Animal::set_weight>("Weight").Attribute<SerializeMe>();
    // With no setter given the property is read-only, and its record has a null setter.
    c.Property<&Animal::get_legCount>("LegCount");
    c.Property<&Animal::get_homePoint, &Animal::set_homePoint>("HomePoint", scripthost::kFieldPublic,
                                                               scripthost::kFieldPrivate);
    c.Property<&Animal::get_buddy, &Animal::set_buddy>("Buddy");
    c.Property<&Animal::get_census, &Animal::set_census>("Census");
}
int32_t Animal::s_Census = 0;

scripthost::HostModule* RegisterZooModule()
{
    return scripthost::RegisterModule(
        kModuleName,
        [](scripthost::ModuleBuilder& m)
        {
            const scripthost::HostClass* valueType = &scripthost::ClassOf<scripthost::corlib::ValueType>();
            m.Declaration<SerializeMe>("Zoo", "SerializeMe", &scripthost::ClassOf<scripthost::corlib::Attribute>());
            m.ValueType<Point>("Zoo", "Point", valueType).Field<&Point::x>("x").Field<&Point::y>("y");
            m.Enum<Mood>("Zoo", "Mood", scripthost::GetEnumClass());
            m.Class<Animal>();
            m.Class<Dog>();
            m.Class<Counter>();
        });
}
} // namespace hosttest
