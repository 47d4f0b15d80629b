// The script side of ZorvaEngine.Mesh: the constructor, the second-uv and bounds properties and the
// CombineMeshes overloads have bodies; every other member forwards to the internal call of its name.

#include "Platform/ScriptHost/ScriptHostHeap.h"
#include "Platform/ScriptHost/ScriptHostRuntime.h"
#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Runtime/ScriptInterface/Math/Bounds.h"
#include "Runtime/ScriptInterface/ScriptObjectClasses.h"

namespace ZorvaEngine
{
namespace
{
using scripthost::InternalCallSite;
using Ref = ScriptingObjectPtr;
using Array = ScriptingArrayPtr;

// The two string literals are joined at compile time, so name has to be a literal, not a variable:
// "Clear" becomes "ZorvaEngine.Mesh::Clear".
#define ZORVA_MESH_CALL(name) "ZorvaEngine.Mesh::" name
// Each call site ties a native's full name to the signature it is called with. The compiler can't
// compare either with the function registered under that name, so a wrong name or parameter list
// still builds. Keep these rows in step with MeshBindings.h.
const InternalCallSite<void(Ref)> s_Create(ZORVA_MESH_CALL("Internal_Create"));
// Takes a bool although the script method Clear has no parameter; the method fills it in.
const InternalCallSite<void(Ref, bool)> s_Clear(ZORVA_MESH_CALL("Clear"));
const InternalCallSite<bool(Ref)> s_IsReadable(ZORVA_MESH_CALL("get_isReadable"));
const InternalCallSite<bool(Ref)> s_CanAccess(ZORVA_MESH_CALL("get_canAccess"));
const InternalCallSite<Array(Ref)> s_GetVertices(ZORVA_MESH_CALL("get_vertices"));
const InternalCallSite<void(Ref, Array)> s_SetVertices(ZORVA_MESH_CALL("set_vertices"));
const InternalCallSite<Array(Ref)> s_GetNormals(ZORVA_MESH_CALL("get_normals"));
const InternalCallSite<void(Ref, Array)> s_SetNormals(ZORVA_MESH_CALL("set_normals"));
const InternalCallSite<Array(Ref)> s_GetTangents(ZORVA_MESH_CALL("get_tangents"));
const InternalCallSite<void(Ref, Array)> s_SetTangents(ZORVA_MESH_CALL("set_tangents"));
const InternalCallSite<Array(Ref)> s_GetUv(ZORVA_MESH_CALL("get_uv"));
const InternalCallSite<void(Ref, Array)> s_SetUv(ZORVA_MESH_CALL("set_uv"));
const InternalCallSite<Array(Ref)> s_GetUv2(ZORVA_MESH_CALL("get_uv2"));
const InternalCallSite<void(Ref, Array)> s_SetUv2(ZORVA_MESH_CALL("set_uv2"));
const InternalCallSite<Array(Ref)> s_GetColors(ZORVA_MESH_CALL("get_colors"));
const InternalCallSite<void(Ref, Array)> s_SetColors(ZORVA_MESH_CALL("set_colors"));
const InternalCallSite<Array(Ref)> s_GetColors32(ZORVA_MESH_CALL("get_colors32"));
const InternalCallSite<void(Ref, Array)> s_SetColors32(ZORVA_MESH_CALL("set_colors32"));
// The bounds natives take a pointer instead of a value and carry the INTERNAL_ prefix, so
// get_bounds and set_bounds below adapt between the value the script sees and the pointer the
// native wants.
const InternalCallSite<void(Ref, Bounds*)> s_GetBounds(ZORVA_MESH_CALL("INTERNAL_get_bounds"));
const InternalCallSite<void(Ref, const Bounds*)> s_SetBounds(ZORVA_MESH_CALL("INTERNAL_set_bounds"));
const InternalCallSite<void(Ref)> s_RecalculateBounds(ZORVA_MESH_CALL("RecalculateBounds"));
const InternalCallSite<void(Ref)> s_RecalculateNormals(ZORVA_MESH_CALL("RecalculateNormals"));
const InternalCallSite<void(Ref)> s_Optimize(ZORVA_MESH_CALL("Optimize"));
// The All suffix keeps the property pair apart from the per-submesh pair two rows down. The native
// names differ too: "get_triangles" here, "GetTriangles" there.
const InternalCallSite<Array(Ref)> s_GetTrianglesAll(ZORVA_MESH_CALL("get_triangles"));
const InternalCallSite<void(Ref, Array)> s_SetTrianglesAll(ZORVA_MESH_CALL("set_triangles"));
const InternalCallSite<Array(Ref, int32_t)> s_GetTriangles(ZORVA_MESH_CALL("GetTriangles"));
const InternalCallSite<void(Ref, Array, int32_t)> s_SetTriangles(ZORVA_MESH_CALL("SetTriangles"));
const InternalCallSite<Array(Ref, int32_t)> s_GetIndices(ZORVA_MESH_CALL("GetIndices"));
// The two integers are topology and then submesh, the order in which SetIndices passes them.
const InternalCallSite<void(Ref, Array, int32_t, int32_t)> s_SetIndices(ZORVA_MESH_CALL("SetIndices"));
const InternalCallSite<int32_t(Ref, int32_t)> s_GetTopology(ZORVA_MESH_CALL("GetTopology"));
const InternalCallSite<int32_t(Ref)> s_GetVertexCount(ZORVA_MESH_CALL("get_vertexCount"));
const InternalCallSite<int32_t(Ref)> s_GetSubMeshCount(ZORVA_MESH_CALL("get_subMeshCount"));
const InternalCallSite<void(Ref, int32_t)> s_SetSubMeshCount(ZORVA_MESH_CALL("set_subMeshCount"));
const InternalCallSite<void(Ref, Array, int32_t)> s_SetTriangleStrip(ZORVA_MESH_CALL("SetTriangleStrip"));
const InternalCallSite<Array(Ref, int32_t)> s_GetTriangleStrip(ZORVA_MESH_CALL("GetTriangleStrip"));
// One native serves the three CombineMeshes overloads, so it always receives both flags.
const InternalCallSite<void(Ref, Array, bool, bool)> s_CombineMeshes(ZORVA_MESH_CALL("CombineMeshes"));
const InternalCallSite<Array(Ref)> s_GetBoneWeights(ZORVA_MESH_CALL("get_boneWeights"));
const InternalCallSite<void(Ref, Array)> s_SetBoneWeights(ZORVA_MESH_CALL("set_boneWeights"));
const InternalCallSite<Array(Ref)> s_GetBindposes(ZORVA_MESH_CALL("get_bindposes"));
const InternalCallSite<void(Ref, Array)> s_SetBindposes(ZORVA_MESH_CALL("set_bindposes"));
const InternalCallSite<void(Ref)> s_MarkDynamic(ZORVA_MESH_CALL("MarkDynamic"));
const InternalCallSite<void(Ref, bool)> s_UploadMeshData(ZORVA_MESH_CALL("UploadMeshData"));
const InternalCallSite<int32_t(Ref)> s_GetBlendShapeCount(ZORVA_MESH_CALL("get_blendShapeCount"));
const InternalCallSite<ManagedString*(Ref, int32_t)> s_GetBlendShapeName(ZORVA_MESH_CALL("GetBlendShapeName"));
const InternalCallSite<int32_t(Ref, ManagedString*)> s_GetBlendShapeIndex(ZORVA_MESH_CALL("GetBlendShapeIndex"));
#undef ZORVA_MESH_CALL
} // namespace

// Declared to scripts as ".ctor", and also called by Create, so both ways of making a Mesh run the
// same native. The script object already exists at this point and is handed over as self.
void Mesh::Construct()
{
    s_Create(this);
}
// Does in C++ what a script's new expression does: allocates the object by its class, then runs
// the constructor on it. The object has to be rooted between the two steps.
Mesh* Mesh::Create()
{
    // NewObject is told the class at run time, so the cast is what gives the result its Mesh type.
    Mesh* created = dynamic_cast<Mesh*>(scripthost::Heap::NewObject(&scripthost::ClassOf<Mesh>()));
    // The scope gets the address of the local variable, not the object, and holds it until the
    // function returns. It has to come before Construct, because a collection during that call
    // could otherwise take an object known only to this C++ local. Reading a Mesh* through a
    // ManagedObject* const* keeps the same bits, so it needs the ManagedObject base at offset zero
    // of Mesh. The scope also needs its name: an unnamed temporary would end at the semicolon.
    scripthost::RootScope keep(reinterpret_cast<ManagedObject* const*>(&created));
    created->Construct();
    return created;
}
// Passes true for keepVertexLayout; a script has no way to ask for false through this method.
void Mesh::Clear()
{
    s_Clear(this, true);
}
bool Mesh::get_isReadable()
{
    return s_IsReadable(this);
}
// Asks its own native; the answer isn't derived from get_isReadable.
bool Mesh::get_canAccess()
{
    return s_CanAccess(this);
}
// The array comes straight from the native. This layer keeps no copy of it, so each read of the
// property is a new call; a loop does better to read it once and index the result.
ManagedArray* Mesh::get_vertices()
{
    return s_GetVertices(this);
}
// Nothing is checked on the script side, here or in the other array setters: a null array is
// passed on as it is, and the response to it is the native's.
void Mesh::set_vertices(ManagedArray* value)
{
    s_SetVertices(this, value);
}
ManagedArray* Mesh::get_normals()
{
    return s_GetNormals(this);
}
void Mesh::set_normals(ManagedArray* value)
{
    s_SetNormals(this, value);
}
ManagedArray* Mesh::get_tangents()
{
    return s_GetTangents(this);
}
void Mesh::set_tangents(ManagedArray* value)
{
    s_SetTangents(this, value);
}
ManagedArray* Mesh::get_uv()
{
    return s_GetUv(this);
}
void Mesh::set_uv(ManagedArray* value)
{
    s_SetUv(this, value);
}
ManagedArray* Mesh::get_uv2()
{
    return s_GetUv2(this);
}
void Mesh::set_uv2(ManagedArray* value)
{
    s_SetUv2(this, value);
}
// A second name for uv2. It goes through get_uv2 and has no call site of its own, so the two
// properties can't drift apart.
ManagedArray* Mesh::get_secondaryUv()
{
    return get_uv2();
}
void Mesh::set_secondaryUv(ManagedArray* value)
{
    set_uv2(value);
}
// colors and colors32 are separate properties with a native each. No conversion between the two
// element types happens in this layer.
ManagedArray* Mesh::get_colors()
{
    return s_GetColors(this);
}
void Mesh::set_colors(ManagedArray* value)
{
    s_SetColors(this, value);
}
ManagedArray* Mesh::get_colors32()
{
    return s_GetColors32(this);
}
void Mesh::set_colors32(ManagedArray* value)
{
    s_SetColors32(this, value);
}
// Turns the native's out pointer into a return value. The caller gets a copy, so changing its
// fields leaves the mesh as it was until the value is given back through set_bounds.
Bounds Mesh::get_bounds()
{
    Bounds bounds;
    s_GetBounds(this, &bounds);
    return bounds;
}
// value is this call's own copy, so the address handed to the native is valid only until the call
// returns and must not be kept.
void Mesh::set_bounds(Bounds value)
{
    s_SetBounds(this, &value);
}
void Mesh::RecalculateBounds()
{
    s_RecalculateBounds(this);
}
void Mesh::RecalculateNormals()
{
    s_RecalculateNormals(this);
}
void Mesh::Optimize()
{
    s_Optimize(this);
}
// Passes no submesh, so this is not a shorthand for GetTriangles(0).
ManagedArray* Mesh::get_triangles()
{
    return s_GetTrianglesAll(this);
}
void Mesh::set_triangles(ManagedArray* value)
{
    s_SetTrianglesAll(this, value);
}
ManagedArray* Mesh::GetTriangles(int32_t submesh)
{
    return s_GetTriangles(this, submesh);
}
void Mesh::SetTriangles(ManagedArray* triangles, int32_t submesh)
{
    s_SetTriangles(this, triangles, submesh);
}
ManagedArray* Mesh::GetIndices(int32_t submesh)
{
    return s_GetIndices(this, submesh);
}
// The script parameters already stand in the native's order, topology before submesh, and go
// through unchanged.
void Mesh::SetIndices(ManagedArray* indices, int32_t topology, int32_t submesh)
{
    s_SetIndices(this, indices, topology, submesh);
}
int32_t Mesh::GetTopology(int32_t submesh)
{
    return s_GetTopology(this, submesh);
}
// The script object stores no count; the native is asked on each read, so the value can't go stale
// after the vertices are replaced.
int32_t Mesh::get_vertexCount()
{
    return s_GetVertexCount(this);
}
int32_t Mesh::get_subMeshCount()
{
    return s_GetSubMeshCount(this);
}
void Mesh::set_subMeshCount(int32_t value)
{
    s_SetSubMeshCount(this, value);
}
void Mesh::SetTriangleStrip(ManagedArray* triangles, int32_t submesh)
{
    s_SetTriangleStrip(this, triangles, submesh);
}
ManagedArray* Mesh::GetTriangleStrip(int32_t submesh)
{
    return s_GetTriangleStrip(this, submesh);
}
// The full form; the two shorter overloads call the same native with defaults filled in, instead
// of calling this one. A changed default therefore has to be edited in each overload it concerns.
void Mesh::CombineMeshes(ManagedArray* combine, bool mergeSubMeshes, bool useMatrices)
{
    s_CombineMeshes(this, combine, mergeSubMeshes, useMatrices);
}
// useMatrices defaults to true: CombineMeshes(list, false) acts as CombineMeshes(list, false,
// true).
void Mesh::CombineMeshes(ManagedArray* combine, bool mergeSubMeshes)
{
    s_CombineMeshes(this, combine, mergeSubMeshes, true);
}
// Both flags default to true: CombineMeshes(list) acts as CombineMeshes(list, true, true).
void Mesh::CombineMeshes(ManagedArray* combine)
{
    s_CombineMeshes(this, combine, true, true);
}
ManagedArray* Mesh::get_boneWeights()
{
    return s_GetBoneWeights(this);
}
void Mesh::set_boneWeights(ManagedArray* value)
{
    s_SetBoneWeights(this, value);
}
ManagedArray* Mesh::get_bindposes()
{
    return s_GetBindposes(this);
}
void Mesh::set_bindposes(ManagedArray* value)
{
    s_SetBindposes(this, value);
}
void Mesh::MarkDynamic()
{
    s_MarkDynamic(this);
}
void Mesh::UploadMeshData(bool markNoLongerReadable)
{
    s_UploadMeshData(this, markNoLongerReadable);
}
int32_t Mesh::get_blendShapeCount()
{
    return s_GetBlendShapeCount(this);
}
// The index is passed on unchecked, and the native raises for one out of range: with three blend
// shapes, 0 to 2 are valid, while -1 and 3 raise ArgumentException.
ManagedString* Mesh::GetBlendShapeName(int32_t index)
{
    return s_GetBlendShapeName(this, index);
}
int32_t Mesh::GetBlendShapeIndex(ManagedString* name)
{
    return s_GetBlendShapeIndex(this, name);
}

// Builds the table by which scripts find these methods. A new member needs a row here besides its
// body and, if it forwards, a call site above. The script name is a separate string, so renaming
// the C++ method leaves scripts untouched, while editing the string changes what they see.
void Mesh::DeclareScriptMembers(scripthost::ClassBuilder<Mesh>& c)
{
    using C = Mesh;
    using A = ManagedArray*;
    // Each Method call returns the builder, so the rows form one expression that ends at the last
    // semicolon. The method pointer is a template argument and has to name exactly one function.
    // That is why the three CombineMeshes rows cast to a full signature: the bare name would be
    // ambiguous. They share one script name and differ by their parameters.
    c.Method<&C::Construct>(".ctor")
        .Method<&C::Clear>("Clear")
        .Method<&C::get_isReadable>("get_isReadable")
        .Method<&C::get_canAccess>("get_canAccess")
        .Method<&C::get_vertices>("get_vertices")
        .Method<&C::set_vertices>("set_vertices")
        .Method<&C::get_normals>("get_normals")
        .Method<&C::set_normals>("set_normals")
        .Method<&C::get_tangents>("get_tangents")
        .Method<&C::set_tangents>("set_tangents")
        .Method<&C::get_uv>("get_uv")
        .Method<&C::set_uv>("set_uv")
        .Method<&C::get_uv2>("get_uv2")
        .Method<&C::set_uv2>("set_uv2")
        .Method<&C::get_secondaryUv>("get_secondaryUv")
        .Method<&C::set_secondaryUv>("set_secondaryUv")
        .Method<&C::get_colors>("get_colors")
        .Method<&C::set_colors>("set_colors")
        .Method<&C::get_colors32>("get_colors32")
        .Method<&C::set_colors32>("set_colors32")
        .Method<&C::get_bounds>("get_bounds")
        .Method<&C::set_bounds>("set_bounds")
        .Method<&C::RecalculateBounds>("RecalculateBounds")
        .Method<&C::RecalculateNormals>("RecalculateNormals")
        .Method<&C::Optimize>("Optimize")
        .Method<&C::get_triangles>("get_triangles")
        .Method<&C::set_triangles>("set_triangles")
        .Method<&C::GetTriangles>("GetTriangles")
        .Method<&C::SetTriangles>("SetTriangles")
        .Method<&C::GetIndices>("GetIndices")
        .Method<&C::SetIndices>("SetIndices")
        .Method<&C::GetTopology>("GetTopology")
        .Method<&C::get_vertexCount>("get_vertexCount")
        .Method<&C::get_subMeshCount>("get_subMeshCount")
        .Method<&C::set_subMeshCount>("set_subMeshCount")
        .Method<&C::SetTriangleStrip>("SetTriangleStrip")
        .Method<&C::GetTriangleStrip>("GetTriangleStrip")
        .Method<static_cast<void (C::*)(A, bool, bool)>(&C::CombineMeshes)>("CombineMeshes")
        .Method<static_cast<void (C::*)(A, bool)>(&C::CombineMeshes)>("CombineMeshes")
        .Method<static_cast<void (C::*)(A)>(&C::CombineMeshes)>("CombineMeshes")
        .Method<&C::get_boneWeights>("get_boneWeights")
        .Method<&C::set_boneWeights>("set_boneWeights")
        .Method<&C::get_bindposes>("get_bindposes")
        .Method<&C::set_bindposes>("set_bindposes")
        .Method<&C::MarkDynamic>("MarkDynamic")
        .Method<&C::UploadMeshData>("UploadMeshData")
        .Method<&C::get_blendShapeCount>("get_blendShapeCount")
        .Method<&C::GetBlendShapeName>("GetBlendShapeName")
        .Method<&C::GetBlendShapeIndex>("GetBlendShapeIndex");
}
} // namespace ZorvaEngine
