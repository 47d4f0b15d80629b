#pragma once
// The script classes of the engine's script API module ("ZorvaEngine.dll") whose storage is the wrapper of
// an engine object, and the API's own exception class. Their storage is the wrapper layout (instance ID,
// cached native pointer) that the natives read; their members are the script side of the API: bodies that
// run in the script host and reach the engine only through the internal calls registered by name
// (ObjectBindings.h, ComponentBindings.h, GameObjectBindings.h, MonoBehaviourBindings.h).
//
// Strings, arrays and type objects cross as the host's own objects; a generic member (GetComponent<T>)
// takes the type object of T's registered class.

#include "Platform/ScriptHost/ManagedTypes.h"
#include "Platform/ScriptHost/ScriptHostRegistration.h"
#include "Platform/ScriptHost/ScriptHostRuntime.h"
#include "Runtime/Mono/Coroutine.h"
#include "Runtime/Mono/ScriptingTypes.h"
#include "Runtime/ScriptInterface/Math/Matrix4x4.h"
#include "Runtime/ScriptInterface/Math/Quaternion.h"
#include "Runtime/ScriptInterface/Math/Vectors.h"

#include <cstdint>
#include <vector>

namespace ZorvaEngine
{
using scripthost::ManagedArray;
using scripthost::ManagedObject;
using scripthost::ManagedString;

// The System.Type object of a registered class (what typeof gives in script code).
template <class T> ManagedObject* TypeOf()
{
    return scripthost::GetTypeObject(&scripthost::ClassOf<T>());
}

class Object : public ScriptingObject
{
    ZORVA_SCRIPT_CLASS(Object, scripthost::ManagedObject, "ZorvaEngine", "Object")
  public:
    // Equality, hash and truth test: a destroyed object equals null; the hash is the stored instance ID.
    bool Equals(ManagedObject* other);
    int32_t GetHashCode();
    int32_t GetInstanceID();
    static bool op_Equality(Object* a, Object* b);
    static bool op_Inequality(Object* a, Object* b);
    static bool op_Implicit(Object* a);
    static bool CompareBaseObjectsInternal(Object* a, Object* b);

    // "<name> (<type>)", or "null" for a destroyed object.
    ManagedString* ToString();
    ManagedString* get_name();
    void set_name(ManagedString* value);
    int32_t get_hideFlags();
    void set_hideFlags(int32_t value);

    // A null original raises ArgumentException with kInstantiateNullMessage before the native runs.
    static Object* Instantiate(Object* original);
    static Object* Instantiate(Object* original, Vector3 position, Quaternion rotation);
    static void Destroy(Object* object);
    static void Destroy(Object* object, float delay);
    static void DestroyImmediate(Object* object);
    static void DestroyImmediate(Object* object, bool allowDestroyingAssets);
    static ManagedArray* FindObjectsOfType(ManagedObject* type);
    static Object* FindObjectOfType(ManagedObject* type);
    static void DontDestroyOnLoad(Object* target);

    static void DeclareScriptMembers(scripthost::ClassBuilder<Object>& c);
};

// The message of the argument error that Instantiate raises for a null original.
inline constexpr const char* kInstantiateNullMessage = "The thing you want to instantiate is null.";

class AnimationClip;
class GameObject;
class Transform;

// Option of the message calls; accepted and without effect.
enum SendMessageOptions : int32_t
{
    RequireReceiver = 0,
    DontRequireReceiver = 1,
};

class Component : public Object
{
    ZORVA_SCRIPT_CLASS(Component, Object, "ZorvaEngine", "Component")
  public:
    Transform* get_transform();
    GameObject* get_gameObject();
    Object* get_rigidbody();
    Object* get_rigidbody2D();
    Object* get_camera();
    Object* get_light();
    Object* get_animation();
    Object* get_renderer();
    Object* get_audio();
    Object* get_guiText();
    Object* get_collider();
    Object* get_collider2D();
    Object* get_particleEmitter();

