// The toolkit's core objects in the started player on the null device: the object helpers, the real-time
// clock, the widget geometry buffer and the draw batch with its meshes, material copies and clip
// parameters, and the toolkit's shaders found by name.

#include "Game/UI/Toolkit/Core/GrowableList.h"
#include "Game/UI/Toolkit/Core/ToolkitLiterals.h"
#include "Game/UI/Toolkit/Core/UIDrawBatch.h"
#include "Game/UI/Toolkit/Core/UIGeometryBuffer.h"
#include "Game/UI/Toolkit/Core/UIRealClock.h"
#include "Game/UI/Toolkit/Core/UIToolkitTools.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Graphics/Shaders/PropertySheet.h"
#include "Runtime/ScriptInterface/EngineServicesAPI.h"
#include "Runtime/ScriptInterface/RenderingAPI.h"
#include "Tests/Game/UI/Toolkit/Support/ToolkitTestFixture.h"
#include "Tools/ContentBuilder/ToolkitShaderContent.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
namespace api = ZorvaEngine;
using api::Vector2;
using api::Vector3;
using api::Vector4;
using Toolkit::GrowableList;
using Toolkit::UIDrawBatch;
using Toolkit::UIToolkitTools;

// The result is not rooted here, so callers pass it straight into the call that uses it instead of
// holding it across other allocations.
api::ManagedString* Text(const std::string& text)
{
    return scripthost::NewStringFromUtf8(text);
}

// The lists a panel hands to a batch.
struct BatchLists
{
    // The order and adjacency of these five pointers matter: keep takes the address of positions
    // and reads five consecutive pointers from there. A further list has to join this run with the
    // count raised, and a field of another kind placed between them would be taken for a managed
    // object.
    GrowableList<Vector3>* positions = GrowableList<Vector3>::Create();
    GrowableList<Vector3>* normals = GrowableList<Vector3>::Create();
    GrowableList<Vector4>* tangents = GrowableList<Vector4>::Create();
    GrowableList<Vector2>* uvs = GrowableList<Vector2>::Create();
    GrowableList<api::Color32>* colors = GrowableList<api::Color32>::Create();
    // The five pointers above, in order.
    scripthost::RootScope keep{reinterpret_cast<scripthost::ManagedObject* const*>(&positions), 5};

    // quads unit squares side by side, in one colour.
    void Fill(int quads, api::Color32 colour = api::Color32(255, 255, 255, 255), int texCoordsShort = 0,
              int coloursShort = 0)
    {
        // Emptying first makes each Fill a replacement, so a test can reuse one BatchLists for
        // many uploads. Fill(0) leaves all five lists at count 0.
        positions->MakeEmpty();
        normals->MakeEmpty();
        tangents->MakeEmpty();
        uvs->MakeEmpty();
        colors->MakeEmpty();
        for (int q = 0; q < quads; ++q)
        {
            const float x = static_cast<float>(q);
            // Corners run bottom left, top left, top right, bottom right, which is clockwise seen
            // from the -z side and so agrees with the normal of (0, 0, -1). Quad 1 spans x from 1
            // to 2.
            const Vector3 corners[4] = {Vector3(x, 0, 0), Vector3(x, 1, 0), Vector3(x + 1, 1, 0), Vector3(x + 1, 0, 0)};
            for (const Vector3& corner : corners)
            {
                positions->Append(corner);
                normals->Append(Vector3(0, 0, -1));
                tangents->Append(Vector4(1, 0, 0, -1));
                uvs->Append(Vector2(corner.x, corner.y));
                colors->Append(colour);
            }
        }
        // Lowering count directly cuts entries off the end while positions keeps its full length,
        // which is how a test gets lists that disagree. Fill(2, colour, 0, 1) leaves 8 positions
        // and 7 colours. The shortfall must not exceed four times quads, or the count turns
        // negative.
        uvs->count -= texCoordsShort;
        colors->count -= coloursShort;
    }
    // The batch takes normals and tangents before the texture coordinates and colours, whereas
    // UIGeometryBuffer::AppendTo takes them last. Mind the order when copying a call from one to
    // the other.
    void Upload(UIDrawBatch* batch) { batch->Upload(positions, normals, tangents, uvs, colors); }
};

::Material& EngineMaterial(api::Material* material)
{
    // Steps from the script wrapper to the engine material behind it, for values the script
    // interface does not give here, such as the property sheet. The cast is unchecked, so the
    // wrapper must still have its engine object.
    return *static_cast<::Material*>(material->m_CachedPtr);
}

