#pragma once
// What the scene code (component rules, cloning, searches) needs of the behaviour scripting runtime: script
// classes, the script manager's lookups over script assets, and a few operations of the script component
// (class 114). The scripting runtime lives above the core; it installs its implementation with
// SetScriptComponentServices at start-up. Without one the defaults below answer "no script": no classes,
// no assets, nothing being destroyed, and setting a script does nothing. Tests install a double.
//
// Script assets are passed as the engine objects they are (class 115); script classes as the host's opaque
// class records.

#include "Runtime/Core/Containers/CoreContainers.h"
#include "Runtime/Core/Containers/CoreString.h"

class Component;
class Object;
struct ScriptingClass;

class IScriptComponentServices
{
  public:
    virtual ~IScriptComponentServices() = default;

    // --- Script classes ---------------------------------------------------------------------------------
    // Whether klass derives from base, interfaces included (not true for klass == base itself).
    virtual bool IsSubclassOf(const ScriptingClass* klass, const ScriptingClass* base) const { return false; }
    virtual core::string GetClassName(const ScriptingClass* klass) const { return core::string(); }
    virtual core::string GetClassNamespace(const ScriptingClass* klass) const { return core::string(); }
    // The script class bound to an engine class ID ("ZorvaEngine.Rigidbody" for 54), or null.
    virtual const ScriptingClass* ClassIDToScriptingClass(int classID) const { return nullptr; }

    // --- Script manager lookups over script assets -----------------------------------------------------
    // The loaded script asset whose class is klass, or null.
    virtual Object* FindScriptForClass(const ScriptingClass* klass) const { return nullptr; }
    // The loaded script asset whose class has this name, or null.
    virtual Object* FindScriptByClassName(const char* className) const { return nullptr; }
    // The class of a script asset, null without one.
    virtual const ScriptingClass* GetScriptClass(Object* script) const { return nullptr; }
    // 0 ready; -1 no class record; -3 file name does not match the class; -4 abstract; -5 interface;
    // -6 generic; other values: not derived from the script component base.
    virtual int GetScriptStatus(Object* script) const { return 0; }
    virtual bool IsEditorScript(Object* script) const { return false; }
    // The namespace, "." and the class name, or the class name alone for the empty namespace.
    virtual core::string GetScriptFullClassName(Object* script) const { return core::string(); }
    // The class that forbids a second instance of klass on one game object, or null.
    virtual const ScriptingClass* GetDisallowMultipleClass(const ScriptingClass* klass) const { return nullptr; }
    // The component types klass requires, in declaration order (entries may be null).
    virtual void GetRequiredComponentTypes(const ScriptingClass* klass,
                                           core::vector<const ScriptingClass*>& types) const
    {
    }

    // --- The script component ---------------------------------------------------------------------------
    // The class of the behaviour's script (its script asset's class, or the class it was given), or null.
    virtual const ScriptingClass* GetBehaviourScriptClass(Component* behaviour) const { return nullptr; }
    // The class of the behaviour's script instance, null without an instance.
    virtual const ScriptingClass* GetBehaviourInstanceClass(Component* behaviour) const { return nullptr; }
    // The behaviour's script asset (its reference resolved), or null.
    virtual Object* GetBehaviourScript(Component* behaviour) const { return nullptr; }
    // Set once the behaviour's destruction has begun.
    virtual bool IsBehaviourBeingDestroyed(Component* behaviour) const { return false; }
    virtual void SetBehaviourScript(Component* behaviour, Object* script) const {}
    virtual void SetBehaviourScriptClass(Component* behaviour, const ScriptingClass* klass) const {}

    // --- Script exceptions ------------------------------------------------------------------------------
    // Raises the engine's script exception with the message; the host's implementation does not return (it
    // throws into the script call that led here). The default returns, and callers then answer a fallback.
    virtual void RaiseZorvaException(const char* message) const {}
};

// Null restores the defaults.
void SetScriptComponentServices(const IScriptComponentServices* services);
const IScriptComponentServices& GetScriptComponentServices();

// The class ID of the script component.
constexpr int kScriptComponentClassID = 114;
