/*
 * Builds the world that the terrain test suites run in and takes it down again after each test.
 * SetUp extends the runtime-shader fixture with a message table, in which game objects pass
 * terrain change messages on to their recorder component. MakeUser attaches such a recorder to a
 * new game object and enters that object as a user of a TerrainData, so a test can change the
 * terrain and then read the recorder's flags. Shader texts and fixture options are plain data that
 * tests turn into objects when they need them. Console checks search the lines gathered by the
 * base fixture.
 */
#pragma once
// The terrain tests' scene: the runtime-shader fixture (recording device, shaders from text, materials,
// textures, the script mapper) plus the scene classes, meshes, mesh filters and renderers, physics
// materials, TerrainData and a component that records the "OnTerrainChanged" flags its game object hears;
// the terrain shaders by name are made from text here.

#include "Runtime/Camera/MeshFilter.h"
#include "Runtime/Camera/MeshRenderer.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Core/Objects/MessageHandler.h"
#include "Runtime/Core/Objects/MessageHandlerRegistration.h"
#include "Runtime/Core/Objects/MessageIdentifiers.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Physics/PhysicMaterial.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/Tree.h"
#include "Tests/Graphics/Lumaquill/Runtime/RuntimeShaderTestSupport.h"
#include "Tests/Support/LiveObjects.h"
#include "Tests/Support/TestGameObjects.h"
#include "Tools/ContentBuilder/TerrainFixtures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace TerrainTests
{
// Records every "OnTerrainChanged" argument its game object receives.
class TerrainChangeRecorder : public Component
{
    ZORVA_DECLARE_OBJECT_CLASS(TerrainChangeRecorder, Component, 235, false)

  public:
    explicit TerrainChangeRecorder(MemLabelIdentifier label, ObjectCreationMode mode = kCreateObjectDefault)
        : Component(label, mode)
    {
    }
    static void RegisterClass() { RegisterObjectClass<TerrainChangeRecorder>(); }
    // The cast is unchecked. It holds because SetUp registers this handler under the recorder's
    // own class ID, so the receiver is a recorder.
    static void Record(Object* receiver, int, MessageData& data)
    {
        static_cast<TerrainChangeRecorder*>(receiver)->flags.push_back(static_cast<int>(data.value));
        // The flags stay with the one receiver, while the kinds of all recorders go into one
        // shared list in order of arrival.
        kinds.push_back(data.kind);
    }
    std::vector<int> flags;
    static inline std::vector<int> kinds;
};

// Its two dependencies name the add-pass and diffuse shaders below, so the names in the three
// texts must stay in step.
inline const char* const kFirstPassShader =
    "Shader \"Hidden/TerrainEngine/Splatmap/Lightmap-FirstPass\" { Properties { _Control (\"c\", 2D) = \"red\" {} "
    "_Splat3 (\"3\", 2D) = \"white\" {} _Splat2 (\"2\", 2D) = \"white\" {} _Splat1 (\"1\", 2D) = \"white\" {} "
    "_Splat0 (\"0\", 2D) = \"white\" {} _Normal0 (\"n0\", 2D) = \"bump\" {} _MainTex (\"m\", 2D) = \"white\" {} } "
    "Dependency \"AddPassShader\" = \"Hidden/TerrainEngine/Splatmap/Lightmap-AddPass\" "
    "Dependency \"BaseMapShader\" = \"Diffuse\" "
    "SubShader { Tags { \"SplatCount\" = \"4\" \"Queue\" = \"Geometry-100\" } Pass { } } }";
// The control texture defaults to black here and to red in the first pass, so without a control
// map the first layer's weight comes from the first pass alone. Queue Geometry-99 sorts directly
// after the first pass at Geometry-100.
inline const char* const kAddPassShader =
    "Shader \"Hidden/TerrainEngine/Splatmap/Lightmap-AddPass\" { Properties { _Control (\"c\", 2D) = \"black\" {} "
    "_Splat3 (\"3\", 2D) = \"white\" {} _Splat2 (\"2\", 2D) = \"white\" {} _Splat1 (\"1\", 2D) = \"white\" {} "
    "_Splat0 (\"0\", 2D) = \"white\" {} } "
    "SubShader { Tags { \"SplatCount\" = \"4\" \"Queue\" = \"Geometry-99\" } Pass { } } }";
inline const char* const kDiffuseShader =
    "Shader \"Diffuse\" { Properties { _MainTex (\"m\", 2D) = \"white\" {} } SubShader { Pass { } } }";

// A fixture of heights alone: no splat layers, details or trees.
inline TerrainFixtureOptions HeightsOnly(int levels)
{
    // Starts from the default options, so whatever is not set below keeps its default.
    TerrainFixtureOptions options;
    options.levels = levels;
    options.splatLayers = 0;
    options.details = false;
    options.treePrototypes = 0;
    options.trees = 0;
    return options;
}

// Component is registered ahead of the classes derived from it, and Renderer ahead of
// MeshRenderer; a new class belongs after its base.
inline void AddTerrainTestClasses()
{
    AddClassRegistration(EditorExtension::kClassID, &EditorExtension::RegisterClass, nullptr, nullptr, nullptr);
    AddClassRegistration(GameObject::kClassID, &GameObject::RegisterClass, nullptr, nullptr, nullptr);
    AddClassRegistration(Component::kClassID, &Component::RegisterClass, nullptr, nullptr, nullptr);
    AddClassRegistration(Transform::kClassID, &Transform::RegisterClass, nullptr, nullptr, nullptr);
    AddClassRegistration(Mesh::kClassID, &Mesh::RegisterClass, nullptr, nullptr, nullptr);
    AddClassRegistration(MeshFilter::kClassID, &MeshFilter::RegisterClass, nullptr, nullptr, nullptr);
    AddClassRegistration(Renderer::kClassID, &Renderer::RegisterClass, nullptr, nullptr, nullptr);
    AddClassRegistration(MeshRenderer::kClassID, &MeshRenderer::RegisterClass, nullptr, nullptr, nullptr);
    AddClassRegistration(PhysicMaterial::kClassID, &PhysicMaterial::RegisterClass, nullptr, nullptr, nullptr);
    AddClassRegistration(TerrainData::kClassID, &TerrainData::RegisterClass, nullptr, nullptr, nullptr);
    AddClassRegistration(Tree::kClassID, &Tree::RegisterClass, &Tree::InitializeClass, nullptr, nullptr);
    AddClassRegistration(TerrainChangeRecorder::kClassID, &TerrainChangeRecorder::RegisterClass, nullptr, nullptr,
                         nullptr);
}

class TerrainTest : public RuntimeShaderTests::RuntimeShaderTest
{
  protected:
    // Hands over the function's address without calling it, which leaves the moment of
    // registration to the base fixture.
    void (*MoreClassRegistrations())() override { return &AddTerrainTestClasses; }

    void SetUp() override
    {
        RuntimeShaderTest::SetUp();
        MessageHandlerTable& table = CreateMessageHandlerTable();
        NumberMessages(table);
        // Has to come after the messages are numbered and before the table is built, because the
        // build reads the forwarders registered up to that point.
        RegisterMessageHandler(TerrainChangeRecorder::kClassID, kTerrainChanged, &TerrainChangeRecorder::Record);
        BuildMessageHandlerTableFromForwarders(table, GetRegisteredMessageForwarders());
        // The list is static and outlives a test, so entries of an earlier test would otherwise
        // show up in this one.
        TerrainChangeRecorder::kinds.clear();
    }
    void TearDown() override
    {
        // Objects go first, while the message table and the base fixture they may still use exist.
        // Clearing the forwarders lets the next SetUp register its handler afresh.
        DestroyLiveObjects();
        ClearRegisteredMessageForwarders();
        DestroyMessageHandlerTable();
        RuntimeShaderTest::TearDown();
    }

    void MakeTerrainShaders()
    {
        // The first-pass shader comes last, so both shaders it depends on already exist by name
        // when it is made.
        assets.MakeShader(kDiffuseShader);
        assets.MakeShader(kAddPassShader);
        assets.MakeShader(kFirstPassShader);
    }
    // A game object listening to the terrain's changes.
    TerrainChangeRecorder* MakeUser(TerrainData& terrain, const char* name = "Terrain User")
    {
        GameObject* owner = MakeGameObjectFromCode(name);
        auto* recorder = static_cast<TerrainChangeRecorder*>(
            Object::Produce(TerrainChangeRecorder::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        recorder->Reset();
        owner->AddComponentInternal(recorder);
        // The user is the game object, not the recorder; the message reaches the recorder through
        // the handler registered in SetUp.
        terrain.AddUser(owner);
        return recorder;
    }
    // Whether a console entry holds the message (entries end with the console format's file and line).
    bool Logged(const std::string& message) const { return CountConsole(message) > 0; }
    // Counts console entries, not occurrences: an entry that holds the text twice adds one.
    size_t CountConsole(const std::string& part) const
    {
        size_t count = 0;
        for (const std::string& line : console)
            count += line.find(part) != std::string::npos ? 1 : 0;
        return count;
    }
};
} // namespace TerrainTests