    Component* GetComponent(ManagedObject* type);
    template <class T> T* GetComponent() { return dynamic_cast<T*>(GetComponent(TypeOf<T>())); }
    Component* GetComponentInChildren(ManagedObject* type);
    template <class T> T* GetComponentInChildren() { return dynamic_cast<T*>(GetComponentInChildren(TypeOf<T>())); }
    ManagedArray* GetComponentsInChildren(ManagedObject* type, bool includeInactive);
    template <class T> ManagedArray* GetComponentsInChildren(bool includeInactive = false)
    {
        return GetComponentsInChildren(TypeOf<T>(), includeInactive);
    }
    ManagedArray* GetComponentsWithCorrectReturnType(ManagedObject* type);
    template <class T> ManagedArray* GetComponents() { return GetComponentsWithCorrectReturnType(TypeOf<T>()); }

    void SendMessage(ManagedString* methodName, ManagedObject* value, int32_t options);
    void SendMessage(ManagedString* methodName, int32_t options = RequireReceiver);
    void BroadcastMessage(ManagedString* methodName, ManagedObject* value, int32_t options);
    void BroadcastMessage(ManagedString* methodName, int32_t options = RequireReceiver);

    static void DeclareScriptMembers(scripthost::ClassBuilder<Component>& c);
};

class GameObject : public Object
{
    ZORVA_SCRIPT_CLASS(GameObject, Object, "ZorvaEngine", "GameObject")
  public:
    // The script constructors: a new game object with a Transform, bound to this script object.
    void Construct();
    void Construct(ManagedString* name);
    // Then one component of each listed type, in order.
    void Construct(ManagedString* name, scripthost::ArrayOf<ManagedObject*>* components);
    // The C++ form of "new GameObject(name)": a new script object, constructed.
    static GameObject* Create(ManagedString* name = nullptr);

    static GameObject* CreatePrimitive(int32_t type);

    Transform* get_transform();
    Object* get_rigidbody();
    Object* get_rigidbody2D();
    Object* get_camera();
    Object* get_light();
    Object* get_animation();
    Object* get_constantForce();
    Object* get_renderer();
    Object* get_audio();
    Object* get_guiText();
    Object* get_networkView();
    Object* get_guiElement();
    Object* get_guiTexture();
    Object* get_collider();
    Object* get_collider2D();
    Object* get_hingeJoint();
    Object* get_particleEmitter();
    Object* get_particleSystem();

    Component* GetComponent(ManagedObject* type);
    template <class T> T* GetComponent() { return dynamic_cast<T*>(GetComponent(TypeOf<T>())); }
    Component* GetComponent(ManagedString* typeName);
    Component* GetComponentByName(ManagedString* typeName);
    Component* GetComponentInChildren(ManagedObject* type);
    template <class T> T* GetComponentInChildren() { return dynamic_cast<T*>(GetComponentInChildren(TypeOf<T>())); }
    Component* GetComponentInParent(ManagedObject* type);
    template <class T> T* GetComponentInParent() { return dynamic_cast<T*>(GetComponentInParent(TypeOf<T>())); }
    ManagedArray* GetComponents(ManagedObject* type);
    template <class T> ManagedArray* GetComponents() { return GetComponents(TypeOf<T>()); }
    ManagedArray* GetComponentsInChildren(ManagedObject* type, bool includeInactive = false);
    template <class T> ManagedArray* GetComponentsInChildren(bool includeInactive = false)
    {
        return GetComponentsInChildren(TypeOf<T>(), includeInactive);
    }
    ManagedArray* GetComponentsInParent(ManagedObject* type, bool includeInactive = false);
    template <class T> ManagedArray* GetComponentsInParent(bool includeInactive = false)
    {
        return GetComponentsInParent(TypeOf<T>(), includeInactive);
    }
    ManagedArray* GetComponentsInternal(ManagedObject* type, bool useSearchTypeAsArrayReturnType, bool recursive,
                                        bool includeInactive, bool reverse);

    bool get_isStatic();
    void set_isStatic(bool value);
    bool get_isStaticBatchable();
    int32_t get_layer();
    void set_layer(int32_t value);
    bool get_active();
    void set_active(bool value);
    bool get_activeSelf();
    bool get_activeInHierarchy();
    void SetActive(bool value);
    void SetActiveRecursively(bool state);
    // Poses the hierarchy as the clip is at time (the animator's clip sampling).
    void SampleAnimation(AnimationClip* clip, float time);

    ManagedString* get_tag();
    void set_tag(ManagedString* value);
    bool CompareTag(ManagedString* tag);
    static GameObject* FindWithTag(ManagedString* tag);
    static GameObject* FindGameObjectWithTag(ManagedString* tag);
    static ManagedArray* FindGameObjectsWithTag(ManagedString* tag);
    static GameObject* Find(ManagedString* name);

