/*
 * Declares the built-in System classes of the core module: the object root, the primitives,
 * strings and arrays, delegates, reflection types, exceptions, two interfaces and the generic
 * list. Each declaration ties a C++ type, or a tag type where scripts need only the name, to a
 * namespace, a name and a parent class. Parents are passed as the addresses of ClassOf records,
 * which exist from the first request, so a parent need not be filled in before its children.
 * Registration order still matters to the module, because its class list hash runs over the
 * classes in that order.
 */
#include "Platform/ScriptHost/CoreLibrary.h"

#include "Platform/ScriptHost/ScriptHostRegistration.h"
#include "Platform/ScriptHost/UnicodeCategory.h"

namespace scripthost
{
namespace
{
// Registers T as a value type under System.ValueType and hands the builder back, so that methods
// can be chained on as for Char.
template <class T> ClassBuilder<T> Primitive(ModuleBuilder& module, const char* name, TypeCode code)
{
    ClassBuilder<T> builder = module.ValueType<T>("System", name, &ClassOf<corlib::ValueType>());
    // A class record starts with kTypeClass here; without this assignment, values of the primitive
    // would carry the code of an ordinary class.
    builder.GetClass().primitiveCode = code;
    return builder;
}

// Adds no fields, so it suits exception classes that differ from their parent only in name and
// place in the hierarchy.
template <class T>
void ExceptionClass(ModuleBuilder& module, const char* nameSpace, const char* name, const HostClass* parent)
{
    module.Class<T>(nameSpace, name, parent);
}
} // namespace

void DeclareCoreLibrary(ModuleBuilder& module)
{
    const HostClass* object = &ClassOf<ManagedObject>();
    // The root has no parent, and that null is what ends the walk in HostClass::IsSubclassOf.
    module.Class<ManagedObject>("System", "Object", nullptr);
    module.Declaration<corlib::ValueType>("System", "ValueType", object, kClassAbstract);
    // Enum sits below ValueType, so an enum class that has it as parent also counts as a subclass
    // of ValueType.
    module.Declaration<corlib::Enum>("System", "Enum", &ClassOf<corlib::ValueType>(), kClassAbstract);
    corlib::DeclareCharClassification(module);

    Primitive<bool>(module, "Boolean", kTypeBoolean);
    // In C++ char16_t is a type distinct from uint16_t, so Char and UInt16 get separate class
    // records although both are 16 bits wide.
    Primitive<char16_t>(module, "Char", kTypeChar)
        .Method<&corlib::Char::GetUnicodeCategory>("GetUnicodeCategory")
        .Method<&corlib::Char::IsPunctuation>("IsPunctuation")
        .Method<&corlib::Char::IsNumber>("IsNumber")
        .Method<&corlib::Char::IsSymbol>("IsSymbol")
        .Method<&corlib::Char::IsUpper>("IsUpper")
        .Method<&corlib::Char::IsLower>("IsLower");
    Primitive<int8_t>(module, "SByte", kTypeI1);
    Primitive<uint8_t>(module, "Byte", kTypeU1);
    Primitive<int16_t>(module, "Int16", kTypeI2);
    Primitive<uint16_t>(module, "UInt16", kTypeU2);
    Primitive<int32_t>(module, "Int32", kTypeI4);
    Primitive<uint32_t>(module, "UInt32", kTypeU4);
    Primitive<int64_t>(module, "Int64", kTypeI8);
    Primitive<uint64_t>(module, "UInt64", kTypeU8);
    Primitive<float>(module, "Single", kTypeR4);
    Primitive<double>(module, "Double", kTypeR8);
    // The wrapper struct gives native pointers a class record of their own, apart from the 64-bit
    // integers of the same width on 64-bit platforms.
    Primitive<corlib::IntPtr>(module, "IntPtr", kTypeIntPtr);

    module.Class<ManagedString>("System", "String", object)
        .Flags(kClassSealed)
        .Method<&ManagedString::Compare>("Compare")
        .Method<&ManagedString::StartsWith>("StartsWith")
        .Method<&ManagedString::ToLower>("ToLower");
    module.Class<ManagedArray>("System", "Array", object).Flags(kClassAbstract);
    module.Declaration<corlib::Attribute>("System", "Attribute", object, kClassAbstract);
    module.Declaration<corlib::Delegate>("System", "Delegate", object, kClassAbstract | kClassDelegate);
    module.Declaration<corlib::MulticastDelegate>("System", "MulticastDelegate", &ClassOf<corlib::Delegate>(),
                                                  kClassAbstract | kClassDelegate);
    module.Declaration<corlib::Type>("System", "Type", object, kClassAbstract);
    // RuntimeType derives straight from ManagedObject in C++, so its place under System.Type
    // exists only through the parent given here.
    module.Class<RuntimeType>("System", "MonoType", &ClassOf<corlib::Type>());

    // The three fields belong to this class alone. HostClass::FindField does not search bases, so
    // finding _message for a derived exception means asking the Exception record.
    module.Class<Exception>("System", "Exception", object)
        .Field<&Exception::m_Message>("_message", kFieldPrivate)
        .Field<&Exception::m_StackTrace>("_stackTraceString", kFieldPrivate)
        .Field<&Exception::m_InnerException>("_innerException", kFieldPrivate);
    // The address is taken before SystemException is registered on the next line; that works
    // because ClassOf creates the record on demand and keeps it at the same place.
    const HostClass* systemException = &ClassOf<SystemException>();
    ExceptionClass<SystemException>(module, "System", "SystemException", &ClassOf<Exception>());
    ExceptionClass<NullReferenceException>(module, "System", "NullReferenceException", systemException);
    ExceptionClass<ArgumentException>(module, "System", "ArgumentException", systemException);
    // The parents repeat the C++ inheritance in ManagedTypes.h and have to be kept in step with
    // it. From OverflowException, for example, the chain runs through ArithmeticException,
    // SystemException and Exception to Object.
    ExceptionClass<ArgumentNullException>(module, "System", "ArgumentNullException", &ClassOf<ArgumentException>());
    ExceptionClass<ArgumentOutOfRangeException>(module, "System", "ArgumentOutOfRangeException",
                                                &ClassOf<ArgumentException>());
    ExceptionClass<IndexOutOfRangeException>(module, "System", "IndexOutOfRangeException", systemException);
    ExceptionClass<InvalidOperationException>(module, "System", "InvalidOperationException", systemException);
    ExceptionClass<InvalidCastException>(module, "System", "InvalidCastException", systemException);
    ExceptionClass<ArithmeticException>(module, "System", "ArithmeticException", systemException);
    ExceptionClass<OverflowException>(module, "System", "OverflowException", &ClassOf<ArithmeticException>());
    ExceptionClass<FormatException>(module, "System", "FormatException", systemException);
    ExceptionClass<MissingMethodException>(module, "System", "MissingMethodException", systemException);
    ExceptionClass<NotSupportedException>(module, "System", "NotSupportedException", systemException);
    ExceptionClass<SecurityException>(module, "System.Security", "SecurityException", systemException);

    // Interfaces get a null parent instead of Object, so a walk up from one does not reach
    // System.Object. Their methods are declared by signature alone, since there is no C++ function
    // to bind.
    module
        .Declaration<corlib::IEnumerator>("System.Collections", "IEnumerator", nullptr,
                                          kClassInterface | kClassAbstract)
        .AbstractMethod<bool>("MoveNext")
        .AbstractMethod<ManagedObject*>("get_Current")
        .AbstractMethod<void>("Reset");
    module.Declaration<corlib::IDisposable>("System", "IDisposable", nullptr, kClassInterface | kClassAbstract)
        .AbstractMethod<void>("Dispose");
    // The suffix `1 is the usual .NET notation for one type parameter. One C++ type serves every
    // element type, because the backing store is held as an untyped ManagedArray; _items is
    // declared second, matching its place in ManagedList.
    module.Class<ManagedList>("System.Collections.Generic", "List`1", object)
        .Flags(kClassGeneric)
        .Field<&ManagedList::_size>("_size", kFieldPrivate)
        .Field<&ManagedList::_items>("_items", kFieldPrivate);
}
} // namespace scripthost