// Materials need the shaders parsed for a real device: these run on Mesa (skipped without EGL).
class ToolkitCoreTest : public ToolkitTestFixture
{
  protected:
    ToolkitCoreTest() : ToolkitTestFixture(Graphics::Mesa) {}

    // Makes a fresh material on each call, so two batches share a base only when a test passes the
    // same pointer twice. The fixed name matters too: the upload test looks for "Atlas material"
    // inside the generated mesh name.
    api::Material* MaterialFor(const std::string& shaderName)
    {
        api::Shader* shader = api::Shader::Find(Text(shaderName));
        EXPECT_TRUE(UIToolkitTools::IsPresent(shader)) << shaderName;
        api::Material* material = api::Material::Create(shader);
        material->set_name(Text("Atlas material"));
        // The handle keeps the material alive through collections while the test holds nothing but
        // a raw pointer. TearDown frees it.
        m_Keep.push_back(scripthost::Heap::NewHandle(material));
        return material;
    }
    // Puts the batch on a game object of its own, so destroying that object takes down one batch
    // alone. A null material is allowed and gives a batch without a base, as the queue offset test
    // uses.
    UIDrawBatch* MakeBatch(api::Material* material)
    {
        api::GameObject* owner = api::GameObject::Create(Text("Batch"));
        UIDrawBatch* batch = owner->AddComponent<UIDrawBatch>();
        EXPECT_NE(batch, nullptr);
        batch->SetBaseMaterial(material);
        return batch;
    }
    void TearDown() override
    {
        // Handles are released before the base fixture tears down, the reverse of the order in
        // which they came to be.
        for (scripthost::GCHandle handle : m_Keep)
            scripthost::Heap::FreeHandle(handle);
        ToolkitTestFixture::TearDown();
    }
    std::vector<scripthost::GCHandle> m_Keep;
};

// Checks two sources of names against the same lookup: the list the content builder reports, and
// the names the toolkit composes at run time from a base and a clip suffix. A shader missing from
// either would show up later as a failed clip switch.
TEST_F(ToolkitCoreTest, EveryToolkitShaderIsFoundByName)
{
    // With a count of 0 the loop below would pass without checking anything.
    ASSERT_GT(GetToolkitShaderCount(), 0);
    for (int i = 0; i < GetToolkitShaderCount(); ++i)
    {
        const std::string name = GetToolkitShaderName(i);
        api::Shader* shader = api::Shader::Find(Text(name));
        ASSERT_TRUE(UIToolkitTools::IsPresent(shader)) << name;
        // Comparing the name as well rules out a lookup that answers with some other shader.
        EXPECT_EQ(scripthost::StringToUtf8(shader->get_name()), name);
    }
    // Three bases times three suffixes make nine lookups; the empty suffix stands for the
    // unclipped shader itself. The base is a std::string so that adding the suffix joins text
    // rather than pointers.
    for (const std::string base :
         {Toolkit::DefaultTextureShaderName, Toolkit::PremultipliedTextureShaderName, Toolkit::ReplacementShaderName})
        for (const char* suffix : {"", Toolkit::HardClipShaderSuffix, Toolkit::SoftClipShaderSuffix})
            EXPECT_TRUE(UIToolkitTools::IsPresent(api::Shader::Find(Text(base + suffix)))) << base << suffix;
    EXPECT_NE(std::string(Toolkit::PremultipliedTextureShaderName).find(Toolkit::PremultipliedShaderTag),
              std::string::npos);
    EXPECT_TRUE(UIToolkitTools::IsPresent(api::Shader::Find(Text(Toolkit::ReplacedShaderName))));
    // The queue offset test below builds on this value: an offset of 5 on this shader has to give
    // 3005.
    EXPECT_EQ(EngineMaterial(MaterialFor(Toolkit::DefaultTextureShaderName)).GetRenderQueue(), 3000);
}

TEST_F(ToolkitCoreTest, CameraForLayerTakesTheLayerModulo32AndTheFirstCameraDrawingIt)
{
    api::Camera* main = api::Camera::get_main();
    ASSERT_NE(main, nullptr);
    // The mask goes straight to the engine camera and leaves just bit 5, so the main camera cannot
    // answer for layers 1 or 7.
    static_cast<::Camera*>(main->m_CachedPtr)->StoreLayerMask(1u << 5);
    api::GameObject* owner = api::GameObject::Create(Text("Layer one camera"));
    // Adding a component by name returns a general component type, hence the checked cast and the
    // assertion before its engine object is touched.
    auto* second = dynamic_cast<api::Camera*>(owner->AddComponent(Text("Camera")));
    ASSERT_NE(second, nullptr);
    static_cast<::Camera*>(second->m_CachedPtr)->StoreLayerMask(1u << 1);

    // 33 modulo 32 is 1, the bit of the second camera; 37 modulo 32 is 5, the bit of the main one.
    EXPECT_EQ(UIToolkitTools::CameraForLayer(33), second);
    EXPECT_EQ(UIToolkitTools::CameraForLayer(1), second);
    EXPECT_EQ(UIToolkitTools::CameraForLayer(37), main);
    // Neither mask has bit 7, and the answer is null rather than a fallback to the main camera.
    EXPECT_EQ(UIToolkitTools::CameraForLayer(7), nullptr);
    // Immediate destruction is needed because the next lookup runs in the same frame and must no
    // longer find this camera.
    api::Object::DestroyImmediate(owner);
    EXPECT_EQ(UIToolkitTools::CameraForLayer(1), nullptr);
}

