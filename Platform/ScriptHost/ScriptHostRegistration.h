#pragma once
// Registration of C++ classes with the script host: one short declaration per member, next to the class.
//
//   class Player : public ZorvaEngine::MonoBehaviour
//   {
//       ZORVA_SCRIPT_CLASS(Player, ZorvaEngine::MonoBehaviour, "", "Player")
//     public:
//       float speed = 4.0f;
//       void Update();
//       static void DeclareScriptMembers(scripthost::ClassBuilder<Player>& c)
//       {
//           c.Field<&Player::speed>("speed").Attribute<ZorvaEngine::SerializeField>();
//           c.Method<&Player::Update>("Update");
//       }
//   };
//   // once, where the game's module is registered:
//   scripthost::RegisterModule("Assembly-CSharp.dll", [](scripthost::ModuleBuilder& m) { m.Class<Player>(); });
//
// Types map to type codes by their C++ type: bool, char16_t, the integer widths, float, double,
// ManagedString* (string), ArrayOf<T>* (T[]), ManagedObject* (object), pointers to other managed classes
// (class), registered structs (value type) and enums (value type with the enum flag). Methods are
// member functions (instance) or plain functions (static); their thunks unpack the host's argument-pointer
// array (a value's address for value kinds, the object itself for reference kinds) and box value results.

#include "Platform/ScriptHost/CoreLibrary.h"
#include "Platform/ScriptHost/HostClass.h"
#include "Platform/ScriptHost/ManagedTypes.h"
#include "Platform/ScriptHost/ScriptHostExceptions.h"
#include "Platform/ScriptHost/ScriptHostValues.h"

#include <cstddef>
#include <new>
#include <tuple>
#include <type_traits>
#include <utility>

// Inside a managed class body: its parent, namespace and script name.
#define ZORVA_SCRIPT_CLASS(ClassName, ParentClass, NamespaceText, NameText)                                            \
  public:                                                                                                              \
    using ScriptParent = ParentClass;                                                                                  \
    static constexpr const char* kScriptNamespace = NamespaceText;                                                     \
    static constexpr const char* kScriptName = NameText;

