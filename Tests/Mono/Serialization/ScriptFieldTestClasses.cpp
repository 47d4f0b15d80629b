/*
 * Builds the script classes of the value-kind tests in the script host and collects their records
 * in one ScriptFieldCoreClasses. RegisterFieldKindClasses must run first: it registers the module
 * through DeclareModule, makes the two constructed list classes, patches them into Everything's
 * list fields and then fills g_Core. The accessors only hand out that file-level state, so before
 * registration they give null list classes and an unfilled core. Later calls change nothing, which
 * keeps the record pointers stable for the rest of the process.
 */
#include "Tests/Mono/Serialization/ScriptFieldTestClasses.h"

#include "Platform/ScriptHost/ScriptHostRuntime.h"
#include "Runtime/Mono/ScriptingUtility.h"

namespace fieldkinds
{
using scripthost::ClassOf;
using scripthost::HostClass;

// The order here is the order of the fields in the class record. The names "numbers" and "things"
// are also looked up by SetFieldClass, so renaming them here means renaming them there.
void Everything::DeclareScriptMembers(scripthost::ClassBuilder<Everything>& c)
{
    c.Field<&Everything::flag>("flag")
        .Field<&Everything::level>("level")
        .Field<&Everything::count>("count")
        .Field<&Everything::ratio>("ratio")
        .Field<&Everything::precise>("precise")
        .Field<&Everything::text>("text")
        .Field<&Everything::v2>("v2")
        .Field<&Everything::v3>("v3")
        .Field<&Everything::v4>("v4")
        .Field<&Everything::rect>("rect")
        .Field<&Everything::rotation>("rotation")
        .Field<&Everything::matrix>("matrix")
        .Field<&Everything::bounds>("bounds")
        .Field<&Everything::color>("color")
        .Field<&Everything::color32>("color32")
        .Field<&Everything::mask>("mask")
        .Field<&Everything::curve>("curve")
        .Field<&Everything::gradient>("gradient")
        .Field<&Everything::offset>("offset")
        .Field<&Everything::style>("style")
        .Field<&Everything::target>("target")
        .Field<&Everything::none>("none")
        .Field<&Everything::inner>("inner")
        .Field<&Everything::names>("names")
        .Field<&Everything::points>("points")
        .Field<&Everything::targets>("targets")
        .Field<&Everything::inners>("inners")
        .Field<&Everything::offsets>("offsets")
        .Field<&Everything::numbers>("numbers")
        .Field<&Everything::things>("things");
}

namespace
{
// Also serves as the mark that registration has been done.
scripthost::HostModule* g_Module = nullptr;
ScriptFieldCoreClasses g_Core;
HostClass* g_IntList = nullptr;
HostClass* g_ThingList = nullptr;

// The wrapper template names no script class of its own, so the name, namespace and parent are
// given here and the constructor and finalizer are declared by a direct call.
template <class W> void DeclareWrapper(scripthost::ModuleBuilder& m, const char* name)
{
    scripthost::ClassBuilder<W> builder = m.Class<W>("ZorvaEngine", name, &ClassOf<scripthost::ManagedObject>());
    W::DeclareScriptMembers(builder);
}

void DeclareModule(scripthost::ModuleBuilder& m)
{
    // The engine structs are registered without fields; a command list knows them by their class
    // record, through the g_Core pointers.
    m.ValueType<V2>("ZorvaEngine", "Vector2", nullptr);
    m.ValueType<V3>("ZorvaEngine", "Vector3", nullptr);
    m.ValueType<V4>("ZorvaEngine", "Vector4", nullptr);
    m.ValueType<QuaternionValue>("ZorvaEngine", "Quaternion", nullptr);
    m.ValueType<RectValue>("ZorvaEngine", "Rect", nullptr);
    m.ValueType<Matrix>("ZorvaEngine", "Matrix4x4", nullptr);
    m.ValueType<BoundsValue>("ZorvaEngine", "Bounds", nullptr);
    m.ValueType<ColorValue>("ZorvaEngine", "Color", nullptr);
    m.ValueType<Color32Value>("ZorvaEngine", "Color32", nullptr);
    m.ValueType<MaskValue>("ZorvaEngine", "LayerMask", nullptr);
    DeclareWrapper<CurveWrapper>(m, "AnimationCurve");
    DeclareWrapper<GradientWrapper>(m, "Gradient");
    DeclareWrapper<RectOffsetWrapper>(m, "RectOffset");
    DeclareWrapper<StyleWrapper>(m, "GUIStyle");
    m.Class<EngineObject>();
    m.Class<Thing>();
    m.Class<OtherThing>();
    m.Class<EngineBehaviour>();
    m.Class<Inner>();
    m.Class<Everything>();
}

// A constructed List<T>: the core library's list class with its item array typed T[].
HostClass* MakeListClass(const HostClass* elementClass)
{
    // A copy, so that retyping the item array leaves the shared ManagedList record alone. Index 1
    // relies on the field order of that record. The copy is never deleted, because class records
    // keep pointing to it.
    HostClass* list = new HostClass(ClassOf<scripthost::ManagedList>());
    list->fields[1].type.klass = scripthost::ArrayClassOf(elementClass);
    return list;
}

// Changes the class of a field but not its type code. A name that matches no field changes nothing
// and gives no sign of it.
void SetFieldClass(HostClass& owner, const char* name, const HostClass* klass)
{
    for (scripthost::HostField& field : owner.fields)
        if (field.name == name)
            field.type.klass = klass;
}
} // namespace

void RegisterFieldKindClasses()
{
    if (!scripthost::IsRunning())
        scripthost::InitializeRootDomain("Field Test Domain", "v2.0.50727");
    // A second pass would add the module to loadedModules again and replace list classes that
    // callers may already hold.
    if (g_Module != nullptr)
        return;
    g_Module = scripthost::RegisterModule(kFieldKindsModule, &DeclareModule);
    g_IntList = MakeListClass(&ClassOf<int32_t>());
    g_ThingList = MakeListClass(&ClassOf<Thing>());
    // Both members are plain ManagedList pointers in C++, which say nothing about the element
    // type. Only this step makes them lists of int and of Thing.
    SetFieldClass(ClassOf<Everything>(), "numbers", g_IntList);
    SetFieldClass(ClassOf<Everything>(), "things", g_ThingList);

    g_Core.systemObject = &ClassOf<scripthost::ManagedObject>();
    g_Core.engineObject = &ClassOf<EngineObject>();
    g_Core.monoBehaviour = &ClassOf<EngineBehaviour>();
    g_Core.vector2 = &ClassOf<V2>();
    g_Core.vector3 = &ClassOf<V3>();
    g_Core.vector4 = &ClassOf<V4>();
    g_Core.quaternion = &ClassOf<QuaternionValue>();
    g_Core.rect = &ClassOf<RectValue>();
    g_Core.matrix4x4 = &ClassOf<Matrix>();
    g_Core.bounds = &ClassOf<BoundsValue>();
    g_Core.color = &ClassOf<ColorValue>();
    g_Core.color32 = &ClassOf<Color32Value>();
    g_Core.layerMask = &ClassOf<MaskValue>();
    g_Core.animationCurve = &ClassOf<CurveWrapper>();
    g_Core.gradient = &ClassOf<GradientWrapper>();
    g_Core.rectOffset = &ClassOf<RectOffsetWrapper>();
    g_Core.guiStyle = &ClassOf<StyleWrapper>();
    g_Core.coreLibrary = scripthost::GetImageModule(scripthost::GetCoreLibraryImage());
    g_Core.loadedModules.push_back(g_Module);
}

const ScriptFieldCoreClasses& GetFieldKindCoreClasses()
{
    return g_Core;
}

const scripthost::HostClass* GetIntListClass()
{
    return g_IntList;
}

const scripthost::HostClass* GetThingListClass()
{
    return g_ThingList;
}

// Stores the array itself, not a copy, and takes the count separately, so a list can have spare
// room: an array of 4 with count 3 is a list of three. The caller keeps count within the array's
// length.
scripthost::ManagedList* NewList(const scripthost::HostClass* listClass, scripthost::ManagedArray* items, int32_t count)
{
    scripthost::ManagedList* list = static_cast<scripthost::ManagedList*>(NewScriptingObject(listClass));
    list->_items = items;
    list->_size = count;
    return list;
}
} // namespace fieldkinds