TEST_F(ToolkitCoreTest, SafeDestroyDetachesAtOnceAndDestroysAtTheEndOfTheFrame)
{
    ClearReports();
    api::GameObject* parent = api::GameObject::Create(Text("Parent"));
    api::GameObject* child = api::GameObject::Create(Text("Child"));
    child->get_transform()->set_parent(parent->get_transform());
    ASSERT_EQ(parent->get_transform()->get_childCount(), 1);
    UIToolkitTools::SafeDestroy(child);
    // The child has left its parent although the object itself still exists, so code that counts
    // or lays out children in the same frame already sees the final state.
    EXPECT_EQ(parent->get_transform()->get_childCount(), 0);
    EXPECT_TRUE(UIToolkitTools::IsPresent(child));
    Frame();
    EXPECT_FALSE(UIToolkitTools::IsPresent(child));
    // Destroyed or missing objects: nothing happens.
    UIToolkitTools::SafeDestroy(child);
    // The child's wrapper outlives its engine object, so this passes a non-null pointer to
    // something already destroyed. That is a different case from the null pointer on the next
    // line.
    UIToolkitTools::DestroyNow(child);
    UIToolkitTools::SafeDestroy(nullptr);
    api::Mesh* mesh = api::Mesh::Create();
    UIToolkitTools::DestroyNow(mesh);
    EXPECT_TRUE(UIToolkitTools::IsPresent(mesh)); // deferred on the device
    Frame();
    EXPECT_FALSE(UIToolkitTools::IsPresent(mesh));
    // Reports were cleared at the start, so an error logged by the repeated, late or null destroy
    // calls would be counted here.
    EXPECT_EQ(CountReports(kLogTypeError, ""), 0) << ReportText();
}

// A behaviour counts as active when its own enabled flag and its whole chain of parents are on.
// The test switches one condition at a time so that each false result has a single cause.
TEST_F(ToolkitCoreTest, ActivityFollowsTheHierarchy)
{
    api::GameObject* parent = api::GameObject::Create(Text("Parent"));
    api::GameObject* child = api::GameObject::Create(Text("Child"));
    child->get_transform()->set_parent(parent->get_transform());
    UIDrawBatch* behaviour = child->AddComponent<UIDrawBatch>();
    EXPECT_TRUE(UIToolkitTools::IsBehaviourActive(behaviour));
    EXPECT_TRUE(UIToolkitTools::IsObjectActive(child));
    parent->SetActive(false);
    // The child was never switched off itself; the inactive parent alone makes both answers false.
    EXPECT_FALSE(UIToolkitTools::IsBehaviourActive(behaviour));
    EXPECT_FALSE(UIToolkitTools::IsObjectActive(child));
    // The parent comes back on first, so the false result after set_enabled can come from the flag
    // and nothing else.
    parent->SetActive(true);
    behaviour->set_enabled(false);
    EXPECT_FALSE(UIToolkitTools::IsBehaviourActive(behaviour));
    // From here on both pointers refer to wrappers without an engine object. The checks must
    // answer false for these as they do for null, since callers may hold such pointers past a
    // destruction.
    api::Object::DestroyImmediate(child);
    EXPECT_FALSE(UIToolkitTools::IsBehaviourActive(behaviour));
    EXPECT_FALSE(UIToolkitTools::IsObjectActive(child));
    EXPECT_FALSE(UIToolkitTools::IsObjectActive(nullptr));
}