namespace scripthost
{
// The array class of an element class ("Single[]"), created on first request.
const HostClass* ArrayClassOf(const HostClass* elementClass);

namespace registration
{
template <class T> struct IsArrayOf : std::false_type
{
};
template <class E> struct IsArrayOf<ArrayOf<E>> : std::true_type
{
};

template <class T> HostType TypeOf();

template <class T> HostType PointerTypeOf()
{
    if constexpr (std::is_same_v<T, ManagedString>)
        return {kTypeString, &ClassOf<ManagedString>()};
    else if constexpr (std::is_same_v<T, ManagedObject>)
        return {kTypeObject, &ClassOf<ManagedObject>()};
    else if constexpr (IsArrayOf<T>::value)
        return {kTypeSzArray, TypedArrayClassOf<typename T::ElementType>(TypeOf<typename T::ElementType>().klass)};
    else if constexpr (std::is_same_v<T, ManagedArray>)
        return {kTypeSzArray, &ClassOf<ManagedArray>()};
    else
        return {kTypeClass, &ClassOf<T>()};
}

template <class T> HostType TypeOf()
{
    using U = std::remove_cvref_t<T>;
    if constexpr (std::is_void_v<U>)
        return {kTypeVoid, nullptr};
    else if constexpr (std::is_same_v<U, bool>)
        return {kTypeBoolean, &ClassOf<bool>()};
    else if constexpr (std::is_same_v<U, char16_t>)
        return {kTypeChar, &ClassOf<char16_t>()};
    else if constexpr (std::is_same_v<U, int8_t>)
        return {kTypeI1, &ClassOf<int8_t>()};
    else if constexpr (std::is_same_v<U, uint8_t>)
        return {kTypeU1, &ClassOf<uint8_t>()};
    else if constexpr (std::is_same_v<U, int16_t>)
        return {kTypeI2, &ClassOf<int16_t>()};
    else if constexpr (std::is_same_v<U, uint16_t>)
        return {kTypeU2, &ClassOf<uint16_t>()};
    else if constexpr (std::is_same_v<U, int32_t>)
        return {kTypeI4, &ClassOf<int32_t>()};
    else if constexpr (std::is_same_v<U, uint32_t>)
        return {kTypeU4, &ClassOf<uint32_t>()};
    else if constexpr (std::is_same_v<U, int64_t>)
        return {kTypeI8, &ClassOf<int64_t>()};
    else if constexpr (std::is_same_v<U, uint64_t>)
        return {kTypeU8, &ClassOf<uint64_t>()};
    else if constexpr (std::is_same_v<U, float>)
        return {kTypeR4, &ClassOf<float>()};
    else if constexpr (std::is_same_v<U, double>)
        return {kTypeR8, &ClassOf<double>()};
    else if constexpr (std::is_same_v<U, void*>)
        return {kTypeIntPtr, &ClassOf<corlib::IntPtr>()};
    else if constexpr (std::is_pointer_v<U>)
    {
        using Pointee = std::remove_cv_t<std::remove_pointer_t<U>>;
        if constexpr (std::is_base_of_v<ManagedObject, Pointee>)
            return PointerTypeOf<Pointee>();
        else
        {
            // A pointer to anything else is a by-reference parameter of the pointee's type.
            HostType type = TypeOf<Pointee>();
            type.byReference = true;
            return type;
        }
    }
    else
        return {kTypeValueType, &ClassOf<U>()};
}

template <class T>
constexpr bool kIsReferenceArgument = std::is_pointer_v<std::remove_cvref_t<T>>&&
    std::is_base_of_v<ManagedObject, std::remove_cv_t<std::remove_pointer_t<std::remove_cvref_t<T>>>>;

template <class P> decltype(auto) Unpack(void* argument)
{
    using U = std::remove_cvref_t<P>;
    if constexpr (kIsReferenceArgument<P>)
        return static_cast<U>(static_cast<ManagedObject*>(argument));
    else if constexpr (std::is_pointer_v<U> && !std::is_same_v<U, void*>)
        return static_cast<U>(argument); // by reference: the caller's variable itself
    else
        return *static_cast<U*>(argument);
}

template <class R> ManagedObject* WrapResult(R&& result)
{
    using U = std::remove_cvref_t<R>;
    if constexpr (kIsReferenceArgument<U>)
        return result;
    else
        return Box(TypeOf<U>().klass, &result);
}

template <class R> intptr_t ResultWord(R&& result)
{
    using U = std::remove_cvref_t<R>;
    if constexpr (kIsReferenceArgument<U>)
        return reinterpret_cast<intptr_t>(static_cast<ManagedObject*>(result));
    else if constexpr (std::is_integral_v<U> || std::is_enum_v<U>)
        return static_cast<intptr_t>(result);
    else
        return 0;
}

template <class F> struct Signature;
template <class R, class C, class... A> struct Signature<R (C::*)(A...)>
{
    using Return = R;
    using Class = C;
    using Arguments = std::tuple<A...>;
    static constexpr bool kStatic = false;
};
template <class R, class C, class... A> struct Signature<R (C::*)(A...) const> : Signature<R (C::*)(A...)>
{
};
template <class R, class... A> struct Signature<R (*)(A...)>
{
    using Return = R;
    using Class = void;
    using Arguments = std::tuple<A...>;
    static constexpr bool kStatic = true;
};

template <auto Function, class Self, class... A, size_t... I>
decltype(auto) CallWith(ManagedObject* target, void** arguments, std::index_sequence<I...>)
{
    using Sig = Signature<decltype(Function)>;
    if constexpr (Sig::kStatic)
        return Function(Unpack<A>(arguments[I])...);
    else
        return (static_cast<Self*>(target)->*Function)(Unpack<A>(arguments[I])...);
}

template <auto Function, class Self, class Tuple> struct Caller;
template <auto Function, class Self, class... A> struct Caller<Function, Self, std::tuple<A...>>
{
    static ManagedObject* Thunk(const HostMethod&, ManagedObject* target, void** arguments)
    {
        using R = typename Signature<decltype(Function)>::Return;
        if constexpr (std::is_void_v<R>)
        {
            CallWith<Function, Self, A...>(target, arguments, std::index_sequence_for<A...>{});
            return nullptr;
        }
        else
        {
            return WrapResult(CallWith<Function, Self, A...>(target, arguments, std::index_sequence_for<A...>{}));
        }
    }
    static void AddParameters(HostMethod& method) { (method.parameters.push_back(TypeOf<A>()), ...); }
};

template <auto Function, class Self> intptr_t DirectEntry(ManagedObject* target, ManagedObject** exception, void*)
{
    using R = typename Signature<decltype(Function)>::Return;
    try
    {
        if constexpr (std::is_void_v<R>)
        {
            (static_cast<Self*>(target)->*Function)();
            return 0;
        }
        else
        {
            return ResultWord((static_cast<Self*>(target)->*Function)());
        }
    }
    catch (...)
    {
        *exception = CurrentExceptionToManaged();
        return 0;
    }
}

// The accessor thunks of a property of value type V (a value or a managed pointer).
template <auto Getter, class Self, class V> void PropertyGet(ManagedObject* target, void* value)
{
    if constexpr (Signature<decltype(Getter)>::kStatic)
        *static_cast<V*>(value) = Getter();
    else
        *static_cast<V*>(value) = (static_cast<Self*>(target)->*Getter)();
}

template <auto Setter, class Self, class V> void PropertySet(ManagedObject* target, const void* value)
{
    if constexpr (Signature<decltype(Setter)>::kStatic)
        Setter(*static_cast<const V*>(value));
    else
        (static_cast<Self*>(target)->*Setter)(*static_cast<const V*>(value));
}

template <class T, class M, class C> size_t OffsetOfMember(M C::*member)
{
    alignas(T) static unsigned char storage[sizeof(T)];
    T* object = reinterpret_cast<T*>(storage);
    return static_cast<size_t>(reinterpret_cast<unsigned char*>(&(object->*member)) - storage);
}

} // namespace registration

// Fills one class record. Every call returns the builder, so a member's attributes chain after it.
template <class T> class ClassBuilder
{
  public:
    explicit ClassBuilder(HostClass& klass) : m_Class(klass) {}
    HostClass& GetClass() { return m_Class; }

    template <auto Member> ClassBuilder& Field(const char* name, uint32_t flags = kFieldPublic)
    {
        HostField field;
        field.name = name;
        field.flags = flags;
        field.parent = &m_Class;
        if constexpr (std::is_member_object_pointer_v<decltype(Member)>)
        {
            using FieldType = std::remove_cvref_t<decltype(std::declval<T&>().*Member)>;
            field.type = registration::TypeOf<FieldType>();
            field.offset = registration::OffsetOfMember<T>(Member);
        }
        else
        {
            using FieldType = std::remove_cvref_t<decltype(*Member)>;
            field.type = registration::TypeOf<FieldType>();
            field.flags |= kFieldStatic;
            field.staticAddress = const_cast<void*>(static_cast<const void*>(Member));
        }
        m_Class.fields.push_back(field);
        m_LastAttributes = &m_Class.fields.back().attributes;
        return *this;
    }

    // A property from its getter and setter (member functions, or plain functions for a static property);
    // either may be nullptr. Its type is the getter's result (or the setter's parameter).
    //   c.Property<&Player::get_speed, &Player::set_speed>("speed");
    template <auto Getter, auto Setter = nullptr>
    ClassBuilder& Property(const char* name, uint32_t getterAccess = kFieldPublic, uint32_t setterAccess = kFieldPublic)
    {
        constexpr bool kHasGetter = !std::is_same_v<decltype(Getter), std::nullptr_t>;
        constexpr bool kHasSetter = !std::is_same_v<decltype(Setter), std::nullptr_t>;
        static_assert(kHasGetter || kHasSetter, "a property has a getter, a setter or both");
        HostProperty property;
        property.name = name;
        property.parent = &m_Class;
        property.getterAccess = getterAccess;
        property.setterAccess = setterAccess;
        if constexpr (kHasGetter)
        {
            using Sig = registration::Signature<decltype(Getter)>;
            using V = std::remove_cvref_t<typename Sig::Return>;
            property.type = registration::TypeOf<V>();
            property.isStatic = Sig::kStatic;
            property.getter = &registration::PropertyGet<Getter, T, V>;
        }
        if constexpr (kHasSetter)
        {
            using Sig = registration::Signature<decltype(Setter)>;
            using V = std::remove_cvref_t<std::tuple_element_t<0, typename Sig::Arguments>>;
            if constexpr (kHasGetter)
                static_assert(
                    std::is_same_v<V, std::remove_cvref_t<typename registration::Signature<decltype(Getter)>::Return>>,
                    "getter and setter of one property share its type");
            property.type = registration::TypeOf<V>();
            property.isStatic = Sig::kStatic;
            property.setter = &registration::PropertySet<Setter, T, V>;
        }
        m_Class.properties.push_back(property);
        m_LastAttributes = &m_Class.properties.back().attributes;
        return *this;
    }

    template <auto Function> ClassBuilder& Method(const char* name)
    {
        using Sig = registration::Signature<decltype(Function)>;
        using C = registration::Caller<Function, T, typename Sig::Arguments>;
        HostMethod* method = new HostMethod();
        method->name = name;
        method->klass = &m_Class;
        method->isStatic = Sig::kStatic;
        method->returnType = registration::TypeOf<typename Sig::Return>();
        C::AddParameters(*method);
        method->thunk = &C::Thunk;
        if constexpr (!Sig::kStatic && std::tuple_size_v<typename Sig::Arguments> == 0)
            method->directEntry = &registration::DirectEntry<Function, T>;
        m_Class.methods.push_back(method);
        m_LastAttributes = &method->attributes;
        return *this;
    }

    // A method without a body (interfaces, abstract classes): found and overridden by name, never called.
    template <class R, class... A> ClassBuilder& AbstractMethod(const char* name, bool isStatic = false)
    {
        HostMethod* method = new HostMethod();
        method->name = name;
        method->klass = &m_Class;
        method->isStatic = isStatic;
        method->isAbstract = true;
        method->returnType = registration::TypeOf<R>();
        (method->parameters.push_back(registration::TypeOf<A>()), ...);
        m_Class.methods.push_back(method);
        m_LastAttributes = &method->attributes;
        return *this;
    }

    // Adds an attribute to the last declared member, or to the class before any member.
    template <class AttributeClass> ClassBuilder& Attribute()
    {
        m_LastAttributes->push_back(&ClassOf<AttributeClass>());
        return *this;
    }

    template <class Interface> ClassBuilder& Implements()
    {
        m_Class.interfaces.push_back(&ClassOf<Interface>());
        return *this;
    }

    ClassBuilder& Flags(uint32_t flags)
    {
        m_Class.flags |= flags;
        return *this;
    }

    // The host runs this before freeing an unreachable object.
    template <auto Function> ClassBuilder& Finalizer()
    {
        m_Class.finalize = [](ManagedObject* object) { (static_cast<T*>(object)->*Function)(); };
        return *this;
    }

  private:
    HostClass& m_Class;
    std::vector<const HostClass*>* m_LastAttributes = &m_Class.attributes;
};

class ModuleBuilder
{
  public:
    explicit ModuleBuilder(HostModule& module) : m_Module(module) {}

