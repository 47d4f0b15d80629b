#pragma once
// The core library module "mscorlib.dll": the host's own System classes. The runtime registers and loads
// it when the root domain is created. Classes without instances of a C++ type of their own are named by the
// tag types below.

#include "Platform/ScriptHost/HostClass.h"

namespace scripthost
{
class ModuleBuilder;

namespace corlib
{
struct ValueType;
struct Enum;
struct Type;
struct Attribute;
struct Delegate;
struct MulticastDelegate;
struct IEnumerator;
struct IDisposable;
// System.IntPtr: a pointer-sized value (native pointers handed to scripts).
struct IntPtr
{
    void* value;
};
} // namespace corlib

constexpr const char* kCoreLibraryName = "mscorlib.dll";

void DeclareCoreLibrary(ModuleBuilder& module);
} // namespace scripthost
