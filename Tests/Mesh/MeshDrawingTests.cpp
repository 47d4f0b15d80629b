// Drawing a mesh's submeshes: the submesh index clamped to the last one, nothing without a vertex buffer,
// and DrawMeshNow drawing every submesh from the current camera and restoring the device's matrices.

#include "Runtime/Core/Objects/NamedObject.h"
#include "Runtime/GfxDevice/BufferedVBO.h"
#include "Runtime/GfxDevice/WindowArea.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Mesh/MeshDrawing.h"
#include "Tests/GfxDevice/RecordingGfxDevice.h"
#include "Tests/Support/TestClassRegistration.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// A vertex buffer that records its draws as "firstByte indexCount topology firstVertex vertexCount".
class DrawRecordingVBO : public BufferedVBO
{
  public:
    void UpdateVertexData(const VertexBufferData& data) override { CopyVertexData(data, CopyModes()); }
    // Index data is dropped, because the tests compare the ranges passed to DrawVBO and not the
    // indices themselves.
    void UpdateIndexData(const IndexBufferData&) override {}
    void DrawVBO(const VertexChannelMap&, uint32_t firstIndexByte, uint32_t indexCount, int topology,
                 uint32_t firstVertex, uint32_t vertexCount) override
    {
        // The first index is a byte offset, while the count is in indices. With two bytes per
        // index, a submesh that starts at index 12 is recorded with 24.
        draws.push_back(std::to_string(firstIndexByte) + " " + std::to_string(indexCount) + " " +
                        std::to_string(topology) + " " + std::to_string(firstVertex) + " " +
                        std::to_string(vertexCount));
    }
    // Draws with caller-supplied indices leave no record, so one made by this path would be
    // missing from the expected list.
    void DrawCustomIndexed(const VertexChannelMap&, const uint16_t*, uint32_t, int, uint32_t, uint32_t,
                           uint32_t) override
    {
    }
    bool IsVertexBufferLost() const override { return false; }
    void DeleteBuffers() override {}

    std::vector<std::string> draws;
};

// A device whose vertex buffers record their draws.
class DrawRecordingDevice : public RecordingGfxDevice
{
  public:
    // The device keeps only a plain pointer to the newest buffer and does not delete it. A second
    // call replaces the pointer, and the earlier buffer's draws can no longer be reached through
    // it.
    VBO* CreateVBO() override
    {
        last = new DrawRecordingVBO();
        return last;
    }
    // Null until a buffer has been asked for, which lets a test prove that none was.
    DrawRecordingVBO* last = nullptr;
};