    // A reference class declared with ZORVA_SCRIPT_CLASS (its DeclareScriptMembers runs when present).
    template <class T> ClassBuilder<T> Class()
    {
        ClassBuilder<T> builder = Class<T>(T::kScriptNamespace, T::kScriptName, &ClassOf<typename T::ScriptParent>());
        if constexpr (requires(ClassBuilder<T> & b) { T::DeclareScriptMembers(b); })
            T::DeclareScriptMembers(builder);
        return builder;
    }

    // A reference class named here (host types, classes declared without the macro).
    template <class T> ClassBuilder<T> Class(const char* nameSpace, const char* name, const HostClass* parent)
    {
        HostClass& klass = Begin<T>(nameSpace, name, parent);
        klass.instanceSize = sizeof(T);
        klass.instanceAlignment = alignof(T);
        if constexpr (std::is_abstract_v<T>)
            klass.flags |= kClassAbstract;
        else if constexpr (std::is_default_constructible_v<T>)
            klass.construct = [](void* memory) -> ManagedObject* { return new (memory) T(); };
        return ClassBuilder<T>(klass);
    }

    // A class without instances of its own C++ type (interfaces, attribute classes, static classes).
    template <class Tag>
    ClassBuilder<Tag> Declaration(const char* nameSpace, const char* name, const HostClass* parent, uint32_t flags = 0)
    {
        HostClass& klass = Begin<Tag>(nameSpace, name, parent);
        klass.flags |= flags;
        return ClassBuilder<Tag>(klass);
    }

