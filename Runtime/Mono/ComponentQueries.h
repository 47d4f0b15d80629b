#pragma once
// Component queries by script type: the engine side of the script API's GetComponent and GetComponents
// families. A type either names an engine class (the runtime manager maps its script class to a class ID)
// or a script class; both are answered from the game object's component list, in list order.

#include "Runtime/Mono/ScriptingTypes.h"

class Component;
class GameObject;

// Whether the component matches the class (an engine type by class ID, else a script type).
bool ComponentMatchesScriptingClass(Component& component, ScriptingClassPtr klass);

// The script object of the first matching component (inactive game objects included), or null. A null type
// raises ArgumentException "Type cannot be null." into the calling script.
ScriptingObjectPtr GetComponentOfScriptingType(GameObject& gameObject, ScriptingObjectPtr typeObject);

// The script objects of all matching components: the game object's own, then with recursive its children
// depth first (parent before children, children in transform order) or, towards parents, its ancestors up to
// the root. Without includeInactive, game objects not active in the hierarchy contribute nothing (the walk
// goes on past them). The array's element class is the searched class when typed is set and the class is
// known, else Component.
ScriptingArrayPtr GetComponentsOfScriptingType(GameObject& gameObject, ScriptingObjectPtr typeObject, bool typed,
                                               bool recursive, bool includeInactive, bool towardsParents);

class MonoScript;

// The first component of the class or one derived from it, or null. For class 114 with a script: the first
// script behaviour whose script class is the script's class or derives from it.
Component* QueryComponent(GameObject& gameObject, int classID, const MonoScript* script);
