/*
 * Implements the natives behind the script class ZorvaEngine.Mesh and registers each under its
 * script name. A call resolves the script wrapper to the engine mesh, in many cases tests that the
 * mesh is readable, and then moves data between script arrays and engine vectors. The array
 * helpers work on raw bytes, so a script element type and its engine counterpart must keep the
 * same layout. On an unreadable mesh the guarded getters log an error and return an empty array,
 * while the guarded setters log and leave the mesh as it was.
 */
#include "Runtime/ScriptInterface/MeshBindings.h"

#include "Platform/ScriptHost/ScriptHostRuntime.h"
#include "Runtime/Core/Geometry/TriangleStrips.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Objects/Object.h"
#include "Runtime/Core/Objects/PPtr.h"
#include "Runtime/Core/Utilities/Word.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Mesh/MeshCombiner.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingObjectBridge.h"
#include "Runtime/Mono/ScriptingUtility.h"
#include "Runtime/ScriptInterface/InternalCallRegistration.h"
#include "Runtime/ScriptInterface/Math/BoneWeight.h"
#include "Runtime/ScriptInterface/Math/Color.h"
#include "Runtime/ScriptInterface/Math/EngineMathConversions.h"
#include "Runtime/ScriptInterface/Math/Matrix4x4.h"
#include "Runtime/ScriptInterface/Math/Vectors.h"
#include "Runtime/ScriptInterface/ScriptingObjectUnwrap.h"

#include <cstring>