TEST_F(ToolkitCoreTest, TheRealClockIgnoresTheTimeScaleAndSurvivesALevelLoad)
{
    Frame(0.5);
    // A scale of 0 holds the scaled delta time at 0, so the steps measured below can come from
    // real time alone.
    SetTimeScale(0.0f);
    // Base for the total at the end of this part: the frames of 0.25 and 0.125 seconds that follow
    // add up to 0.375.
    const float created = Toolkit::UIRealClock::GetTime();
    EXPECT_EQ(Toolkit::UIRealClock::GetDeltaTime(), 0.0f); // before the clock's first update
    EXPECT_EQ(created, api::Time::get_realtimeSinceStartup());
    Frame(0.25);
    EXPECT_FLOAT_EQ(Toolkit::UIRealClock::GetDeltaTime(), 0.25f);
    EXPECT_EQ(api::Time::get_deltaTime(), 0.0f);
    Frame(0.125);
    EXPECT_FLOAT_EQ(Toolkit::UIRealClock::GetDeltaTime(), 0.125f);
    EXPECT_FLOAT_EQ(Toolkit::UIRealClock::GetTime() - created, 0.375f);
    Toolkit::UIRealClock* clock = Toolkit::UIRealClock::instance;
    ASSERT_NE(clock, nullptr);
    // The static getters have been called several times by now, yet they share one clock object.
    EXPECT_EQ(UIToolkitTools::FindAllOfType<Toolkit::UIRealClock>()->GetLength(), 1);

    SetTimeScale(1.0f);
    api::Application::LoadLevel(1);
    // The load takes effect over the following frames, not inside LoadLevel, so the level is
    // checked after a few of them.
    Frames(3);
    EXPECT_EQ(api::Application::get_loadedLevel(), 1);
    EXPECT_TRUE(UIToolkitTools::IsPresent(clock));
    // The value does not matter. The call gives the getter a chance to create a second clock after
    // the load, which the next two checks rule out.
    Toolkit::UIRealClock::GetTime();
    EXPECT_EQ(Toolkit::UIRealClock::instance, clock);
    EXPECT_EQ(UIToolkitTools::FindAllOfType<Toolkit::UIRealClock>()->GetLength(), 1);
    EXPECT_EQ(scripthost::StringToUtf8(clock->get_gameObject()->get_name()), Toolkit::ClockObjectName);
}

TEST_F(ToolkitCoreTest, GeometryBufferToPanelSpaceAndAppend)
{
    Toolkit::UIGeometryBuffer* buffer = Toolkit::UIGeometryBuffer::Create();
    // The root takes the address of the local pointer, so the buffer stays reachable for as long
    // as this scope lasts.
    scripthost::RootScope keep(reinterpret_cast<scripthost::ManagedObject* const*>(&buffer));
    BatchLists out;
    out.Fill(0);
    EXPECT_FALSE(buffer->HasQuads());
    // Converting an empty buffer makes no panel copy, and appending it adds nothing, so a widget
    // without geometry needs no special handling by the caller.
    buffer->ToPanelSpace(api::Matrix4x4::get_identity());
    EXPECT_FALSE(buffer->HasPanelCopy());
    buffer->AppendTo(out.positions, out.uvs, out.colors, out.normals, out.tangents);
    EXPECT_EQ(out.positions->count, 0);

    // The quad is 4 wide and 2 high; dividing by those sizes below gives texture coordinates from
    // 0 to 1, with (4, 2) becoming (1, 1).
    const Vector3 quad[4] = {Vector3(0, 0, 0), Vector3(0, 2, 0), Vector3(4, 2, 0), Vector3(4, 0, 0)};
    for (const Vector3& v : quad)
    {
        buffer->quadVertices->Append(v);
        buffer->quadTexCoords->Append(Vector2(v.x / 4, v.y / 2));
        buffer->quadColors->Append(api::Color32(10, 20, 30, 255));
    }
    EXPECT_TRUE(buffer->HasQuads());
    EXPECT_FALSE(buffer->HasPanelCopy());

    // Mirroring scales: widgets still face the camera (+z normal) with the tangent along -x, w -1.
    for (const Vector3& scale : {Vector3(-1, 1, -1), Vector3(-2, -2, -2)})
    {
        // Corner 2 has x = 4, so the first scale puts it at 10 - 4 = 6 and the second at 10 - 8 =
        // 2. The scale of -2 also shows that the normal is brought back to unit length, since z is
        // still compared with exactly 1.
        const api::Matrix4x4 m = api::Matrix4x4::TRS(Vector3(10, 20, 0), api::Quaternion::get_identity(), scale);
        buffer->ToPanelSpace(m);
        ASSERT_TRUE(buffer->HasPanelCopy());
        EXPECT_EQ(buffer->panelNormal.z, 1.0f);
        EXPECT_EQ(buffer->panelNormal.x, 0.0f);
        EXPECT_EQ(buffer->panelTangent.x, -1.0f);
        EXPECT_EQ(buffer->panelTangent.w, -1.0f);
        EXPECT_EQ((*buffer->panelVertices)[2].x, 10.0f + 4.0f * scale.x);
    }
    const api::Matrix4x4 shift =
        api::Matrix4x4::TRS(Vector3(10, 20, 0), api::Quaternion::get_identity(), Vector3(1, 1, 1));
    // Converting again replaces the earlier panel copy instead of building on it: the unmirrored
    // matrix gives the -z normal and +x tangent with no trace of the mirrored ones.
    buffer->ToPanelSpace(shift);
    EXPECT_EQ(buffer->panelNormal.z, -1.0f);
    EXPECT_EQ(buffer->panelTangent.x, 1.0f);

    // Without normals, neither normals nor tangents are written.
    buffer->AppendTo(out.positions, out.uvs, out.colors, nullptr, out.tangents);
    EXPECT_EQ(out.positions->count, 4);
    EXPECT_EQ(out.tangents->count, 0);
    // 10 + 4 = 14, so AppendTo writes the panel copy and not the widget's local vertices.
    EXPECT_EQ((*out.positions)[2].x, 14.0f);
    EXPECT_EQ((*out.colors)[0].g, 20);
    // The earlier call skipped normals, so positions now hold 8 entries against 4 normals. That is
    // fine for this test, but a batch would need lists of equal length.
    buffer->AppendTo(out.positions, out.uvs, out.colors, out.normals, out.tangents);
    EXPECT_EQ(out.normals->count, 4);
    EXPECT_EQ(out.tangents->count, 4);

    // A widget whose colours number other than its positions appends nothing and reports it.
    buffer->quadColors->TakeLast();
    ClearReports();
    buffer->AppendTo(out.positions, out.uvs, out.colors, out.normals, out.tangents);
    // Still the 8 of the two good appends: the mismatch is found before anything is written, so
    // the lists shared with other widgets stay in step.
    EXPECT_EQ(out.positions->count, 8);
    EXPECT_EQ(CountReports(kLogTypeError, Toolkit::MismatchedGeometryMessage), 1);

    // A refill of another count needs a new panel copy.
    buffer->Reset();
    EXPECT_EQ(buffer->panelNormal.z, -1.0f);
    for (int i = 0; i < 8; ++i)
        buffer->quadVertices->Append(Vector3());
    EXPECT_FALSE(buffer->HasPanelCopy());
}

