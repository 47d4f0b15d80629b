#pragma once
// The engine side of the bridge between engine objects and their script objects: script objects made on
// demand and bound to their engine object, the liveness test and comparison behind the script API's
// equality and truth test, destruction and unloading from scripts, the mapping of script classes to engine
// class IDs and the search for all objects of a script type.

#include "Runtime/Core/Containers/CoreString.h"
#include "Runtime/Mono/ScriptingTypes.h"

class Object;

// The engine object's script object, created and bound on first request; null for null, for a script
// component without script instance and for classes without script class.
ScriptingObjectPtr GetOrCreateScriptingObject(Object* object);
// GetOrCreateScriptingObject of the resolved instance ID (which may load a stored object); null for 0.
ScriptingObjectPtr GetOrCreateScriptingObjectForInstanceID(int instanceID);
// A new script object of the class bound to the class ID (constructor not run), or null.
ScriptingObjectPtr CreateScriptingObjectForClassID(int classID);
// Under the instance-ID map mutex: the object's script object when it got one meanwhile, else the new one,
// which is bound (instance ID, cached pointer, strong handle) and returned.
ScriptingObjectPtr BindScriptingWrapper(ScriptingObjectPtr wrapper, Object* object);
// A new script object of the class, constructor not run; null for null.
ScriptingObjectPtr NewScriptingObjectOfClass(ScriptingClassPtr klass);

// Whether the script object stands for a live engine object. A set cached pointer answers at once;
// otherwise the instance ID is resolved (loading a stored object); script components count as gone then.
bool IsScriptingObjectAlive(ScriptingObjectPtr object);
// Equality of script object references: dead ones equal null and each other; live ones are equal when they
// carry the same instance ID.
bool CompareBaseObjects(ScriptingObjectPtr a, ScriptingObjectPtr b);

// Destroy from scripts: a delay of 0 or less disables the behaviours at once (of a game object: its own and
// its direct children's), then the destruction is scheduled as a delayed call. A missing object is ignored.
void DestroyObjectFromScripting(int instanceID, float delaySeconds);
void DestroyObjectImmediateFromScripting(Object* object, bool allowDestroyingAssets);
// Unloads the object from memory; a stored object loads again through its instance ID.
void UnloadAssetFromScripting(Object* object);

// The script-side constructor of a script-defined data object (a ScriptableObject subclass). An object
// that the engine made (it has an instance ID) needs nothing; one made with the script's "new" is reported
// with a warning and gets its engine object all the same: a new script component (class 114) with a
// run-time instance ID, bound to the script object and its class, then reset and awakened.
void CreateScriptableObjectFromScripting(ScriptingObjectPtr object);
// How a new script component is bound to an existing script instance of a class; the script component
// installs it. Without one the script object is bound as a plain wrapper.
using BindScriptInstanceFunction = void (*)(Object* scriptComponent, ScriptingObjectPtr instance,
                                            ScriptingClassPtr klass);
void SetBindScriptInstanceFunction(BindScriptInstanceFunction function);

// The engine class ID of a script class (walking up its bases); -1 for classes outside ZorvaEngine.Object;
// a walk that finds nothing answers a value outside the class range.
int ScriptingClassToClassID(ScriptingClassPtr klass);

// Search modes of FindAllObjectsOfType.
constexpr int kFindObjectsInScene = 1;
constexpr int kFindObjectsAll = 2;
// The script objects of every live object of the script type, ordered by instance ID; null (after an error
// report) for a type without class or outside ZorvaEngine.Object.
ScriptingArrayPtr FindAllObjectsOfType(ScriptingObjectPtr typeObject, int mode);
// The stack bound of FindAllObjectsOfType's result buffer, in bytes. Beyond it the buffer comes from the
// heap, whatever the size of a reference.
constexpr size_t kFindObjectsStackBufferBytes = 1999;

// The script object of a native record (such as an animation state) kept in a handle slot of the record:
// the existing one when it lives, else a new one of the class with the slot's address as its native
// pointer. Null without slot.
ScriptingObjectPtr GetOrCreateNativeItemReferenceObject(ScriptingGCHandle* slot, ScriptingClassPtr klass);

// The string's length in UTF-16 code units (0 for null).
int ScriptingStringLength(ScriptingStringPtr string);
