// The natives of ZorvaEngine.Mesh: a table of edits made through them with the messages they report and
// the arrays they answer, the readable-flag refusals, and the null-reference error of a destroyed mesh.

#include "Platform/ScriptHost/ScriptHostExceptions.h"
#include "Platform/ScriptHost/ScriptHostHeap.h"
#include "Platform/ScriptHost/ScriptHostRuntime.h"
#include "Runtime/Core/Objects/NamedObject.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Mono/ScriptingObjectBridge.h"
#include "Runtime/Mono/ScriptingUtility.h"
#include "Runtime/ScriptInterface/Math/Bounds.h"
#include "Runtime/ScriptInterface/Math/Color.h"
#include "Runtime/ScriptInterface/Math/Vectors.h"
#include "Runtime/ScriptInterface/MeshBindings.h"
#include "Runtime/ScriptInterface/ScriptObjectClasses.h"
#include "Runtime/ScriptInterface/ScriptingObjectUnwrap.h"
#include "Tests/Mesh/MeshTestSupport.h"
#include "Tests/Support/EngineScriptModuleTest.h"
#include "Tests/Support/RaisedScriptException.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace
{
// Drives the mesh natives directly from C++, with script-side arrays and wrappers built by the
// fixture's helpers. NewMesh gives a wrapper with an engine mesh behind it, the typed helpers turn
// C++ values into script arrays, and IntsOf turns an int array back into a vector that can be
// compared. A test edits through the natives, catches the reported lines with CapturedLines and
// then reads the mesh back. The engine mesh is destroyed by hand at the end of a test, through the
// pointer behind its wrapper.
class MeshBindingTest : public EngineScriptModuleTest
{
  public:
    // Registers the engine classes whose objects the tests create. The leading :: picks the
    // engine's Mesh, since ZorvaEngine::Mesh is the script-side class of the same name.
    void AddTestClassRegistrations() override
    {
        AddClassRegistration(NamedObject::kClassID, &NamedObject::RegisterClass, nullptr, nullptr, nullptr);
        AddClassRegistration(::Mesh::kClassID, &::Mesh::RegisterClass, nullptr, nullptr, nullptr);
    }

    ScriptingObjectPtr NewMesh()
    {
        // NewObject makes just the script-side wrapper. The engine mesh behind it comes from the
        // Internal_Create native, so that call has to run before the wrapper can be resolved to a
        // ::Mesh.
        ScriptingObjectPtr wrapper = scripthost::Heap::NewObject(&scripthost::ClassOf<ZorvaEngine::Mesh>());
        ZorvaEngine::Mesh_CUSTOM_Internal_Create(wrapper);
        ::Mesh* mesh = ScriptingObjectToObject<::Mesh>(wrapper);
        // The name matters: the refusal messages of a non-readable mesh quote it, and
        // ANonReadableMeshRefusesTheGuardedCalls expects 'slope' in them.
        if (mesh != nullptr)
            mesh->SetName("slope");
        return wrapper;
    }

    // Copies the values as raw bytes into a new script array, so T must have the same size and
    // layout as an element of klass. Nothing checks this: a wrong pairing would write with the
    // wrong stride.
    template <class T> ScriptingArrayPtr Array(ScriptingClassPtr klass, const std::vector<T>& values)
    {
        ScriptingArrayPtr array = CreateScriptingArray(klass, static_cast<int>(values.size()));
        // An empty array has no element 0 to take the address of, so the copy is skipped and the
        // array is returned with length 0.
        if (!values.empty())
            std::memcpy(ScriptingArrayElementAddress(array, 0, sizeof(T)), values.data(), values.size() * sizeof(T));
        return array;
    }
    ScriptingArrayPtr Ints(const std::vector<int32_t>& values)
    {
        // The int class comes from the script manager's core class table, while the engine's own
        // value types are looked up with ClassOf.
        return Array(m_Manager->GetCoreClassTable().int32, values);
    }
    // Numbers the vertices through x, so that a vertex can be recognised after a round trip: a
    // count of 3 gives x = 0, 1, 2. Tests rely on these values for bounds and for combined
    // positions.
    ScriptingArrayPtr Vectors3(int count)
    {
        std::vector<ZorvaEngine::Vector3> values(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i)
            values[static_cast<size_t>(i)].x = static_cast<float>(i);
        return Array(&scripthost::ClassOf<ZorvaEngine::Vector3>(), values);
    }
    // The contents of these arrays don't matter to the callers; they are used for their length
    // alone.
    ScriptingArrayPtr Vectors2(int count)
    {
        return Array(&scripthost::ClassOf<ZorvaEngine::Vector2>(), std::vector<ZorvaEngine::Vector2>(count));
    }
    ScriptingArrayPtr Vectors4(int count)
    {
        return Array(&scripthost::ClassOf<ZorvaEngine::Vector4>(), std::vector<ZorvaEngine::Vector4>(count));
    }
    ScriptingArrayPtr Colors(int count)
    {
        return Array(&scripthost::ClassOf<ZorvaEngine::Color>(), std::vector<ZorvaEngine::Color>(count));
    }
    // Takes a copy as a std::vector so that EXPECT_EQ compares the elements and not the array
    // pointers. The stride of 4 is the size of an int32_t, so this is for int arrays only.
    static std::vector<int32_t> IntsOf(ScriptingArrayPtr array)
    {
        const int length = ScriptingArrayLength(array);
        std::vector<int32_t> out(static_cast<size_t>(length));
        if (length > 0)
            std::memcpy(out.data(), ScriptingArrayElementAddress(array, 0, 4), out.size() * 4);
        return out;
    }
};

TEST_F(MeshBindingTest, EditsThroughTheNativesReportTheirChecks)
{
    // One row of the table: the edit runs on a fresh mesh with four vertices and one submesh. A
    // row with a message expects that line exactly once; a row with an empty message expects no
    // line at all.
    struct Case
    {
        const char* name;
        std::function<void(MeshBindingTest&, ScriptingObjectPtr)> edit;
        const char* message; // "" = nothing reported
        // What the triangles getter must answer after the edit, over all submeshes in order. A
        // refused edit leaves this empty, because the mesh starts without triangles.
        std::vector<int32_t> triangles;
    };
    const Case cases[] = {
        {"triangles not a multiple of 3",
         [](MeshBindingTest& t, ScriptingObjectPtr m) {
             // Four indices make one triangle and a remainder of one, so the whole list is refused
             // and not cut down to the first three.
             ZorvaEngine::Mesh_Set_Custom_PropTriangles(m, t.Ints({0, 1, 2, 3}));
         },
         "Failed setting triangles. The number of supplied triangle indices must be a multiple of 3.",
         {}},
        {"triangles past the vertices",
         [](MeshBindingTest& t, ScriptingObjectPtr m) {
             // With four vertices the valid indices are 0 to 3, so 4 is the first one out of
             // range.
             ZorvaEngine::Mesh_Set_Custom_PropTriangles(m, t.Ints({0, 1, 4}));
         },
         "Failed setting triangles. Some indices are referencing out of bounds vertices.",
         {}},
        {"SetTriangles on a missing submesh",
         [](MeshBindingTest& t, ScriptingObjectPtr m) {
             // A new mesh has a single submesh, number 0. Setting submesh 1 does not create it.
             ZorvaEngine::Mesh_CUSTOM_SetTriangles(m, t.Ints({0, 1, 2}), 1);
         },
         "Failed setting triangles. Submesh index is out of bounds.",
         {}},
        {"normals of another length",
         [](MeshBindingTest& t, ScriptingObjectPtr m) { ZorvaEngine::Mesh_Set_Custom_PropNormals(m, t.Vectors3(2)); },
         "Mesh.normals is out of bounds. The supplied array needs to be the same size as the Mesh.vertices array.",
         {}},
        {"tangents of another length",
         [](MeshBindingTest& t, ScriptingObjectPtr m) { ZorvaEngine::Mesh_Set_Custom_PropTangents(m, t.Vectors4(5)); },
         "Mesh.tangents is out of bounds.",
         {}},
        {"uv of another length",
         [](MeshBindingTest& t, ScriptingObjectPtr m) { ZorvaEngine::Mesh_Set_Custom_PropUv(m, t.Vectors2(1)); },
         "Mesh.uv is out of bounds.",
         {}},
        {"uv2 of another length",
         [](MeshBindingTest& t, ScriptingObjectPtr m) { ZorvaEngine::Mesh_Set_Custom_PropUv2(m, t.Vectors2(1)); },
         "Mesh.uv2 is out of bounds.",
         {}},
        {"colors of another length",
         [](MeshBindingTest& t, ScriptingObjectPtr m) { ZorvaEngine::Mesh_Set_Custom_PropColors(m, t.Colors(7)); },
         "Mesh.colors is out of bounds.",
         {}},
        {"lines give no triangles",
         [](MeshBindingTest& t, ScriptingObjectPtr m)
         {
             // Four indices form two lines. GetTriangles has nothing to convert and answers an
             // empty array with the message, while GetIndices needs no triangles and returns the
             // list as it was set.
             ZorvaEngine::Mesh_CUSTOM_SetIndices(m, t.Ints({0, 1, 2, 3}), kMeshTopologyLines, 0);
             EXPECT_TRUE(IntsOf(ZorvaEngine::Mesh_CUSTOM_GetTriangles(m, 0)).empty());
             EXPECT_EQ(IntsOf(ZorvaEngine::Mesh_CUSTOM_GetIndices(m, 0)), (std::vector<int32_t>{0, 1, 2, 3}));
         },
         "Failed getting triangles. Submesh topology is lines or points.",
         {}},
        {"topology of a missing submesh",
         [](MeshBindingTest&, ScriptingObjectPtr m) { EXPECT_EQ(ZorvaEngine::Mesh_CUSTOM_GetTopology(m, 3), 0); },
         "Failed getting topology. Submesh index is out of bounds.",
         {}},
        {"negative submesh count",
         [](MeshBindingTest&, ScriptingObjectPtr m)
         {
             // The refused value must leave the old count in place, which is 1 for a new mesh.
             ZorvaEngine::Mesh_Set_Custom_PropSubMeshCount(m, -1);
             EXPECT_EQ(ZorvaEngine::Mesh_Get_Custom_PropSubMeshCount(m), 1);
         },
         "subMeshCount can't be set to negative value",
         {}},
        {"triangles and quads",
         [](MeshBindingTest& t, ScriptingObjectPtr m)
         {
             // The count must be raised first: submesh 1 has to exist before SetIndices can fill
             // it.
             ZorvaEngine::Mesh_Set_Custom_PropSubMeshCount(m, 2);
             ZorvaEngine::Mesh_CUSTOM_SetTriangles(m, t.Ints({0, 1, 2}), 0);
             // GetTopology still reports quads for this submesh, but the triangles getter splits
             // the quad 0, 1, 2, 3 into 0, 1, 2 and 0, 2, 3. Placed after the triangle of submesh
             // 0, that makes the nine expected indices.
             ZorvaEngine::Mesh_CUSTOM_SetIndices(m, t.Ints({0, 1, 2, 3}), kMeshTopologyQuads, 1);
             EXPECT_EQ(ZorvaEngine::Mesh_CUSTOM_GetTopology(m, 1), kMeshTopologyQuads);
         },
         "",
         {0, 1, 2, 0, 1, 2, 0, 2, 3}},
        {"a strip",
         [](MeshBindingTest& t, ScriptingObjectPtr m) {
             // A strip of four indices gives two triangles. The second would be 1, 2, 3, but its
             // first two indices are swapped to 2, 1, 3 so that both triangles keep the same
             // winding.
             ZorvaEngine::Mesh_CUSTOM_SetTriangleStrip(m, t.Ints({0, 1, 2, 3}), 0);
         },
         "",
         {0, 1, 2, 2, 1, 3}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new mesh for each row keeps the submesh count or index data of one edit from reaching
        // the next.
        ScriptingObjectPtr mesh = NewMesh();
        // The wrong-length rows depend on this count of four: they supply 1, 2, 5 or 7 elements.
        ZorvaEngine::Mesh_Set_Custom_PropVertices(mesh, Vectors3(4));
        EXPECT_EQ(ZorvaEngine::Mesh_Get_Custom_PropVertexCount(mesh), 4);
        {
            // The capture ends with this inner block, before the triangles are read below.
            // Anything that read reports is therefore not counted against the edit.
            CapturedLines lines;
            c.edit(*this, mesh);
            if (c.message[0] == '\0')
            {
                EXPECT_EQ(lines.Size(), 0u);
            }
            else
            {
                // Counts only the expected text, so this catches a message that is missing or
                // repeated but not an additional, different one.
                EXPECT_EQ(lines.Count(c.message), 1);
            }
        }
        EXPECT_EQ(IntsOf(ZorvaEngine::Mesh_Get_Custom_PropTriangles(mesh)), c.triangles);
        DestroySingleObject(ScriptingObjectToObject<::Mesh>(mesh));
    }
}

// Sets values through one native and reads them through another, including the conversions between
// them: float colors to bytes, and bounds given by size but read as extents.
TEST_F(MeshBindingTest, ValuesComeBackThroughTheGetters)
{
    ScriptingObjectPtr mesh = NewMesh();
    EXPECT_EQ(&scripthost::ClassOf<ZorvaEngine::Mesh>(), mesh->GetClass());
    EXPECT_EQ(ZorvaEngine::Mesh_Get_Custom_PropSubMeshCount(mesh), 1);
    EXPECT_TRUE(ZorvaEngine::Mesh_Get_Custom_PropIsReadable(mesh));
    ZorvaEngine::Mesh_Set_Custom_PropVertices(mesh, Vectors3(3));
    ScriptingArrayPtr vertices = ZorvaEngine::Mesh_Get_Custom_PropVertices(mesh);
    // An assertion that stops the test, because the next line reads element 2 and would go past
    // the end of a shorter array.
    ASSERT_EQ(ScriptingArrayLength(vertices), 3);
    // The stride of 12 is three floats. Vectors3(3) gave the last vertex x = 2.
    EXPECT_EQ(static_cast<ZorvaEngine::Vector3*>(ScriptingArrayElementAddress(vertices, 2, 12))->x, 2.0f);
    EXPECT_EQ(vertices->GetElementClass(), &scripthost::ClassOf<ZorvaEngine::Vector3>());
    EXPECT_EQ(ScriptingArrayLength(ZorvaEngine::Mesh_Get_Custom_PropNormals(mesh)), 0); // absent channel: empty
    std::vector<ZorvaEngine::Color> colors(3);
    // Green 0.2 becomes 0.2 * 255 = 51 as a byte. It is read below from element 1, at byte 1 of
    // its four.
    colors[1].g = 0.2f;
    ZorvaEngine::Mesh_Set_Custom_PropColors(mesh, Array(&scripthost::ClassOf<ZorvaEngine::Color>(), colors));
    ScriptingArrayPtr bytes = ZorvaEngine::Mesh_Get_Custom_PropColors32(mesh);
    ASSERT_EQ(ScriptingArrayLength(bytes), 3);
    EXPECT_EQ(static_cast<uint8_t*>(ScriptingArrayElementAddress(bytes, 1, 4))[1], 51);

    ZorvaEngine::Bounds bounds;
    // No recalculation was asked for: setting the vertices already updated the box. Their x runs
    // from 0 to 2, so the centre is at 1.
    ZorvaEngine::Mesh_CUSTOM_INTERNAL_get_bounds(mesh, &bounds);
    EXPECT_EQ(bounds.get_center().x, 1.0f);
    // The constructor takes a centre and a full size, while extents are half the size: a size of 2
    // reads back as an extent of 1.
    const ZorvaEngine::Bounds set(ZorvaEngine::Vector3(5, 5, 5), ZorvaEngine::Vector3(2, 2, 2));
    ZorvaEngine::Mesh_CUSTOM_INTERNAL_set_bounds(mesh, &set);
    ZorvaEngine::Mesh_CUSTOM_INTERNAL_get_bounds(mesh, &bounds);
    EXPECT_EQ(bounds.get_center().y, 5.0f);
    EXPECT_EQ(bounds.get_extents().z, 1.0f);
    ZorvaEngine::Mesh_CUSTOM_Clear(mesh, true);
    EXPECT_EQ(ZorvaEngine::Mesh_Get_Custom_PropVertexCount(mesh), 0);
    DestroySingleObject(ScriptingObjectToObject<::Mesh>(mesh));
}

// The guarded natives report a refusal and return normally, with an empty array where the result
// is checked. Property messages say "access" and the property's name; method messages say "call"
// and the method's name.
TEST_F(MeshBindingTest, ANonReadableMeshRefusesTheGuardedCalls)
{
    ScriptingObjectPtr mesh = NewMesh();
    ZorvaEngine::Mesh_Set_Custom_PropVertices(mesh, Vectors3(3));
    ZorvaEngine::Mesh_Set_Custom_PropTriangles(mesh, Ints({0, 1, 2}));
    // The flag is cleared last, because the setters are guarded too. Clearing it earlier would
    // leave the mesh without the vertices and triangles that the calls below must refuse.
    ScriptingObjectToObject<::Mesh>(mesh)->SetIsReadable(false);
    struct Case
    {
        std::function<void()> call;
        const char* message;
    };
    // The lambdas capture the mesh and the fixture by reference and run only in the loop below,
    // while both are still alive. Mesh_Get_Custom_PropColors32 is expected to name "colors", not
    // "colors32".
    const Case cases[] = {
        {[&] { EXPECT_EQ(ScriptingArrayLength(ZorvaEngine::Mesh_Get_Custom_PropVertices(mesh)), 0); },
         "Not allowed to access vertices on mesh 'slope'"},
        {[&] { ZorvaEngine::Mesh_Set_Custom_PropNormals(mesh, Vectors3(3)); },
         "Not allowed to access normals on mesh 'slope'"},
        {[&] { ZorvaEngine::Mesh_Get_Custom_PropColors32(mesh); }, "Not allowed to access colors on mesh 'slope'"},
        {[&] { ZorvaEngine::Mesh_Get_Custom_PropUv2(mesh); }, "Not allowed to access uv2 on mesh 'slope'"},
        {[&] { EXPECT_EQ(ScriptingArrayLength(ZorvaEngine::Mesh_Get_Custom_PropTriangles(mesh)), 0); },
         "Not allowed to access triangles on mesh 'slope'"},
        {[&] { ZorvaEngine::Mesh_CUSTOM_RecalculateBounds(mesh); },
         "Not allowed to call RecalculateBounds() on mesh 'slope'"},
        {[&] { ZorvaEngine::Mesh_CUSTOM_RecalculateNormals(mesh); },
         "Not allowed to call RecalculateNormals() on mesh 'slope'"},
        {[&] { ZorvaEngine::Mesh_CUSTOM_GetIndices(mesh, 0); }, "Not allowed to call GetIndices() on mesh 'slope'"},
        {[&] {
             ZorvaEngine::Mesh_CUSTOM_SetTriangles(mesh, Ints({0, 1, 2}), 0);
         },
         "Not allowed to call SetTriangles() on mesh 'slope'"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.message);
        // A new capture for each call, so that a count of 1 belongs to this call alone.
        CapturedLines lines;
        c.call();
        EXPECT_EQ(lines.Count(c.message), 1);
    }
    // MarkDynamic and UploadMeshData are skipped without a message.
    CapturedLines lines;
    ZorvaEngine::Mesh_CUSTOM_MarkDynamic(mesh);
    ZorvaEngine::Mesh_CUSTOM_UploadMeshData(mesh, true);
    EXPECT_EQ(lines.Size(), 0u);
    EXPECT_FALSE(ScriptingObjectToObject<::Mesh>(mesh)->IsDynamic());
    // The vertex count can still be read from a non-readable mesh, and it shows that the skipped
    // upload left the data in place.
    EXPECT_EQ(ZorvaEngine::Mesh_Get_Custom_PropVertexCount(mesh), 3);
    DestroySingleObject(ScriptingObjectToObject<::Mesh>(mesh));
}

TEST_F(MeshBindingTest, ADestroyedMeshRaisesTheNullReferenceError)
{
    // Script code reaches a native through its registered name, made of the full class name, two
    // colons and the member name. The comparison checks that this name leads to the very function
    // the tests call directly.
    EXPECT_EQ(reinterpret_cast<void*>(scripthost::LookupInternalCall("ZorvaEngine.Mesh::set_vertices")),
              reinterpret_cast<void*>(&ZorvaEngine::Mesh_Set_Custom_PropVertices));
    ScriptingObjectPtr mesh = NewMesh();
    // Only the engine mesh goes away. The wrapper stays usable as an object, and the native must
    // notice that nothing is behind it.
    DestroySingleObject(ScriptingObjectToObject<::Mesh>(mesh));
    try
    {
        ZorvaEngine::Mesh_Get_Custom_PropVertexCount(mesh);
        // Reached only when the call returns normally; without it the test would pass although
        // nothing was thrown.
        ADD_FAILURE() << "nothing raised";
    }
    catch (const scripthost::ScriptExceptionThrow& thrown)
    {
        EXPECT_EQ("System.NullReferenceException", thrown.exception->GetClass()->GetFullName());
    }
}
// Fills the blend-shape data on the engine mesh directly and uses the natives only to read it.
TEST_F(MeshBindingTest, BlendShapeCountNamesAndIndices)
{
    EXPECT_EQ(reinterpret_cast<void*>(scripthost::LookupInternalCall("ZorvaEngine.Mesh::GetBlendShapeName")),
              reinterpret_cast<void*>(&ZorvaEngine::Mesh_CUSTOM_GetBlendShapeName));
    ScriptingObjectPtr mesh = NewMesh();
    ::Mesh& engineMesh = *ScriptingObjectToObject<::Mesh>(mesh);
    // Two vertices make 0 and 1 the valid indices for the blend-shape record below, which uses 1.
    const Vector3f vertices[2] = {Vector3f(0.0f, 0.0f, 0.0f), Vector3f(1.0f, 0.0f, 0.0f)};
    engineMesh.SetVertices(vertices, 2);
    BlendShapeData data;
    data.vertices.resize(1);
    data.vertices[0].index = 1;
    data.shapes = {{0, 1, false, false}};
    data.fullWeights = {100.0f};
    data.channels.resize(2);
    // Both channels have the same name on purpose: looking up "Blink" must give the first, 0,
    // while the name of channel 1 can still be read by its number.
    data.channels[0].name = "Blink";
    data.channels[1].name = "Blink";
    data.channels[1].nameHash = 5;
    data.channels[0].frameCount = data.channels[1].frameCount = 1;
    engineMesh.SetBlendShapeData(data);

    EXPECT_EQ(ZorvaEngine::Mesh_Get_Custom_PropBlendShapeCount(mesh), 2);
    EXPECT_EQ(ScriptingStringToStdString(ZorvaEngine::Mesh_CUSTOM_GetBlendShapeName(mesh, 1)), "Blink");
    EXPECT_EQ(ZorvaEngine::Mesh_CUSTOM_GetBlendShapeIndex(mesh, CreateScriptingString("Blink")), 0);
    // An unknown name is an ordinary answer of -1, unlike an index out of range, which raises an
    // exception.
    EXPECT_EQ(ZorvaEngine::Mesh_CUSTOM_GetBlendShapeIndex(mesh, CreateScriptingString("Wink")), -1);
    // The two values lie just outside the valid range of 0 to 1 for two channels.
    for (int index : {-1, 2})
    {
        std::string exceptionClass;
        EXPECT_EQ(RaisedMessage([&] { ZorvaEngine::Mesh_CUSTOM_GetBlendShapeName(mesh, index); }, &exceptionClass),
                  "Blend shape data index out of range.");
        EXPECT_EQ(exceptionClass, "System.ArgumentException");
    }

    // Records outside their arrays: the mesh keeps no blend shapes and says so once.
    data.vertices[0].index = 2;
    // Index 2 equals the vertex count and is one too far. The earlier, valid blend shapes are not
    // kept as a fallback: the count drops to 0.
    CapturedLines lines;
    engineMesh.SetBlendShapeData(data);
    EXPECT_EQ(lines.Size(), 1u);
    EXPECT_EQ(ZorvaEngine::Mesh_Get_Custom_PropBlendShapeCount(mesh), 0);
    DestroySingleObject(&engineMesh);
}

// Three elements share one source mesh: the first unmoved, the second without a mesh, the third
// moved. The same list is combined twice into the same target, and the second result replaces the
// first.
TEST_F(MeshBindingTest, CombineMeshesResolvesEachElementsMeshAndCombinesIntoThisOne)
{
    ScriptingObjectPtr source = NewMesh();
    ZorvaEngine::Mesh_Set_Custom_PropVertices(source, Vectors3(3));
    ZorvaEngine::Mesh_Set_Custom_PropTriangles(source, Ints({0, 1, 2}));
    ScriptingObjectPtr target = NewMesh();
    ::Mesh* sourceMesh = ScriptingObjectToObject<::Mesh>(source);

    std::vector<ZorvaEngine::CombineInstance> elements(3);
    for (ZorvaEngine::CombineInstance& element : elements)
    {
        element.m_MeshInstanceID = sourceMesh->GetInstanceID();
        // Ones on the diagonal make an identity matrix, so an element stays in place unless a
        // translation is added.
        element.m_Transform.m00 = element.m_Transform.m11 = element.m_Transform.m22 = element.m_Transform.m33 = 1.0f;
    }
    elements[1].m_MeshInstanceID = 0;    // no mesh
    elements[2].m_Transform.m03 = 10.0f; // moved along x
    CapturedLines lines;
    // The two flags are merging the submeshes and using the matrices. Here the submeshes stay
    // separate and the matrices are applied.
    ZorvaEngine::Mesh_CUSTOM_CombineMeshes(
        target, Array(&scripthost::ClassOf<ZorvaEngine::CombineInstance>(), elements), false, true);
    // Checked before the second combine, which is given the same list with the same missing mesh
    // while this capture is still open.
    EXPECT_EQ(lines.Count("Combine mesh instance 1 is null."), 1);
    // Two copies of three vertices; the element without a mesh adds none. It does keep its place
    // among the submeshes, so the count below is 3 and not 2.
    EXPECT_EQ(ZorvaEngine::Mesh_Get_Custom_PropVertexCount(target), 6);
    EXPECT_EQ(ZorvaEngine::Mesh_Get_Custom_PropSubMeshCount(target), 3);
    ScriptingArrayPtr vertices = ZorvaEngine::Mesh_Get_Custom_PropVertices(target);
    // Vertex 5 is the last one of the moved copy: x = 2 from the source plus 10 from the matrix
    // gives 12.
    EXPECT_EQ(static_cast<ZorvaEngine::Vector3*>(ScriptingArrayElementAddress(vertices, 5, 12))->x, 12.0f);
    // The indices 0, 1, 2 of the second copy are raised by the three vertices that come before it.
    EXPECT_EQ(IntsOf(ZorvaEngine::Mesh_CUSTOM_GetTriangles(target, 2)), (std::vector<int32_t>{3, 4, 5}));

    // Without matrices the copy stays where it was; merged, one submesh holds both lists.
    ZorvaEngine::Mesh_CUSTOM_CombineMeshes(
        target, Array(&scripthost::ClassOf<ZorvaEngine::CombineInstance>(), elements), true, false);
    vertices = ZorvaEngine::Mesh_Get_Custom_PropVertices(target);
    EXPECT_EQ(static_cast<ZorvaEngine::Vector3*>(ScriptingArrayElementAddress(vertices, 5, 12))->x, 2.0f);
    // Exactly six indices, so nothing of the first combine is left in the target.
    EXPECT_EQ(IntsOf(ZorvaEngine::Mesh_Get_Custom_PropTriangles(target)), (std::vector<int32_t>{0, 1, 2, 3, 4, 5}));
    DestroySingleObject(ScriptingObjectToObject<::Mesh>(target));
    DestroySingleObject(sourceMesh);
}
} // namespace