// The batch keeps two meshes and writes each upload to the one not currently shown. Over the four
// uploads here the filter shows first, second, first, second.
TEST_F(ToolkitCoreTest, UploadsAlternateMeshesAndReuseTheOneDrawnBeforeLast)
{
    UIDrawBatch* batch = MakeBatch(MaterialFor(Toolkit::DefaultTextureShaderName));
    BatchLists lists;
    // Two quads make 8 vertices, 12 indices and 4 triangles.
    lists.Fill(2);
    lists.Upload(batch);
    api::MeshFilter* filter = batch->meshFilter;
    ASSERT_NE(filter, nullptr);
    api::Mesh* first = filter->get_sharedMesh();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->get_vertexCount(), 8);
    EXPECT_EQ(first->get_triangles()->GetLength(), 12);
    EXPECT_EQ(batch->GetTriangleCount(), 4);
    EXPECT_EQ(first->get_hideFlags(), 4);
    // Searching backwards from position 0 is a starts-with test. Either prefix is accepted, so the
    // test does not depend on which of the two meshes is filled first.
    EXPECT_EQ(scripthost::StringToUtf8(first->get_name()).rfind(Toolkit::MeshBNamePrefix, 0) == 0 ||
                  scripthost::StringToUtf8(first->get_name()).rfind(Toolkit::MeshANamePrefix, 0) == 0,
              true);
    EXPECT_NE(scripthost::StringToUtf8(first->get_name()).find("Atlas material"), std::string::npos);
    // A quad whose first vertex is v gives v, v+1, v+2, v+2, v+3, v. The second quad starts at v =
    // 4.
    const int32_t expected[12] = {0, 1, 2, 2, 3, 0, 4, 5, 6, 6, 7, 4};
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ((*static_cast<scripthost::ArrayOf<int32_t>*>(first->get_triangles()))[i], expected[i]);
    // The renderer draws the batch's own material copy.
    ASSERT_NE(batch->meshRenderer, nullptr);
    EXPECT_EQ(batch->meshRenderer->get_sharedMaterial(), batch->GetBatchMaterial());
    // Queue, shader and clip changes go to a copy, so other users of the base material are not
    // affected.
    EXPECT_NE(batch->GetBatchMaterial(), batch->GetBaseMaterial());
    EXPECT_EQ(batch->GetBatchMaterial()->get_hideFlags(), 4);

    lists.Fill(2, api::Color32(1, 2, 3, 4));
    lists.Upload(batch);
    api::Mesh* second = filter->get_sharedMesh();
    EXPECT_NE(second, first);

    // Mark the first mesh's triangles: the third upload of the same count neither clears it nor sets them.
    auto* marked = scripthost::NewArrayOf<int32_t>(&scripthost::ClassOf<int32_t>(), 12);
    // The same triangles with their winding turned round: still a valid index list for 8 vertices,
    // yet different from what an upload writes, so a rewrite would be noticed.
    const int32_t reversed[12] = {0, 2, 1, 2, 0, 3, 4, 6, 5, 6, 4, 7};
    for (int i = 0; i < 12; ++i)
        (*marked)[i] = reversed[i];
    first->set_triangles(marked);
    lists.Fill(2, api::Color32(9, 9, 9, 9));
    lists.Upload(batch);
    EXPECT_EQ(filter->get_sharedMesh(), first);
    auto* kept = static_cast<scripthost::ArrayOf<int32_t>*>(first->get_triangles());
    ASSERT_EQ(kept->GetLength(), 12);
    // An upload that wrote the indices would have put 1 here. The colour check below shows that
    // the vertex data was renewed all the same.
    EXPECT_EQ((*kept)[1], 2);
    EXPECT_EQ((*static_cast<scripthost::ArrayOf<api::Color32>*>(first->get_colors32()))[0].r, 9);

    // Another quad count rebuilds the indices and clears the mesh it writes.
    lists.Fill(3);
    lists.Upload(batch);
    // The quad count went from 2 to 3, so the indices grow from 12 to 3 * 6 = 18.
    EXPECT_EQ(filter->get_sharedMesh(), second);
    EXPECT_EQ(second->get_triangles()->GetLength(), 18);
}