class MeshDrawingTest : public ::testing::Test
{
  protected:
    // The classes must be registered before Object::Produce can make a mesh, and the device must
    // be set before anything draws through it.
    void SetUp() override
    {
        InitializeObjectModuleWithClasses({ClassRegistrationOf<NamedObject>(), ClassRegistrationOf<Mesh>()});
        SetGfxDevice(&m_Device);
    }
    void TearDown() override
    {
        // The mesh goes first, while the device and the object module it was made with are still
        // in place.
        if (m_Mesh != nullptr)
            DestroySingleObject(m_Mesh);
        SetGfxDevice(nullptr);
        CleanupObjectModule();
    }
    // Three submeshes of 6, 7 and 8 triangle indices over 12 vertices.
    Mesh& MakeThreeSubMeshes()
    {
        m_Mesh = static_cast<Mesh*>(Object::Produce(Mesh::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        m_Mesh->AwakeAfterLoad(4);
        const std::vector<Vector3f> vertices(12);
        m_Mesh->SetVertices(vertices.data(), vertices.size());
        // The count is set first so that submeshes 1 and 2 exist when their indices arrive.
        m_Mesh->SetSubMeshCount(3);
        // The submeshes hold 6, 6 and 9 indices and use vertices 0 to 3, 4 to 7 and 8 to 11. In
        // the shared index buffer they start at indices 0, 6 and 12, or bytes 0, 12 and 24.
        const uint32_t first[6] = {0, 1, 2, 1, 2, 3};
        const uint32_t second[6] = {4, 5, 6, 5, 6, 7};
        const uint32_t third[9] = {8, 9, 10, 9, 10, 11, 8, 9, 11};
        m_Mesh->SetIndices(first, 6, 0, kMeshTopologyTriangles, 0);
        m_Mesh->SetIndices(second, 6, 1, kMeshTopologyTriangles, 0);
        m_Mesh->SetIndices(third, 9, 2, kMeshTopologyTriangles, 0);
        return *m_Mesh;
    }

    DrawRecordingDevice m_Device;
    Mesh* m_Mesh = nullptr;
};

TEST_F(MeshDrawingTest, SubmeshIndicesAreClampedToTheLastSubmesh)
{
    Mesh& mesh = MakeThreeSubMeshes();
    // The recorder is passed in directly, so this test does not go through the device's CreateVBO.
    DrawRecordingVBO vbo;
    VertexChannelMap channels;
    DrawSubMeshVBO(vbo, mesh, channels, 7);
    // A negative index ends at the first submesh, so the clamp works in both directions.
    DrawSubMeshVBO(vbo, mesh, channels, -2);
    mesh.SetSubMeshCount(0);
    DrawSubMeshVBO(vbo, mesh, channels, 0); // no submeshes: nothing drawn
    // Index 7 becomes 2: byte 24, 9 indices, triangles, 4 vertices from 8. Index -2 becomes 0:
    // byte 0, 6 indices, 4 vertices from 0.
    EXPECT_EQ(vbo.draws, (std::vector<std::string>{"24 9 0 8 4", "0 6 0 0 4"}));
}

TEST_F(MeshDrawingTest, DrawMeshNowDrawsEverySubmeshFromTheCameraAndRestoresTheMatrices)
{
    Matrix4x4f savedView;
    savedView.SetTranslate(Vector3f(1.0f, 2.0f, 3.0f));
    m_Device.SetViewMatrix(savedView);
    // The camera matrix is static because the query is a lambda without captures, which can reach
    // a static but not a local variable, and because it hands out a pointer to it.
    static Matrix4x4f s_Camera;
    s_Camera.SetTranslate(Vector3f(0.0f, 0.0f, -10.0f));
    SetCurrentCameraViewQuery([]() -> const Matrix4x4f* { return &s_Camera; });

    Mesh& mesh = MakeThreeSubMeshes();
    VertexChannelMap channels;
    channels.Bind(0, 1);
    Matrix4x4f object;
    object.SetTranslate(Vector3f(5.0f, 0.0f, 0.0f));
    // The submesh index -1 asks for all submeshes; the expected list has one draw for each, in
    // order.
    DrawMeshNow(channels, mesh, object, -1, 0);
    ASSERT_NE(m_Device.last, nullptr);
    EXPECT_EQ(m_Device.last->draws, (std::vector<std::string>{"0 6 0 0 4", "12 6 0 4 4", "24 9 0 8 4"}));
    // Elements 12 and 14 hold the x and z translation: 1 and 3 in the saved view, but 0 and -10 in
    // the camera's. A view left over from drawing would show here.
    EXPECT_EQ(savedView[12], m_Device.GetViewMatrix()[12]);
    EXPECT_EQ(savedView[14], m_Device.GetViewMatrix()[14]);
    // The query is global, so it is cleared to keep this camera out of later tests.
    SetCurrentCameraViewQuery(nullptr);
}

TEST_F(MeshDrawingTest, AMeshWithoutIndicesDrawsNothing)
{
    m_Mesh = static_cast<Mesh*>(Object::Produce(Mesh::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    const std::vector<Vector3f> vertices(3);
    m_Mesh->SetVertices(vertices.data(), vertices.size());
    // The mesh has vertices but never got indices, so the draw has to end before a vertex buffer
    // is requested from the device.
    DrawSubMesh(VertexChannelMap(), *m_Mesh, 0);
    EXPECT_EQ(m_Device.last, nullptr);
}
} // namespace