namespace ZorvaEngine
{
namespace
{
::Mesh& MeshOf(ScriptingObjectPtr self)
{
    // The dereference relies on the helper raising a script exception instead of returning null,
    // so the natives below use the reference without a test of their own.
    return *ScriptingObjectToObjectOrRaise<::Mesh>(self);
}

// Reports "<text> on mesh '<name>'" when the mesh is not readable; true when it is.
bool CheckReadable(const ::Mesh& mesh, const char* text)
{
    if (mesh.IsReadable())
        return true;
    // The text "Not allowed to access uv" and a mesh named Rock log "Not allowed to access uv on
    // mesh 'Rock'". The instance ID ties the entry to that mesh.
    ErrorStringObject(FormatString("%s on mesh '%s'", text, mesh.GetName()).c_str(), mesh.GetInstanceID());
    return false;
}

ScriptingClassPtr IntClass()
{
    // The int class is kept in the manager's class table, so without a manager the result is null.
    MonoManager* manager = GetMonoManagerPtr();
    return manager != nullptr ? manager->GetCoreClassTable().int32 : nullptr;
}

// A script array of the elements, of the given script element class.
template <class T> ScriptingArrayPtr ArrayFrom(ScriptingClassPtr elementClass, const T* data, size_t count)
{
    // Script array lengths are signed 32-bit, hence the narrowing of the count.
    ScriptingArrayPtr array = CreateScriptingArray(elementClass, static_cast<int>(count));
    // An empty array has no element 0 whose address could be taken, so the copy is skipped for it
    // as well as after a failed creation. Otherwise the elements go over as one block: three
    // Vector3 values are 36 bytes.
    if (array != nullptr && count > 0)
        std::memcpy(ScriptingArrayElementAddress(array, 0, sizeof(T)), data, count * sizeof(T));
    return array;
}

// ScriptType selects the class of the new array and T is the type the bytes come from. The
// assertion compares sizes only, so a change to the order or meaning of fields on one side has to
// be repeated on the other by hand.
template <class ScriptType, class T> ScriptingArrayPtr ArrayOf(const core::vector<T>& values)
{
    static_assert(sizeof(ScriptType) == sizeof(T), "script and engine elements share their layout");
    return ArrayFrom(&scripthost::ClassOf<ScriptType>(), values.data(), values.size());
}

// Engine indices are unsigned and script ints signed, but both take four bytes, so the bit
// patterns are copied unchanged. Values up to 0x7FFFFFFF read the same on both sides.
ScriptingArrayPtr IntArrayOf(const core::vector<uint32_t>& values)
{
    return ArrayFrom(IntClass(), values.data(), values.size());
}

// The elements of a script array as engine records (null and 0 for a null or empty array).
template <class T> const T* ElementsOf(ScriptingArrayPtr array, size_t& count)
{
    // The result points into the script array itself, not to a copy, so use it within the current
    // call only. T must have the size of the array's real element, because sizeof(T) serves as the
    // element stride.
    count = array != nullptr ? static_cast<size_t>(ScriptingArrayLength(array)) : 0;
    return count > 0 ? static_cast<const T*>(ScriptingArrayElementAddress(array, 0, sizeof(T))) : nullptr;
}

// Script submesh indices arrive as int; a negative one is out of bounds like any index past the count.
uint32_t SubMeshIndex(int32_t submesh)
{
    // Folding negatives into the largest unsigned value lets one upper-bound comparison reject
    // them: -1 and -7 both become 0xFFFFFFFF.
    return submesh < 0 ? 0xFFFFFFFFu : static_cast<uint32_t>(submesh);
}
} // namespace

// Builds the engine object for a script wrapper. The order matters: the mesh is reset first, then
// bound to the wrapper, and only then woken, so the wrapper is already attached when
// AwakeAfterLoad runs.
void Mesh_CUSTOM_Internal_Create(ScriptingObjectPtr self)
{
    ::Mesh* mesh = static_cast<::Mesh*>(Object::Produce(::Mesh::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    // If no object could be produced, the wrapper is left unbound.
    if (mesh == nullptr)
        return;
    // A null wrapper skips only the binding; the mesh is still reset and woken.
    mesh->Reset();
    if (self != nullptr)
        BindScriptingWrapper(self, mesh);
    mesh->AwakeAfterLoad(4);
}

// Makes no readability test, unlike the vertex data setters; the flag is handed to the mesh
// unchanged.
void Mesh_CUSTOM_Clear(ScriptingObjectPtr self, bool keepVertexLayout)
{
    MeshOf(self).Clear(keepVertexLayout);
}

bool Mesh_Get_Custom_PropIsReadable(ScriptingObjectPtr self)
{
    return MeshOf(self).IsReadable();
}

// Gives the same answer as get_isReadable, since both properties ask the mesh the same question.
bool Mesh_Get_Custom_PropCanAccess(ScriptingObjectPtr self)
{
    return MeshOf(self).IsReadable();
}

// The pattern for the guarded array getters below: resolve the mesh, fill a local vector if
// reading is allowed, and build a script array from whatever the vector holds.
ScriptingArrayPtr Mesh_Get_Custom_PropVertices(ScriptingObjectPtr self)
{
    ::Mesh& mesh = MeshOf(self);
    // Stays empty when access is refused, which is what turns a refused read into a zero-length
    // array.
    core::vector<Vector3f> values;
    if (CheckReadable(mesh, "Not allowed to access vertices"))
        mesh.GetVertices(values);
    // The script receives a copy, so editing its elements changes nothing in the mesh until the
    // array is assigned back.
    return ArrayOf<ZorvaEngine::Vector3>(values);
}

void Mesh_Set_Custom_PropVertices(ScriptingObjectPtr self, ScriptingArrayPtr value)
{
    ::Mesh& mesh = MeshOf(self);
    // The test comes before the array is looked at, so a refused assignment has no effect beyond
    // the log entry.
    if (!CheckReadable(mesh, "Not allowed to access vertices"))
        return;
    size_t count = 0;
    // Assigning null and assigning an empty array look alike from here on: a null pointer with a
    // count of 0.
    const Vector3f* data = ElementsOf<Vector3f>(value, count);
    mesh.SetVertices(data, count);
}

ScriptingArrayPtr Mesh_Get_Custom_PropNormals(ScriptingObjectPtr self)
{
    ::Mesh& mesh = MeshOf(self);
    core::vector<Vector3f> values;
    if (CheckReadable(mesh, "Not allowed to access normals"))
        mesh.GetNormals(values);
    return ArrayOf<ZorvaEngine::Vector3>(values);
}

void Mesh_Set_Custom_PropNormals(ScriptingObjectPtr self, ScriptingArrayPtr value)
{
    ::Mesh& mesh = MeshOf(self);
    if (!CheckReadable(mesh, "Not allowed to access normals"))
        return;
    size_t count = 0;
    const Vector3f* data = ElementsOf<Vector3f>(value, count);
    // The count is the length of the script array. It is not compared with the vertex count here,
    // so any such rule is up to the mesh.
    mesh.SetNormals(data, count);
}

ScriptingArrayPtr Mesh_Get_Custom_PropTangents(ScriptingObjectPtr self)
{
    ::Mesh& mesh = MeshOf(self);
    core::vector<Vector4f> values;
    if (CheckReadable(mesh, "Not allowed to access tangents"))
        mesh.GetTangents(values);
    // Tangents have four components per vertex, hence Vector4 and 16 bytes per element, where
    // normals take 12.
    return ArrayOf<ZorvaEngine::Vector4>(values);
}

void Mesh_Set_Custom_PropTangents(ScriptingObjectPtr self, ScriptingArrayPtr value)
{
    ::Mesh& mesh = MeshOf(self);
    if (!CheckReadable(mesh, "Not allowed to access tangents"))
        return;
    size_t count = 0;
    const Vector4f* data = ElementsOf<Vector4f>(value, count);
    mesh.SetTangents(data, count);
}

namespace
{
// Shared body of the uv getters. The set is the engine's zero-based index, and the text is passed
// in so that the log names the property the script used.
ScriptingArrayPtr GetUvSet(ScriptingObjectPtr self, int set, const char* text)
{
    ::Mesh& mesh = MeshOf(self);
    core::vector<Vector2f> values;
    if (CheckReadable(mesh, text))
        mesh.GetUv(set, values);
    return ArrayOf<ZorvaEngine::Vector2>(values);
}

// Counterpart of GetUvSet with the same zero-based set and the same error text, so a refused read
// and a refused write log the same message.
void SetUvSet(ScriptingObjectPtr self, int set, const char* text, ScriptingArrayPtr value)
{
    ::Mesh& mesh = MeshOf(self);
    if (!CheckReadable(mesh, text))
        return;
    size_t count = 0;
    const Vector2f* data = ElementsOf<Vector2f>(value, count);
    mesh.SetUv(set, data, count);
}
} // namespace

ScriptingArrayPtr Mesh_Get_Custom_PropUv(ScriptingObjectPtr self)
{
    return GetUvSet(self, 0, "Not allowed to access uv");
}

void Mesh_Set_Custom_PropUv(ScriptingObjectPtr self, ScriptingArrayPtr value)
{
    SetUvSet(self, 0, "Not allowed to access uv", value);
}

ScriptingArrayPtr Mesh_Get_Custom_PropUv2(ScriptingObjectPtr self)
{
    // Script names count from one and engine sets from zero, so uv2 is set 1.
    return GetUvSet(self, 1, "Not allowed to access uv2");
}

void Mesh_Set_Custom_PropUv2(ScriptingObjectPtr self, ScriptingArrayPtr value)
{
    SetUvSet(self, 1, "Not allowed to access uv2", value);
}

ScriptingArrayPtr Mesh_Get_Custom_PropColors(ScriptingObjectPtr self)
{
    ::Mesh& mesh = MeshOf(self);
    // Float colours; the colors32 pair below uses the ColorRGBA32 form and its own mesh functions.
    core::vector<ColorRGBAf> values;
    if (CheckReadable(mesh, "Not allowed to access colors"))
        mesh.GetColors(values);
    return ArrayOf<ZorvaEngine::Color>(values);
}

void Mesh_Set_Custom_PropColors(ScriptingObjectPtr self, ScriptingArrayPtr value)
{
    ::Mesh& mesh = MeshOf(self);
    if (!CheckReadable(mesh, "Not allowed to access colors"))
        return;
    size_t count = 0;
    const ColorRGBAf* data = ElementsOf<ColorRGBAf>(value, count);
    mesh.SetColors(data, count);
}

ScriptingArrayPtr Mesh_Get_Custom_PropColors32(ScriptingObjectPtr self)
{
    ::Mesh& mesh = MeshOf(self);
    core::vector<ColorRGBA32> values;
    // Logs the same text as the float version, so the message does not tell which of the two
    // properties was used.
    if (CheckReadable(mesh, "Not allowed to access colors"))
        mesh.GetColors32(values);
    return ArrayOf<ZorvaEngine::Color32>(values);
}

void Mesh_Set_Custom_PropColors32(ScriptingObjectPtr self, ScriptingArrayPtr value)
{
    ::Mesh& mesh = MeshOf(self);
    if (!CheckReadable(mesh, "Not allowed to access colors"))
        return;
    size_t count = 0;
    const ColorRGBA32* data = ElementsOf<ColorRGBA32>(value, count);
    // The elements are handed over in their 32-bit form, with no conversion to float colours on
    // this side.
    mesh.SetColors32(data, count);
}

// Bounds travel through a pointer to the caller's value instead of an array, and they can be read
// even when the mesh is not readable.
void Mesh_CUSTOM_INTERNAL_get_bounds(ScriptingObjectPtr self, Bounds* value)
{
    // The wrapper is resolved before the pointer is tested, so an invalid wrapper raises even if
    // there is nowhere to write the result.
    const AABB& bounds = MeshOf(self).GetBounds();
    if (value != nullptr)
        *value = FromEngine(bounds);
}

// Also works without readability. The value goes through ToEngine rather than a byte copy, so the
// two bounds types need not share a layout here.
void Mesh_CUSTOM_INTERNAL_set_bounds(ScriptingObjectPtr self, const Bounds* value)
{
    ::Mesh& mesh = MeshOf(self);
    if (value != nullptr)
        mesh.SetBounds(ToEngine(*value));
}

void Mesh_CUSTOM_RecalculateBounds(ScriptingObjectPtr self)
{
    ::Mesh& mesh = MeshOf(self);
    // Recalculating needs a readable mesh, although reading or assigning the bounds does not.
    if (CheckReadable(mesh, "Not allowed to call RecalculateBounds()"))
        mesh.RecalculateBounds();
}

void Mesh_CUSTOM_RecalculateNormals(ScriptingObjectPtr self)
{
    ::Mesh& mesh = MeshOf(self);
    if (CheckReadable(mesh, "Not allowed to call RecalculateNormals()"))
        mesh.RecalculateNormals();
}

void Mesh_CUSTOM_Optimize(ScriptingObjectPtr self)
{
    MeshOf(self);
}

ScriptingArrayPtr Mesh_Get_Custom_PropTriangles(ScriptingObjectPtr self)
{
    ::Mesh& mesh = MeshOf(self);
    core::vector<uint32_t> values;
    if (CheckReadable(mesh, "Not allowed to access triangles"))
        mesh.GetTriangles(values);
    // The unsigned engine indices become a script int array, again empty after a refused read.
    return IntArrayOf(values);
}

void Mesh_Set_Custom_PropTriangles(ScriptingObjectPtr self, ScriptingArrayPtr value)
{
    ::Mesh& mesh = MeshOf(self);
    if (!CheckReadable(mesh, "Not allowed to access triangles"))
        return;
    size_t count = 0;
    const int32_t* data = ElementsOf<int32_t>(value, count);
    // Reducing the mesh to one submesh comes first, so that submesh 0 is the sole target for the
    // whole list. A mesh that had three submeshes ends with one, and six indices give it two
    // triangles.
    mesh.SetSubMeshCount(1);
    mesh.SetIndices(data, static_cast<uint32_t>(count), 0, kMeshTopologyTriangles, kMeshIndicesDirtyCollision);
}

ScriptingArrayPtr Mesh_CUSTOM_GetTriangles(ScriptingObjectPtr self, int32_t submesh)
{
    ::Mesh& mesh = MeshOf(self);
    core::vector<uint32_t> values;
    // A negative submesh reaches the mesh as 0xFFFFFFFF, so the mesh's own handling of too large
    // an index covers it as well.
    if (CheckReadable(mesh, "Not allowed to call GetTriangles()"))
        mesh.GetTriangles(values, SubMeshIndex(submesh));
    return IntArrayOf(values);
}

void Mesh_CUSTOM_SetTriangles(ScriptingObjectPtr self, ScriptingArrayPtr triangles, int32_t submesh)
{
    ::Mesh& mesh = MeshOf(self);
    if (!CheckReadable(mesh, "Not allowed to call SetTriangles()"))
        return;
    size_t count = 0;
    const int32_t* data = ElementsOf<int32_t>(triangles, count);
    // Makes no SetSubMeshCount call, unlike set_triangles, so the index meets whatever submesh
    // count the mesh has at this point. A script that needs more submeshes raises subMeshCount
    // beforehand.
    mesh.SetIndices(data, static_cast<uint32_t>(count), SubMeshIndex(submesh), kMeshTopologyTriangles,
                    kMeshIndicesDirtyCollision);
}

// Differs from GetTriangles in asking the mesh for the submesh's indices without naming triangles
// as the form.
ScriptingArrayPtr Mesh_CUSTOM_GetIndices(ScriptingObjectPtr self, int32_t submesh)
{
    ::Mesh& mesh = MeshOf(self);
    core::vector<uint32_t> values;
    if (CheckReadable(mesh, "Not allowed to call GetIndices()"))
        mesh.GetIndices(values, SubMeshIndex(submesh));
    return IntArrayOf(values);
}

void Mesh_CUSTOM_SetIndices(ScriptingObjectPtr self, ScriptingArrayPtr indices, int32_t topology, int32_t submesh)
{
    ::Mesh& mesh = MeshOf(self);
    if (!CheckReadable(mesh, "Not allowed to call SetIndices()"))
        return;
    size_t count = 0;
    const int32_t* data = ElementsOf<int32_t>(indices, count);
    // The topology arrives as a plain int and is passed on without a range test here. The other
    // index setters in this file fix it to triangles.
    mesh.SetIndices(data, static_cast<uint32_t>(count), SubMeshIndex(submesh), topology, kMeshIndicesDirtyCollision);
}

int32_t Mesh_CUSTOM_GetTopology(ScriptingObjectPtr self, int32_t submesh)
{
    ::Mesh& mesh = MeshOf(self);
    const uint32_t index = SubMeshIndex(submesh);
    // This test must precede GetSubMeshFast, which is called with the bare index. With two
    // submeshes, 0 and 1 pass, while 2 and -1 (now 0xFFFFFFFF) are rejected.
    if (index >= mesh.GetSubMeshCount())
    {
        ErrorStringObject("Failed getting topology. Submesh index is out of bounds.", mesh.GetInstanceID());
        // A bad index is logged and answered with 0 rather than raised as an exception, so the
        // calling script carries on.
        return 0;
    }
    return mesh.GetSubMeshFast(index).topology;
}

int32_t Mesh_Get_Custom_PropVertexCount(ScriptingObjectPtr self)
{
    // Counts need no vertex data, so they are given for unreadable meshes too.
    return static_cast<int32_t>(MeshOf(self).GetVertexCount());
}

int32_t Mesh_Get_Custom_PropSubMeshCount(ScriptingObjectPtr self)
{
    return static_cast<int32_t>(MeshOf(self).GetSubMeshCount());
}

void Mesh_Set_Custom_PropSubMeshCount(ScriptingObjectPtr self, int32_t value)
{
    ::Mesh& mesh = MeshOf(self);
    // The sign has to be tested before the cast below: -1 would turn into a request for 4294967295
    // submeshes.
    if (value < 0)
    {
        ErrorStringObject("subMeshCount can't be set to negative value", mesh.GetInstanceID());
        return;
    }
    mesh.SetSubMeshCount(static_cast<uint32_t>(value));
}

// Accepts a strip but stores a triangle list: the strip is expanded into a local list, which then
// replaces the submesh's indices as ordinary triangles.
void Mesh_CUSTOM_SetTriangleStrip(ScriptingObjectPtr self, ScriptingArrayPtr triangles, int32_t submesh)
{
    ::Mesh& mesh = MeshOf(self);
    size_t count = 0;
    const int32_t* data = ElementsOf<int32_t>(triangles, count);
    // A null or empty strip leaves this list empty, and SetIndices then receives a count of 0. A
    // strip of four indices describes two triangles, which take six entries as a list.
    core::vector<uint32_t> list;
    if (data != nullptr)
        AppendStripTriangles32(reinterpret_cast<const uint32_t*>(data), static_cast<int>(count), list);
    mesh.SetIndices(list.data(), static_cast<uint32_t>(list.size()), SubMeshIndex(submesh), kMeshTopologyTriangles,
                    kMeshIndicesDirtyCollision);
}

// Works in the opposite direction from SetTriangleStrip. The strip is built anew from the stored
// triangles on each call, so it need not match the index order of a strip set earlier.
ScriptingArrayPtr Mesh_CUSTOM_GetTriangleStrip(ScriptingObjectPtr self, int32_t submesh)
{
    ::Mesh& mesh = MeshOf(self);
    core::vector<uint32_t> triangles;
    mesh.GetTriangles(triangles, SubMeshIndex(submesh));
    core::vector<uint32_t> strip;
    TriangleListToStrip(triangles.data(), static_cast<int>(triangles.size()), strip);
    return IntArrayOf(strip);
}

ScriptingArrayPtr Mesh_Get_Custom_PropBoneWeights(ScriptingObjectPtr self)
{
    // Skips the local vector of the other getters, since the mesh gives its weights as a vector
    // that can be copied straight into the script array.
    return ArrayOf<ZorvaEngine::BoneWeight>(MeshOf(self).GetBoneWeights());
}

void Mesh_Set_Custom_PropBoneWeights(ScriptingObjectPtr self, ScriptingArrayPtr value)
{
    ::Mesh& mesh = MeshOf(self);
    size_t count = 0;
    // Script BoneWeight elements are read in place as BoneInfluence records. The getter's size
    // assertion covers this same pair of types, so it also protects this cast against a change in
    // size.
    const BoneInfluence* data = ElementsOf<BoneInfluence>(value, count);
    mesh.SetBoneWeights(data, count);
}

ScriptingArrayPtr Mesh_Get_Custom_PropBindposes(ScriptingObjectPtr self)
{
    return ArrayOf<ZorvaEngine::Matrix4x4>(MeshOf(self).GetBindposes());
}

void Mesh_Set_Custom_PropBindposes(ScriptingObjectPtr self, ScriptingArrayPtr value)
{
    ::Mesh& mesh = MeshOf(self);
    size_t count = 0;
    // Reads script matrices directly as engine ones, which again depends on the two types sharing
    // their layout.
    const Matrix4x4f* data = ElementsOf<Matrix4x4f>(value, count);
    mesh.SetBindposes(data, count);
}

void Mesh_CUSTOM_MarkDynamic(ScriptingObjectPtr self)
{
    ::Mesh& mesh = MeshOf(self);
    // An unreadable mesh is passed over silently: unlike CheckReadable, this test logs nothing.
    if (mesh.IsReadable())
        mesh.MarkDynamic();
}

void Mesh_CUSTOM_UploadMeshData(ScriptingObjectPtr self, bool markNoLogerReadable)
{
    ::Mesh& mesh = MeshOf(self);
    // Once a mesh has become unreadable, further calls do nothing and report nothing.
    if (mesh.IsReadable())
        mesh.UploadMeshData(markNoLogerReadable);
}

int32_t Mesh_Get_Custom_PropBlendShapeCount(ScriptingObjectPtr self)
{
    // What scripts count as blend shapes are the engine's channels, so valid indices for
    // GetBlendShapeName run from 0 to this count minus 1.
    return MeshOf(self).GetBlendShapeChannelCount();
}

ScriptingStringPtr Mesh_CUSTOM_GetBlendShapeName(ScriptingObjectPtr self, int32_t index)
{
    ::Mesh& mesh = MeshOf(self);
    // Both ends are tested because the index is signed. With three channels, 0 to 2 pass, while -1
    // and 3 raise. The name lookup below relies on the raise leaving the function.
    if (index < 0 || index >= mesh.GetBlendShapeChannelCount())
        RaiseArgumentException("Blend shape data index out of range.");
    return CreateScriptingString(mesh.GetBlendShapeChannelName(index));
}

int32_t Mesh_CUSTOM_GetBlendShapeIndex(ScriptingObjectPtr self, ScriptingStringPtr name)
{
    ::Mesh& mesh = MeshOf(self);
    // The temporary string lives until the end of this statement, so its c_str() stays valid for
    // the whole lookup but must not be kept beyond it.
    return mesh.GetBlendShapeIndex(ScriptingStringToStdString(name).c_str());
}

// Translates the script's combine records into engine ones and then combines them into this mesh
// in a single call, after every source has been resolved.
void Mesh_CUSTOM_CombineMeshes(ScriptingObjectPtr self, ScriptingArrayPtr combine, bool mergeSubMeshes,
                               bool useMatrices)
{
    ::Mesh& mesh = MeshOf(self);
    size_t count = 0;
    const CombineInstance* elements = ElementsOf<CombineInstance>(combine, count);
    // Sized up front, with one record per script element. A null or empty array gives no records,
    // and CombineMeshes is still called.
    CombineInstances instances(count);
    for (size_t i = 0; i < count; ++i)
    {
        // An ID of another kind of object resolves to no mesh, as a missing one does.
        instances[i].mesh = dynamic_cast<::Mesh*>(PPtr<::Object>(elements[i].m_MeshInstanceID).Resolve());
        // Elements whose mesh did not resolve keep their place with a null mesh, so engine records
        // and script elements match index for index.
        instances[i].subMeshIndex = elements[i].m_SubMeshIndex;
        static_assert(sizeof(Matrix4x4) == sizeof(Matrix4x4f), "script and engine matrices share their layout");
        // The matrix is copied even when useMatrices is false; that flag is left for CombineMeshes
        // to apply.
        std::memcpy(static_cast<void*>(instances[i].transform.m_Data), &elements[i].m_Transform, sizeof(Matrix4x4f));
    }
    CombineMeshes(instances, mesh, mergeSubMeshes, useMatrices);
}

// Ties script names to natives. The pointers carry no description of the script's declaration, so
// a native's parameters and its registered name must both be kept in step with the script class.
void RegisterMeshInternalCalls()
{
    RegisterInternalCallFunction("ZorvaEngine.Mesh::CombineMeshes", &Mesh_CUSTOM_CombineMeshes);
    RegisterInternalCallFunction("ZorvaEngine.Mesh::get_blendShapeCount", &Mesh_Get_Custom_PropBlendShapeCount);
    RegisterInternalCallFunction("ZorvaEngine.Mesh::GetBlendShapeName", &Mesh_CUSTOM_GetBlendShapeName);
    RegisterInternalCallFunction("ZorvaEngine.Mesh::GetBlendShapeIndex", &Mesh_CUSTOM_GetBlendShapeIndex);
    RegisterInternalCallFunction("ZorvaEngine.Mesh::Internal_Create", &Mesh_CUSTOM_Internal_Create);
    RegisterInternalCallFunction("ZorvaEngine.Mesh::Clear", &Mesh_CUSTOM_Clear);
    // Script properties are registered by their accessor methods, hence the get_ and set_
    // prefixes; a read-only property such as this one has no set_ entry.
    RegisterInternalCallFunction("ZorvaEngine.Mesh::get_isReadable", &Mesh_Get_Custom_PropIsReadable);
    RegisterInternalCallFunction("ZorvaEngine.Mesh::get_canAccess", &Mesh_Get_Custom_PropCanAccess);
    RegisterInternalCallFunction("ZorvaEngine.Mesh::get_vertices", &Mesh_Get_Custom_PropVertices);
    RegisterInternalCallFunction("ZorvaEngine.Mesh::set_vertices", &Mesh_Set_Custom_PropVertices);
    RegisterInternalCallFunction("ZorvaEngine.Mesh::get_normals", &Mesh_Get_Custom_PropNormals);
    RegisterInternalCallFunction("ZorvaEngine.Mesh::set_normals", &Mesh_Set_Custom_PropNormals);
    RegisterInternalCallFunction("ZorvaEngine.Mesh::get_tangents", &Mesh_Get_Custom_PropTangents);
    RegisterInternalCallFunction("ZorvaEngine.Mesh::set_tangents", &Mesh_Set_Custom_PropTangents);
    RegisterInternalCallFunction("ZorvaEngine.Mesh::get_uv", &Mesh_Get_Custom_PropUv);
    RegisterInternalCallFunction("ZorvaEngine.Mesh::set_uv", &Mesh_Set_Custom_PropUv);
    RegisterInternalCallFunction("ZorvaEngine.Mesh::get_uv2", &Mesh_Get_Custom_PropUv2);
    RegisterInternalCallFunction("ZorvaEngine.Mesh::set_uv2", &Mesh_Set_Custom_PropUv2);
    RegisterInternalCallFunction("ZorvaEngine.Mesh::get_colors", &Mesh_Get_Custom_PropColors);
    RegisterInternalCallFunction("ZorvaEngine.Mesh::set_colors", &Mesh_Set_Custom_PropColors);
    RegisterInternalCallFunction("ZorvaEngine.Mesh::get_colors32", &Mesh_Get_Custom_PropColors32);
    RegisterInternalCallFunction("ZorvaEngine.Mesh::set_colors32", &Mesh_Set_Custom_PropColors32);
    // The bounds accessors are registered under INTERNAL_ names because they pass the value by
    // pointer, which differs from the signature of an ordinary property accessor.
    RegisterInternalCallFunction("ZorvaEngine.Mesh::INTERNAL_get_bounds", &Mesh_CUSTOM_INTERNAL_get_bounds);
    RegisterInternalCallFunction("ZorvaEngine.Mesh::INTERNAL_set_bounds", &Mesh_CUSTOM_INTERNAL_set_bounds);
    RegisterInternalCallFunction("ZorvaEngine.Mesh::RecalculateBounds", &Mesh_CUSTOM_RecalculateBounds);
    RegisterInternalCallFunction("ZorvaEngine.Mesh::RecalculateNormals", &Mesh_CUSTOM_RecalculateNormals);
    RegisterInternalCallFunction("ZorvaEngine.Mesh::Optimize", &Mesh_CUSTOM_Optimize);
    RegisterInternalCallFunction("ZorvaEngine.Mesh::get_triangles", &Mesh_Get_Custom_PropTriangles);
    RegisterInternalCallFunction("ZorvaEngine.Mesh::set_triangles", &Mesh_Set_Custom_PropTriangles);
    RegisterInternalCallFunction("ZorvaEngine.Mesh::GetTriangles", &Mesh_CUSTOM_GetTriangles);
    RegisterInternalCallFunction("ZorvaEngine.Mesh::SetTriangles", &Mesh_CUSTOM_SetTriangles);
    RegisterInternalCallFunction("ZorvaEngine.Mesh::GetIndices", &Mesh_CUSTOM_GetIndices);
    RegisterInternalCallFunction("ZorvaEngine.Mesh::SetIndices", &Mesh_CUSTOM_SetIndices);
    RegisterInternalCallFunction("ZorvaEngine.Mesh::GetTopology", &Mesh_CUSTOM_GetTopology);
    RegisterInternalCallFunction("ZorvaEngine.Mesh::get_vertexCount", &Mesh_Get_Custom_PropVertexCount);
    RegisterInternalCallFunction("ZorvaEngine.Mesh::get_subMeshCount", &Mesh_Get_Custom_PropSubMeshCount);
    RegisterInternalCallFunction("ZorvaEngine.Mesh::set_subMeshCount", &Mesh_Set_Custom_PropSubMeshCount);
    RegisterInternalCallFunction("ZorvaEngine.Mesh::SetTriangleStrip", &Mesh_CUSTOM_SetTriangleStrip);
    RegisterInternalCallFunction("ZorvaEngine.Mesh::GetTriangleStrip", &Mesh_CUSTOM_GetTriangleStrip);
    RegisterInternalCallFunction("ZorvaEngine.Mesh::get_boneWeights", &Mesh_Get_Custom_PropBoneWeights);
    RegisterInternalCallFunction("ZorvaEngine.Mesh::set_boneWeights", &Mesh_Set_Custom_PropBoneWeights);
    RegisterInternalCallFunction("ZorvaEngine.Mesh::get_bindposes", &Mesh_Get_Custom_PropBindposes);
    RegisterInternalCallFunction("ZorvaEngine.Mesh::set_bindposes", &Mesh_Set_Custom_PropBindposes);
    RegisterInternalCallFunction("ZorvaEngine.Mesh::MarkDynamic", &Mesh_CUSTOM_MarkDynamic);
    RegisterInternalCallFunction("ZorvaEngine.Mesh::UploadMeshData", &Mesh_CUSTOM_UploadMeshData);
}
} // namespace ZorvaEngine