TEST_F(ToolkitCoreTest, InvalidVertexDataIsRefusedWithItsCount)
{
    UIDrawBatch* batch = MakeBatch(MaterialFor(Toolkit::DefaultTextureShaderName));
    BatchLists lists;
    lists.Fill(1);
    lists.Upload(batch);
    api::Mesh* shown = batch->meshFilter->get_sharedMesh();
    // One refused upload. The two shorts trim the texture coordinates and colours, extraVertices
    // lengthens positions alone, and the message is expected to end with the resulting number of
    // positions.
    struct RefusedCase
    {
        const char* name;
        int quads, texShort, colourShort, extraVertices;
        const char* message;
    };
    // The first case has 4 + 2 = 6 positions, which is no multiple of 4. The last has 16250 * 4 =
    // 65000, the smallest whole number of quads to be refused for size.
    const RefusedCase cases[] = {
        {"six vertices", 1, 0, 0, 2, Toolkit::BadVertexCountMessage},
        {"one colour short", 2, 0, 1, 0, Toolkit::BadVertexCountMessage},
        {"one texture coordinate short", 2, 1, 0, 0, Toolkit::BadVertexCountMessage},
        {"no vertices", 0, 0, 0, 0, Toolkit::BadVertexCountMessage},
        {"65000 vertices", 16250, 0, 0, 0, Toolkit::TooManyVerticesMessage},
    };
    for (const RefusedCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A good upload comes before each bad one so that the mesh on show holds 4 vertices;
        // otherwise finding 0 afterwards would prove nothing.
        lists.Fill(1);
        lists.Upload(batch);
        // Uploads alternate between two meshes, so the shown one has to be fetched again in each
        // round.
        shown = batch->meshFilter->get_sharedMesh();
        ASSERT_EQ(shown->get_vertexCount(), 4);
        lists.Fill(c.quads, api::Color32(255, 255, 255, 255), c.texShort, c.colourShort);
        for (int i = 0; i < c.extraVertices; ++i)
            lists.positions->Append(Vector3());
        ClearReports();
        lists.Upload(batch);
        const int count = lists.positions->count;
        EXPECT_EQ(CountReports(kLogTypeError, std::string(c.message) + std::to_string(count)), 1) << ReportText();
        // A refused upload empties the visible mesh, so the batch draws nothing rather than
        // outdated geometry. The component itself stays.
        EXPECT_EQ(shown->get_vertexCount(), 0);
        EXPECT_TRUE(UIToolkitTools::IsPresent(batch));
    }
    // One quad below the refused size: 16249 * 4 = 64996 vertices still go through.
    lists.Fill(16249);
    ClearReports();
    lists.Upload(batch);
    EXPECT_EQ(batch->meshFilter->get_sharedMesh()->get_vertexCount(), 64996);
    EXPECT_EQ(CountReports(kLogTypeError, "UIDrawBatch"), 0);
}

