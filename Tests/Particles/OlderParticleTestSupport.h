/*
 * Gives the older particle tests a small running player whose time moves only when a test asks for
 * it. Setup fills the manager slots and the emitter hook, runs two passes of the player loop and
 * then reseeds the random generators, so each test starts from the same state. Tests build
 * objects, components and meshes through the helpers, step with the frame calls and leave cleanup
 * to the teardown, which undoes the setup in roughly the reverse order.
 */
#pragma once
// Fixture of the older particle system's tests: the classes the emitters, animator and meshes need, a time
// and a delayed-call manager, the player loop with the older emitters' step as the player's wiring fills it,
// frames on a manual clock, and emitters made on new game objects.

#include "Platform/Clock/ManualClock.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Core/Modules/ModuleInterfaces.h"
#include "Runtime/Core/Scene/DelayedCallManager.h"
#include "Runtime/Core/Scene/GameManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Mono/ScriptingObjectBridge.h"
#include "Runtime/Particles/EllipsoidParticleEmitter.h"
#include "Runtime/Particles/LineRenderer.h"
#include "Runtime/Particles/MeshParticleEmitter.h"
#include "Runtime/Particles/ParticleAnimator.h"
#include "Runtime/Particles/ParticleEmitter.h"
#include "Runtime/Particles/TrailRenderer.h"
#include "Runtime/Serialize/Player/PlayerLoop.h"
#include "Runtime/Serialize/Player/PlayerServices.h"
#include "Tests/Support/EngineScriptModuleTest.h"
#include "Tests/Support/ParticleTestClassRegistrations.h"
#include "Tests/Support/TestGameObjects.h"
#include "Tests/Support/TestManagers.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

class OlderParticleTest : public EngineScriptModuleTest
{
  protected:
    void AddTestClassRegistrations() override
    {
        AddParticleTestBaseClassRegistrations();
        AddClassRegistration(ParticleAnimator::kClassID, &ParticleAnimator::RegisterClass,
                             &ParticleAnimator::InitializeClass, nullptr, &ParticleAnimator::CleanupClass);
        // The emitter base is listed ahead of its two concrete emitters, as the renderer base is
        // ahead of the line and trail renderers.
        AddClassRegistration(ParticleEmitter::kClassID, &ParticleEmitter::RegisterClass,
                             &ParticleEmitter::InitializeClass, nullptr, &ParticleEmitter::CleanupClass);
        AddClassRegistration(EllipsoidParticleEmitter::kClassID, &EllipsoidParticleEmitter::RegisterClass,
                             &EllipsoidParticleEmitter::InitializeClass, nullptr,
                             &EllipsoidParticleEmitter::CleanupClass);
        AddClassRegistration(MeshParticleEmitter::kClassID, &MeshParticleEmitter::RegisterClass,
                             &MeshParticleEmitter::InitializeClass, nullptr, &MeshParticleEmitter::CleanupClass);
        AddClassRegistration(Renderer::kClassID, &Renderer::RegisterClass, nullptr, nullptr, nullptr);
        AddClassRegistration(LineRenderer::kClassID, &LineRenderer::RegisterClass, nullptr, nullptr, nullptr);
        AddClassRegistration(TrailRenderer::kClassID, &TrailRenderer::RegisterClass, nullptr, nullptr, nullptr);
    }

    void SetUp() override
    {
        EngineScriptModuleTest::SetUp();
        MakeManager<TimeManager>(kTimeManagerSlot);
        MakeManager<DelayedCallManager>(kDelayedCallManagerSlot);
        // The loop state and both tables outlive a single test, so they are put back to defaults
        // first. The hook is set only afterwards, as the reset would wipe it.
        ResetPlayerLoopState();
        GetPlayerServices() = PlayerServices();
        GetModuleHookTable() = ModuleHookTable();
        // As the player's wiring fills it.
        GetPlayerServices().particleEmittersUpdate = &ParticleEmitter::UpdateAll;
        // One pass at the clock's starting time and one 0.01 s later, so a test's first frame
        // already has a frame before it.
        PlayerLoop();
        Frame(0.01);
        // Comes last so that random numbers drawn during those two passes cannot shift a test's
        // sequence.
        ReseedAll();
    }