    void SendMessageUpwards(ManagedString* methodName, ManagedObject* value, int32_t options);
    void SendMessageUpwards(ManagedString* methodName, ManagedObject* value = nullptr);
    void SendMessageUpwards(ManagedString* methodName, int32_t options);
    void SendMessage(ManagedString* methodName, ManagedObject* value, int32_t options);
    void SendMessage(ManagedString* methodName, ManagedObject* value = nullptr);
    void SendMessage(ManagedString* methodName, int32_t options);
    void BroadcastMessage(ManagedString* methodName, ManagedObject* parameter, int32_t options);
    void BroadcastMessage(ManagedString* methodName, ManagedObject* parameter = nullptr);
    void BroadcastMessage(ManagedString* methodName, int32_t options);

    Component* AddComponent(ManagedString* className);
    Component* AddComponent(ManagedObject* componentType);
    template <class T> T* AddComponent() { return dynamic_cast<T*>(AddComponent(TypeOf<T>())); }
    Component* Internal_AddComponentWithType(ManagedObject* componentType);

    void PlayAnimation(Object* animation);
    void StopAnimation();

    static void DeclareScriptMembers(scripthost::ClassBuilder<GameObject>& c);
};

// ZorvaEngine.CoordinateSpace: the frame of a translation or rotation (a 32-bit enumeration; members take
// its value).
struct CoordinateSpace
{
    enum : int32_t
    {
        World = 0,
        Local = 1,
    };
};

class Transform : public Component
{
    ZORVA_SCRIPT_CLASS(Transform, Component, "ZorvaEngine", "Transform")
  public:
    Vector3 get_position();
    void set_position(Vector3 value);
    Vector3 get_localPosition();
    void set_localPosition(Vector3 value);
    Vector3 get_eulerAngles();
    void set_eulerAngles(Vector3 value);
    Vector3 get_localEulerAngles();
    void set_localEulerAngles(Vector3 value);
    Vector3 get_right();
    void set_right(Vector3 value);
    Vector3 get_up();
    void set_up(Vector3 value);
    Vector3 get_forward();
    void set_forward(Vector3 value);
    Quaternion get_rotation();
    void set_rotation(Quaternion value);
    Quaternion get_localRotation();
    void set_localRotation(Quaternion value);
    Vector3 get_localScale();
    void set_localScale(Vector3 value);
    Vector3 get_lossyScale();
    Matrix4x4 get_worldToLocalMatrix();
    Matrix4x4 get_localToWorldMatrix();

    Transform* get_parent();
    void set_parent(Transform* value);
    Transform* get_root();
    int32_t get_childCount();
    int32_t GetChildCount();
    // An index outside 0 .. childCount - 1 raises ZorvaException "Transform child out of bounds".
    Transform* GetChild(int32_t index);
    void DetachChildren();
    void SetAsFirstSibling();
    void SetAsLastSibling();
    void SetSiblingIndex(int32_t index);
    int32_t GetSiblingIndex();
    Transform* Find(ManagedString* name);
    Transform* FindChild(ManagedString* name);
    bool IsChildOf(Transform* parent);
    bool get_hasChanged();
    void set_hasChanged(bool value);
    ManagedObject* GetEnumerator();

    // Translations: Local (any value but World) turns the vector by the world rotation, without scale.
    void Translate(Vector3 translation);
    void Translate(Vector3 translation, int32_t relativeTo);
    void Translate(float x, float y, float z);
    void Translate(float x, float y, float z, int32_t relativeTo);
    void Translate(Vector3 translation, Transform* relativeTo);
    void Translate(float x, float y, float z, Transform* relativeTo);
    // Rotations in degrees: Local (1) turns the local rotation, any other value about world axes.
    void Rotate(Vector3 eulerAngles);
    void Rotate(Vector3 eulerAngles, int32_t relativeTo);
    void Rotate(float x, float y, float z);
    void Rotate(float x, float y, float z, int32_t relativeTo);
    void Rotate(Vector3 axis, float angle);
    void Rotate(Vector3 axis, float angle, int32_t relativeTo);
    void RotateAround(Vector3 point, Vector3 axis, float angle);
    // Radians, about a world axis or an axis in the parent's frame.
    void RotateAround(Vector3 axis, float angle);
    void RotateAroundLocal(Vector3 axis, float angle);
    void RotateAroundInternal(Vector3 axis, float angle);
    void LookAt(Vector3 worldPosition, Vector3 worldUp);
    void LookAt(Vector3 worldPosition);
    void LookAt(Transform* target, Vector3 worldUp);
    void LookAt(Transform* target);
    Vector3 TransformDirection(Vector3 direction);
    Vector3 TransformDirection(float x, float y, float z);
    Vector3 InverseTransformDirection(Vector3 direction);
    Vector3 InverseTransformDirection(float x, float y, float z);
    Vector3 TransformPoint(Vector3 position);
    Vector3 TransformPoint(float x, float y, float z);
    Vector3 InverseTransformPoint(Vector3 position);
    Vector3 InverseTransformPoint(float x, float y, float z);