    // A value type laid out as the C++ struct T.
    template <class T> ClassBuilder<T> ValueType(const char* nameSpace, const char* name, const HostClass* parent)
    {
        static_assert(std::is_trivially_copyable_v<T>, "value types cross by their bytes");
        HostClass& klass = Begin<T>(nameSpace, name, parent);
        klass.flags |= kClassValueType | kClassSealed;
        klass.instanceSize = sizeof(T);
        klass.instanceAlignment = alignof(T);
        klass.primitiveCode = kTypeValueType;
        return ClassBuilder<T>(klass);
    }

    template <class E> ClassBuilder<E> Enum(const char* nameSpace, const char* name, const HostClass* enumBase)
    {
        ClassBuilder<E> builder = ValueType<E>(nameSpace, name, enumBase);
        builder.GetClass().flags |= kClassEnum;
        builder.GetClass().enumUnderlyingType = registration::TypeOf<std::underlying_type_t<E>>().code;
        return builder;
    }

    HostModule& GetModule() { return m_Module; }

  private:
    template <class T> HostClass& Begin(const char* nameSpace, const char* name, const HostClass* parent)
    {
        HostClass& klass = ClassOf<T>();
        klass.nameSpace = nameSpace;
        klass.name = name;
        klass.parent = parent;
        klass.module = &m_Module;
        klass.registered = true;
        m_Module.classes.push_back(&klass);
        return klass;
    }

    HostModule& m_Module;
};

using ModuleDeclaration = void (*)(ModuleBuilder& module);

// Registers a compiled module under its file name ("ZorvaEngine.dll"); a second registration of the same
// name is ignored (the first one holds). Returns the module.
HostModule* RegisterModule(const char* name, ModuleDeclaration declare);
HostModule* FindRegisteredModule(const char* name);
} // namespace scripthost