    void TearDown() override
    {
        // By instance ID: a test may have destroyed some already (autodestruct, explicit destruction).
        for (int instanceID : m_GameObjectIDs)
            if (auto* gameObject = static_cast<GameObject*>(Object::FindLiveObject(instanceID)))
                DestroyGameObjectHierarchy(*gameObject);
        m_GameObjectIDs.clear();
        // Meshes go after the game objects, so no emitter outlives the mesh it refers to. They are
        // kept as plain pointers, so a test must not destroy one itself.
        for (Mesh* mesh : m_Meshes)
            DestroySingleObject(mesh);
        m_Meshes.clear();
        // Iterates by reference so the slot itself can be cleared. The manager in m_Manager is
        // skipped here.
        for (Object*& manager : GetManagerTable().managers)
            if (manager != nullptr && manager != m_Manager)
            {
                Object* made = manager;
                // The slot is emptied before the destruction, so a lookup made meanwhile finds
                // null and not a dying manager.
                manager = nullptr;
                DestroySingleObject(made);
            }
        // Drops the emitter hook, so that a later player loop does not call it.
        GetPlayerServices() = PlayerServices();
        EngineScriptModuleTest::TearDown();
    }

    // Each class has its own generator, so all four need reseeding. A test may call this again to
    // repeat a sequence.
    static void ReseedAll()
    {
        ParticleEmitter::ReseedRandom();
        EllipsoidParticleEmitter::ReseedRandom();
        MeshParticleEmitter::ReseedRandom();
        ParticleAnimator::ReseedRandom();
    }

    GameObject& MakeObject(const char* name)
    {
        GameObject* gameObject = MakeGameObjectFromCode(name);
        m_GameObjectIDs.push_back(gameObject->GetInstanceID());
        return *gameObject;
    }

    // A component of the class, reset, configured, then added to the game object (which wakes it).
    template <class T> T& Add(GameObject& gameObject, const std::function<void(T&)>& configure = {})
    {
        auto* component = static_cast<T*>(Object::Produce(T::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        component->Reset();
        if (configure)
            configure(*component);
        // From here on the component goes with its game object; the fixture keeps no record of it.
        gameObject.AddComponentInternal(component);
        return *component;
    }

    // A mesh with the vertices (and normals when given) and one submesh of the indices and topology.
    Mesh& MakeMesh(const std::vector<Vector3f>& vertices, const std::vector<Vector3f>& normals,
                   const std::vector<uint32_t>& indices, int topology)
    {
        auto* mesh = static_cast<Mesh*>(Object::Produce(Mesh::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        mesh->AwakeAfterLoad(4);
        mesh->SetVertices(vertices.data(), vertices.size());
        if (!normals.empty())
            mesh->SetNormals(normals.data(), normals.size());
        mesh->SetSubMeshCount(1);
        // Refused indices fail the test but do not stop it: the mesh is still recorded for cleanup
        // and returned.
        EXPECT_TRUE(mesh->SetIndices(indices.data(), static_cast<uint32_t>(indices.size()), 0, topology, 0));
        m_Meshes.push_back(mesh);
        return *mesh;
    }

    void Frame(double seconds)
    {
        // The clock moves before the loop runs, so this pass already sees the new time.
        m_Clock.Advance(seconds);
        PlayerLoop();
    }
    void Frames(int count, double seconds)
    {
        for (int i = 0; i < count; ++i)
            Frame(seconds);
    }

    ScriptingObjectPtr Wrapper(Object& object) { return GetOrCreateScriptingObject(&object); }

    ManualClock m_Clock{50.0};
    // Must stay below m_Clock: members are built in declaration order and destroyed in reverse, so
    // the clock exists for as long as the scope refers to it.
    ScopedClockSource m_ClockScope{m_Clock};
    std::vector<int> m_GameObjectIDs;
    std::vector<Mesh*> m_Meshes;
};

// Settings of a still emitter without random velocity: emission per second, life in seconds.
inline void SteadyEmission(ParticleEmitter& emitter, float perSecond, float life)
{
    // Equal bounds leave no range to draw from: 10 per second and a life of 2 set both emission
    // bounds to 10 and both energy bounds to 2. Other settings, velocities included, keep their
    // values.
    ParticleEmitterSettings& s = emitter.GetSettings();
    s.minEmission = s.maxEmission = perSecond;
    s.minEnergy = s.maxEnergy = life;
}
