#pragma once
// Particle systems on game objects run through the player loop on a manual clock, for the module tests: the
// classes they need registered (meshes too, for the mesh shape), the loop's particle steps filled as the
// player's wiring fills them, and helpers to make systems, meshes and stand-alone particle stores.

#include "Platform/Clock/ManualClock.h"
#include "Runtime/Core/Jobs/JobScheduler.h"
#include "Runtime/Core/Modules/ModuleInterfaces.h"
#include "Runtime/Core/Objects/MessageHandler.h"
#include "Runtime/Core/Objects/MessageHandlerRegistration.h"
#include "Runtime/Core/Objects/MessageIdentifiers.h"
#include "Runtime/Core/Scene/DelayedCallManager.h"
#include "Runtime/Core/Scene/GameManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/Serialize/Player/PlayerLoop.h"
#include "Runtime/Serialize/Player/PlayerServices.h"
#include "Tests/Support/EngineScriptModuleTest.h"
#include "Tests/Support/ParticleTestClassRegistrations.h"
#include "Tests/Support/TestGameObjects.h"
#include "Tests/Support/TestManagers.h"

#include <functional>
#include <vector>

// Every "OnParticleCollision" a Transform receives: the receiver's game object and the argument's.
struct ParticleCollisionMessage
{
    GameObject* receiver;
    GameObject* argument;
};
inline std::vector<ParticleCollisionMessage>& ParticleCollisionMessages()
{
    static std::vector<ParticleCollisionMessage> messages;
    return messages;
}
inline void RecordParticleCollision(Object* receiver, int, MessageData& data)
{
    ParticleCollisionMessages().push_back(ParticleCollisionMessage{
        static_cast<Component*>(receiver)->GetGameObjectPtr(), reinterpret_cast<GameObject*>(data.value)});
}

class ParticleModuleTest : public EngineScriptModuleTest
{
  protected:
    using Configure = std::function<void(ParticleSystem&)>;

    void AddTestClassRegistrations() override
    {
        AddParticleTestBaseClassRegistrations();
        AddClassRegistration(ParticleSystem::kClassID, &ParticleSystem::RegisterClass, &ParticleSystem::InitializeClass,
                             nullptr, &ParticleSystem::CleanupClass);
    }

    void SetUp() override
    {
        EngineScriptModuleTest::SetUp();
        MakeManager<TimeManager>(kTimeManagerSlot);
        MakeManager<DelayedCallManager>(kDelayedCallManagerSlot);
        ResetPlayerLoopState();
        GetPlayerServices() = PlayerServices();
        GetModuleHookTable() = ModuleHookTable();
        GetPlayerServices().particleSystemsBeginUpdate = &ParticleSystem::BeginUpdateAll;
        GetPlayerServices().particleSystemsEndUpdate = &ParticleSystem::EndUpdateAll;
        // The message table numbered as at start-up, with the particle system's mesh handlers.
        MessageHandlerTable& table = CreateMessageHandlerTable();
        NumberMessages(table);
        ClearRegisteredMessageForwarders();
        ParticleSystem::InitializeClass();
        RegisterMessageHandler(Transform::kClassID, kParticleCollisionEvent, &RecordParticleCollision);
        ParticleCollisionMessages().clear();
        BuildMessageHandlerTableFromForwarders(table, GetRegisteredMessageForwarders());
        CreateJobScheduler(3);
        PlayerLoop();
        m_Clock.Advance(0.01);
        PlayerLoop();
    }

    void TearDown() override
    {
        ParticleSystem::FinishPendingUpdates();
        SetIPhysics(nullptr);
        DestroyJobScheduler();
        for (GameObject* gameObject : m_GameObjects)
            DestroyGameObjectHierarchy(*gameObject);
        m_GameObjects.clear();
        for (Mesh* mesh : m_Meshes)
            if (mesh != nullptr)
                DestroySingleObject(mesh);
        m_Meshes.clear();
        for (Object*& manager : GetManagerTable().managers)
            if (manager != nullptr && manager != m_Manager)
                manager = nullptr;
        GetPlayerServices() = PlayerServices();
        DestroyMessageHandlerTable();
        ClearRegisteredMessageForwarders();
        EngineScriptModuleTest::TearDown();
    }

    // A system on a new game object: configured, then added and so woken. Without a configuration change it
    // plays on awake with the default settings, the cone shape included.
    ParticleSystem& MakeSystem(const char* name, const Configure& configure = {})
    {
        GameObject* gameObject = MakeGameObjectFromCode(name);
        m_GameObjects.push_back(gameObject);
        auto* system = static_cast<ParticleSystem*>(
            Object::Produce(ParticleSystem::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        system->Reset();
        if (configure)
            configure(*system);
        gameObject->AddComponentInternal(system);
        return *system;
    }

    Mesh& MakeMesh()
    {
        auto* mesh = static_cast<Mesh*>(Object::Produce(Mesh::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        m_Meshes.push_back(mesh);
        return *mesh;
    }

    void Frame(double seconds)
    {
        m_Clock.Advance(seconds);
        PlayerLoop();
        ParticleSystem::FinishPendingUpdates();
    }
    void Frames(int count, double seconds)
    {
        for (int i = 0; i < count; ++i)
            Frame(seconds);
    }

    ManualClock m_Clock{50.0};
    ScopedClockSource m_ClockScope{m_Clock};
    std::vector<GameObject*> m_GameObjects;
    std::vector<Mesh*> m_Meshes;
};

// A system that only emits what the test asks for (Emit), without shape, start speed 0 and lifetime 10 s.
inline void QuietSystem(ParticleSystem& system)
{
    system.GetReadOnlyState().playOnAwake = false;
    system.GetReadOnlyState().randomSeed = 99;
    system.GetShapeModule().SetEnabled(false);
    system.GetEmissionModule().GetSettings().rate.scalar = 0.0f;
    system.GetInitialModule().startSpeed.scalar = 0.0f;
    system.GetInitialModule().startLifetime.scalar = 10.0f;
}

// A store of count new particles at the origin moving along +z with unit speed, with the given seeds.
inline void MakeNewParticles(ParticleSystemParticles& ps, size_t count, uint32_t firstSeed = 1)
{
    ps.SetCount(count);
    for (size_t i = 0; i < count; ++i)
    {
        ps.position[i] = Vector3f(0.0f, 0.0f, 0.0f);
        ps.velocity[i] = Vector3f(0.0f, 0.0f, 1.0f);
        ps.animatedVelocity[i] = Vector3f(0.0f, 0.0f, 0.0f);
        ps.rotation[i] = 0.0f;
        ps.size[i] = 1.0f;
        ps.color[i] = ColorRGBA32(200, 100, 50, 255);
        ps.randomSeed[i] = firstSeed + static_cast<uint32_t>(i);
        ps.lifetime[i] = ps.startLifetime[i] = 2.0f;
    }
}