TEST_F(ToolkitCoreTest, ClipParametersReachTheBatchMaterialBeforeItRenders)
{
    UIDrawBatch* batch = MakeBatch(MaterialFor(Toolkit::DefaultTextureShaderName));
    BatchLists lists;
    lists.Fill(1);
    lists.Upload(batch);
    // With these numbers the texture scale is (1/40, 1/25) and the offset (-30/40, 12/25), that is
    // (-0.75, 0.48).
    const float cx = 30.0f, cy = -12.0f, hx = 40.0f, hy = 25.0f;
    batch->SetClipRect(Vector4(cx, cy, hx, hy));
    // A feather of 0 cannot be divided by, so x ends at the fixed sharpness of 1000, while y
    // becomes 25 / 10 = 2.5.
    batch->SetClipFeather(Vector2(0.0f, 10.0f));
    batch->SetClipMode(UIDrawBatch::ClipMode::SoftEdge);
    EXPECT_TRUE(batch->materialStale);
    // The setters leave the material marked stale, and this callback brings it up to date. The
    // test calls it by hand, so no frame has to be drawn.
    batch->OnWillRenderObject();
    EXPECT_FALSE(batch->materialStale);
    // The same pointer serves the later mode changes too, which shows that the shader is swapped
    // inside the existing copy.
    api::Material* material = batch->GetBatchMaterial();
    EXPECT_EQ(scripthost::StringToUtf8(material->get_shader()->get_name()),
              std::string(Toolkit::DefaultTextureShaderName) + Toolkit::SoftClipShaderSuffix);
    const Vector2 offset = material->get_mainTextureOffset();
    EXPECT_EQ(offset.x, -cx / hx);
    EXPECT_EQ(offset.y, -cy / hy);
    // The scale and the sharpness are read from the engine's property sheet, where the values set
    // on the copy are stored.
    Lumaquill::PropertySheet* sheet = EngineMaterial(material).GetPropertySheet();
    ASSERT_NE(sheet, nullptr);
    const Vector4f* st = sheet->FindVector(Lumaquill::FastPropertyName::Make("_MainTex_ST"));
    ASSERT_NE(st, nullptr);
    EXPECT_EQ(st->x, 1.0f / hx);
    EXPECT_EQ(st->y, 1.0f / hy);
    const Vector4f* sharpness = sheet->FindVector(Lumaquill::FastPropertyName::Make(Toolkit::ClipSharpnessProperty));
    ASSERT_NE(sharpness, nullptr);
    EXPECT_EQ(sharpness->x, 1000.0f);
    EXPECT_EQ(sharpness->y, hy / 10.0f);
    EXPECT_EQ(sharpness->z, 0.0f);
    EXPECT_EQ(sharpness->w, 0.0f);

    // Hard clipping picks the hard variant; turning clipping off keeps that shader and stops the updates.
    batch->SetClipMode(UIDrawBatch::ClipMode::HardEdgeAlt);
    batch->OnWillRenderObject();
    EXPECT_EQ(scripthost::StringToUtf8(material->get_shader()->get_name()),
              std::string(Toolkit::DefaultTextureShaderName) + Toolkit::HardClipShaderSuffix);
    batch->SetClipMode(UIDrawBatch::ClipMode::Off);
    // This rectangle would give an offset of 0. The offset staying at -0.75 shows that no clip
    // parameters are written while the mode is Off.
    batch->SetClipRect(Vector4(0, 0, 1, 1));
    batch->OnWillRenderObject();
    EXPECT_EQ(scripthost::StringToUtf8(material->get_shader()->get_name()),
              std::string(Toolkit::DefaultTextureShaderName) + Toolkit::HardClipShaderSuffix);
    EXPECT_EQ(material->get_mainTextureOffset().x, -cx / hx);
}

TEST_F(ToolkitCoreTest, AMissingClipShaderLogsAndFallsBackToOff)
{
    // This shader has no hard clip variant to be found, which brings about the fallback under
    // test.
    UIDrawBatch* batch = MakeBatch(MaterialFor("Diffuse"));
    BatchLists lists;
    lists.Fill(1);
    lists.Upload(batch);
    batch->SetClipRect(Vector4(0, 0, 10, 10));
    batch->SetClipMode(UIDrawBatch::ClipMode::HardEdge);
    // Cleared after SetClipMode, so the one error counted below must come from the render
    // callback, where the variant is looked up.
    ClearReports();
    batch->OnWillRenderObject();
    // Falling back to Off changes the batch's own mode, so later callbacks do not go on looking
    // for the missing variant.
    EXPECT_EQ(batch->GetClipMode(), UIDrawBatch::ClipMode::Off);
    EXPECT_EQ(CountReports(kLogTypeError, std::string("Diffuse") + Toolkit::MissingClipShaderMessage + "HardEdge"), 1)
        << ReportText();
    EXPECT_EQ(scripthost::StringToUtf8(batch->GetBatchMaterial()->get_shader()->get_name()), "Diffuse");
}

