// Reading a plain 10,000-vertex mesh (positions, normals, tangents, two texture coordinate sets, colours,
// 20,000 triangles) from a serialized file on disk: open the file, read the object through the mesh's
// transfer, destroy it. The baseline reads the same file with fread and copies its bytes once more with
// memcpy, the least a reader can do. The figure of interest is the ratio of BM_ReadPlainMeshFromFile to
// BM_FreadAndMemcpyOfTheFile; the goal is at most 4.

#include "Runtime/Core/Objects/ClassRegistry.h"
#include "Runtime/Core/Objects/EditorExtension.h"
#include "Runtime/Core/Objects/NamedObject.h"
#include "Runtime/Core/Objects/Object.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Serialize/SerializedFileWriter.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
// A shared fixture builds one mesh in memory, writes it to a temporary file and records the file's
// length; both benchmarks then work from that path and size. The fixture is created on the first
// call to File(), which each benchmark makes before its timed loop, so building and writing the
// mesh stay out of the measurements. Inside the loops, one benchmark rebuilds a Mesh object from
// the file and destroys it, while the other moves the same bytes through two buffers. Both report
// throughput against the same byte count.
constexpr int kVertexCount = 10000;

struct MeshFile
{
    std::string path;
    size_t size = 0;

    MeshFile()
    {
        // The classes are registered before Produce below is asked for a Mesh by its class ID.
        InitializeObjectModule();
        AddClassRegistration(EditorExtension::kClassID, &EditorExtension::RegisterClass, nullptr, nullptr, nullptr);
        AddClassRegistration(NamedObject::kClassID, &NamedObject::RegisterClass, nullptr, nullptr, nullptr);
        AddClassRegistration(Mesh::kClassID, &Mesh::RegisterClass, nullptr, nullptr, nullptr);
        RunClassRegistrations();

        Mesh* mesh = static_cast<Mesh*>(Object::Produce(Mesh::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        std::vector<Vector3f> positions, normals;
        std::vector<Vector4f> tangents;
        std::vector<Vector2f> uv;
        std::vector<ColorRGBA32> colors;
        for (int v = 0; v < kVertexCount; ++v)
        {
            const float f = static_cast<float>(v);
            positions.emplace_back(std::sin(f), std::cos(f), f * 0.001f);
            normals.emplace_back(0.0f, 1.0f, 0.0f);
            tangents.emplace_back(1.0f, 0.0f, 0.0f, 1.0f);
            uv.emplace_back(f / kVertexCount, 0.5f);
            // The cast keeps the low eight bits, so the blue channel repeats every 256 vertices:
            // vertex 300 gets 44.
            colors.push_back(ColorRGBA32{255, 128, static_cast<uint8_t>(v), 255});
        }
        std::vector<uint32_t> indices;
        for (uint32_t i = 0; i + 2 < kVertexCount; i += 1)
            if (indices.size() < 60000)
                indices.insert(indices.end(), {i, i + 1, i + 2});
        mesh->SetVertices(positions.data(), positions.size());
        mesh->SetNormals(normals.data(), normals.size());
        mesh->SetTangents(tangents.data(), tangents.size());
        mesh->SetUv(0, uv.data(), uv.size());
        mesh->SetUv(1, uv.data(), uv.size());
        mesh->SetColors32(colors.data(), colors.size());
        mesh->SetIndices(indices.data(), static_cast<uint32_t>(indices.size()), 0, kMeshTopologyTriangles, 0);

        // mkstemp writes the generated name over the X characters, so this must be a writable
        // array and not a pointer to a literal.
        char name[] = "/tmp/zorva-mesh-bench-XXXXXX";
        const int fd = mkstemp(name);
        // mkstemp leaves the new file open, but the writer works from the path, so the descriptor
        // is not needed.
        if (fd >= 0)
            close(fd);
        path = name;
        SerializedFileWriter writer;
        // The identifier 1 given here is the one the read benchmark passes to ReadObject.
        writer.AddObject(1, *mesh);
        writer.WriteToFile(path.c_str());
        DestroySingleObject(mesh);
        if (FILE* file = std::fopen(path.c_str(), "rb"))
        {
            // The position at the end of a file opened in binary mode is its length in bytes; size
            // stays 0 if the file cannot be opened.
            std::fseek(file, 0, SEEK_END);
            size = static_cast<size_t>(std::ftell(file));
            std::fclose(file);
        }
    }
    ~MeshFile() { std::remove(path.c_str()); }
};

MeshFile& File()
{
    // Built once and destroyed at normal program exit, which is when the temporary file is
    // removed.
    static MeshFile s_File;
    return s_File;
}

void BM_ReadPlainMeshFromFile(benchmark::State& state)
{
    MeshFile& file = File();
    for (auto _ : state)
    {
        // A new SerializedFile for each iteration makes opening and closing the file part of the
        // measured cost.
        SerializedFile serialized;
        if (!serialized.OpenForRead(file.path.c_str(), nullptr, kPersistentManagerCacheBlockSize, 64,
                                    kSerializedFileOpened))
        {
            state.SkipWithError("the mesh file does not open");
            break;
        }
        Object* object = nullptr;
        serialized.ReadObject(1, 0, kCreateObjectDefault, true, object);
        Mesh* mesh = dynamic_cast<Mesh*>(object);
        // The cast gives null both for a missing object and for one of another class, so the null
        // test must come before the vertex count is asked for.
        if (mesh == nullptr || mesh->GetVertexCount() != kVertexCount)
        {
            state.SkipWithError("the mesh does not read back");
            break;
        }
        benchmark::DoNotOptimize(mesh->GetVertexData().GetDataPtr());
        // Destruction is timed too, and it keeps meshes from piling up over the iterations.
        DestroySingleObject(mesh);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(file.size));
}
BENCHMARK(BM_ReadPlainMeshFromFile);

void BM_FreadAndMemcpyOfTheFile(benchmark::State& state)
{
    MeshFile& file = File();
    // Both buffers are allocated before the loop, so the baseline pays for no allocation of its
    // own.
    std::vector<uint8_t> read(file.size), copy(file.size);
    for (auto _ : state)
    {
        FILE* f = std::fopen(file.path.c_str(), "rb");
        // A short read counts as a failure, and the file may or may not be open at that point,
        // hence the test before fclose.
        if (f == nullptr || std::fread(read.data(), 1, read.size(), f) != read.size())
        {
            if (f != nullptr)
                std::fclose(f);
            state.SkipWithError("the mesh file does not read");
            break;
        }
        std::fclose(f);
        std::memcpy(copy.data(), read.data(), read.size());
        benchmark::DoNotOptimize(copy.data());
        // Makes the compiler treat the copied bytes as observed, so the memcpy cannot be dropped
        // as a dead store.
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(file.size));
}
BENCHMARK(BM_FreadAndMemcpyOfTheFile);
} // namespace