    static void DeclareScriptMembers(scripthost::ClassBuilder<Transform>& c);
};

// ZorvaEngine.Transform/ChildEnumerator: the children of a transform by index, from -1.
class TransformChildEnumerator : public scripthost::ManagedObject
{
    ZORVA_SCRIPT_CLASS(TransformChildEnumerator, scripthost::ManagedObject, "ZorvaEngine", "Transform/ChildEnumerator")
  public:
    Transform* outer = nullptr;
    int32_t currentIndex = -1;

    // The child at the current index: before the first MoveNext (or past the end) "Transform child out of
    // bounds".
    ManagedObject* get_Current();
    bool MoveNext();
    void Reset();

    static void DeclareScriptMembers(scripthost::ClassBuilder<TransformChildEnumerator>& c);
};

class Behaviour : public Component
{
    ZORVA_SCRIPT_CLASS(Behaviour, Component, "ZorvaEngine", "Behaviour")
  public:
    bool get_enabled();
    void set_enabled(bool value);
    static void DeclareScriptMembers(scripthost::ClassBuilder<Behaviour>& c);
};

class TextAsset : public Object
{
    ZORVA_SCRIPT_CLASS(TextAsset, Object, "ZorvaEngine", "TextAsset")
  public:
    // The asset's text; its text form is the same.
    ManagedString* get_text();
    ManagedString* ToString();
    static void DeclareScriptMembers(scripthost::ClassBuilder<TextAsset>& c);
};

struct Bounds;

class Mesh : public Object
{
    ZORVA_SCRIPT_CLASS(Mesh, Object, "ZorvaEngine", "Mesh")
  public:
    // The members of the mesh script API (MeshScriptAPI.cpp); arrays cross as the host's arrays of Vector3,
    // Vector4, Vector2, Color, Color32, int, BoneWeight, Matrix4x4 and CombineInstance.
    void Construct();
    // The C++ form of "new Mesh()".
    static Mesh* Create();
    void Clear();
    bool get_isReadable();
    bool get_canAccess();
    ManagedArray* get_vertices();
    void set_vertices(ManagedArray* value);
    ManagedArray* get_normals();
    void set_normals(ManagedArray* value);
    ManagedArray* get_tangents();
    void set_tangents(ManagedArray* value);
    ManagedArray* get_uv();
    void set_uv(ManagedArray* value);
    ManagedArray* get_uv2();
    void set_uv2(ManagedArray* value);
    ManagedArray* get_secondaryUv();
    void set_secondaryUv(ManagedArray* value);
    ManagedArray* get_colors();
    void set_colors(ManagedArray* value);
    ManagedArray* get_colors32();
    void set_colors32(ManagedArray* value);
    Bounds get_bounds();
    void set_bounds(Bounds value);
    void RecalculateBounds();
    void RecalculateNormals();
    void Optimize();
    ManagedArray* get_triangles();
    void set_triangles(ManagedArray* value);
    ManagedArray* GetTriangles(int32_t submesh);
    void SetTriangles(ManagedArray* triangles, int32_t submesh);
    ManagedArray* GetIndices(int32_t submesh);
    void SetIndices(ManagedArray* indices, int32_t topology, int32_t submesh);
    int32_t GetTopology(int32_t submesh);
    int32_t get_vertexCount();
    int32_t get_subMeshCount();
    void set_subMeshCount(int32_t value);
    void SetTriangleStrip(ManagedArray* triangles, int32_t submesh);
    ManagedArray* GetTriangleStrip(int32_t submesh);
    void CombineMeshes(ManagedArray* combine, bool mergeSubMeshes, bool useMatrices);
    void CombineMeshes(ManagedArray* combine, bool mergeSubMeshes);
    void CombineMeshes(ManagedArray* combine);
    ManagedArray* get_boneWeights();
    void set_boneWeights(ManagedArray* value);
    ManagedArray* get_bindposes();
    void set_bindposes(ManagedArray* value);
    void MarkDynamic();
    void UploadMeshData(bool markNoLongerReadable);
    int32_t get_blendShapeCount();
    ManagedString* GetBlendShapeName(int32_t index);
    int32_t GetBlendShapeIndex(ManagedString* name);