TEST_F(ToolkitCoreTest, BatchMaterialsFollowQueueOffsetsReplacementsAndTextureSwaps)
{
    // Without a base material the queue still counts from 3000, so 3000 + 7 = 3007. Assigning a
    // base with queue 3000 afterwards keeps the offset and the result.
    UIDrawBatch* bare = MakeBatch(nullptr);
    bare->SetQueueOffset(7);
    EXPECT_EQ(bare->GetRenderQueue(), 3007);
    api::Material* base = MaterialFor(Toolkit::DefaultTextureShaderName);
    bare->SetBaseMaterial(base);
    EXPECT_EQ(bare->GetRenderQueue(), 3007);

    UIDrawBatch* batch = MakeBatch(base);
    BatchLists lists;
    lists.Fill(1);
    lists.Upload(batch);
    batch->SetQueueOffset(5);
    EXPECT_EQ(batch->GetBatchMaterial()->get_renderQueue(), 3005);
    EXPECT_EQ(batch->GetRenderQueue(), 3005);

    // The base material's texture replaced: the next upload refreshes the batch's copy.
    api::Texture2D* texture = api::Texture2D::Create(4, 4);
    base->set_mainTexture(texture);
    // Changing the base does not reach the copy by itself; the batch notices the new texture at
    // the next upload.
    EXPECT_NE(batch->GetMainTexture(), texture);
    api::Material* before = batch->GetBatchMaterial();
    lists.Upload(batch);
    // The existing copy is refreshed and not replaced, so the renderer's reference to it remains
    // valid.
    EXPECT_EQ(batch->GetBatchMaterial(), before);
    EXPECT_EQ(batch->GetMainTexture(), texture);

    // The older shader name becomes its replacement in the batch's copy.
    UIDrawBatch* legacy = MakeBatch(MaterialFor(Toolkit::ReplacedShaderName));
    lists.Upload(legacy);
    EXPECT_EQ(scripthost::StringToUtf8(legacy->GetBatchMaterial()->get_shader()->get_name()),
              Toolkit::ReplacementShaderName);
    legacy->SetClipRect(Vector4(0, 0, 10, 10));
    legacy->SetClipMode(UIDrawBatch::ClipMode::SoftEdge);
    legacy->OnWillRenderObject();
    // The clip suffix is joined to the replacement's name, not to the older name that the base
    // material still carries.
    EXPECT_EQ(scripthost::StringToUtf8(legacy->GetBatchMaterial()->get_shader()->get_name()),
              std::string(Toolkit::ReplacementShaderName) + Toolkit::SoftClipShaderSuffix);
}

TEST_F(ToolkitCoreTest, ADestroyedBatchLeavesNoMeshOrMaterialAlive)
{
    UIDrawBatch* batch = MakeBatch(MaterialFor(Toolkit::DefaultTextureShaderName));
    BatchLists lists;
    lists.Fill(1);
    lists.Upload(batch);
    // The second upload brings the other mesh into being; after one upload there would be a single
    // mesh to check.
    lists.Upload(batch);
    api::Mesh* a = batch->meshA;
    api::Mesh* b = batch->meshB;
    api::Material* copy = batch->GetBatchMaterial();
    ASSERT_TRUE(UIToolkitTools::IsPresent(a));
    ASSERT_TRUE(UIToolkitTools::IsPresent(b));
    ASSERT_TRUE(UIToolkitTools::IsPresent(copy));
    api::Material* base = batch->GetBaseMaterial();
    UIToolkitTools::SafeDestroy(batch->get_gameObject());
    // SafeDestroy waits for the end of a frame, and meshes are destroyed with a delay as well, so
    // the batch's own objects are given a second frame.
    Frames(2);
    EXPECT_FALSE(UIToolkitTools::IsPresent(batch));
    EXPECT_FALSE(UIToolkitTools::IsPresent(a));
    EXPECT_FALSE(UIToolkitTools::IsPresent(b));
    EXPECT_FALSE(UIToolkitTools::IsPresent(copy));
    // The base was handed in by the caller and may serve other batches, so the batch must not
    // destroy it.
    EXPECT_TRUE(UIToolkitTools::IsPresent(base));
}
} // namespace