    static void DeclareScriptMembers(scripthost::ClassBuilder<Mesh>& c);
};

class ParticleSystem : public Component
{
    ZORVA_SCRIPT_CLASS(ParticleSystem, Component, "ZorvaEngine", "ParticleSystem")
  public:
    // The members of the particle script API (ParticleScriptAPI.cpp).
    bool get_enableEmission();
    void set_enableEmission(bool value);
    float get_startSpeed();
    float get_startLifetime();
    void set_startLifetime(float value);
    // With withChildren: on every system of CollectSystems, in order; else on this one only.
    void Play(bool withChildren = true);
    void Stop(bool withChildren = true);
    void Clear(bool withChildren = true);
    // With withChildren: true at the first live system of CollectSystems (the rest unvisited).
    bool IsAlive(bool withChildren = true);
    void Emit(int32_t count);
    // Null for a null or destroyed system; else the system, then the systems below it found by walking the
    // children that carry a ParticleSystem (a child without one ends its branch).
    static scripthost::ArrayOf<ParticleSystem*>* CollectSystems(ParticleSystem* system);
    static void CollectChildSystems(Transform* transform, std::vector<ParticleSystem*>& systems);

    static void DeclareScriptMembers(scripthost::ClassBuilder<ParticleSystem>& c);
};

// The older particle system's emitter (the ellipsoid and mesh emitters wrap as it) and animator.
class ParticleEmitter : public Component
{
    ZORVA_SCRIPT_CLASS(ParticleEmitter, Component, "ZorvaEngine", "ParticleEmitter")
  public:
    // The members of the particle script API (ParticleScriptAPI.cpp).
    bool get_emit();
    void set_emit(bool value);
    float get_minEmission();
    float get_maxEmission();
    int32_t get_particleCount();
    void ClearParticles();
    // A count drawn between minEmission and maxEmission, saturated to the 32-bit range and truncated toward
    // zero, emitted at once from the emitter's present position.
    void Emit();
    static void DeclareScriptMembers(scripthost::ClassBuilder<ParticleEmitter>& c);
};

class ParticleAnimator : public Component
{
    ZORVA_SCRIPT_CLASS(ParticleAnimator, Component, "ZorvaEngine", "ParticleAnimator")
  public:
    bool get_autodestruct();
    void set_autodestruct(bool value);
    static void DeclareScriptMembers(scripthost::ClassBuilder<ParticleAnimator>& c);
};

// ZorvaEngine.ZorvaException: raised by internal calls for invalid arguments (RaiseZorvaException), thrown by
// API code with the message constructor. Its constructors set the result code to kZorvaExceptionResult.
class ZorvaException : public scripthost::SystemException
{
    ZORVA_SCRIPT_CLASS(ZorvaException, scripthost::SystemException, "ZorvaEngine", "ZorvaException")
  public:
    int32_t m_HResult = 0;

    void Construct();
    void Construct(ManagedString* message);
    void Construct(ManagedString* message, scripthost::Exception* innerException);
    // The C++ form of "throw new ZorvaException(message, inner)".
    [[noreturn]] static void Throw(ManagedString* message, scripthost::Exception* innerException = nullptr);

    static void DeclareScriptMembers(scripthost::ClassBuilder<ZorvaException>& c);
};

inline constexpr int32_t kZorvaExceptionResult = static_cast<int32_t>(0x80004003u);
inline constexpr const char* kZorvaExceptionDefaultMessage = "A Zorva Runtime error occurred!";
} // namespace ZorvaEngine
