#pragma once
// Stand-ins for the global and level managers whose own subsystems are not built yet: each is the named
// class with its class ID and the serialized fields its own subsystem gives it, and no behaviour, so that
// "mainData" and the level files written now load unchanged when the real class replaces the stand-in.
//
// Index: NavMeshLayers 126 (global); NavMeshSettings 196 (level). RenderSettings 104 and HaloManager 127 are the
// cameras area's (Runtime/Camera/RenderSettings.h, HaloManager.h).
// SceneSettings 29 and GraphicsSettings 30 are the cameras area's own (Runtime/Camera), ScriptMapper 94 and
// LightmapSettings 157 the graphics area's (Runtime/Graphics/ScriptMapper.h, LightmapSettings.h), AudioManager 11
// the audio area's (Runtime/Audio/AudioManager.h), MasterServerInterface 155 the master-server client
// (MasterServerInterface.h); their registrations are still provided here with the stand-ins'. Physics2DSettings 19
// is the 2D physics area's (Runtime/Physics2D), PhysicsManager 55 the 3D physics area's (Runtime/Physics).

#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Core/Containers/CoreContainers.h"
#include "Runtime/Core/Containers/CoreString.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Objects/PPtr.h"
#include "Runtime/Core/Scene/GameManager.h"
#include "Runtime/Graphics/LightmapSettings.h"
#include "Runtime/Serialize/Player/MasterServerInterface.h"
#include "Runtime/Serialize/Transfer/SerializeTraits.h"
#include "Runtime/Serialize/Transfer/SerializeTraitsMath.h"

#include <cstdint>

// --- Global managers -----------------------------------------------------------------------------------------

struct NavMeshLayerData
{
    core::string name;
    float cost = 1.0f;
    int32_t editType = 3; // bit 0: the name may be edited, bit 1: the cost
    static const char* GetTypeString() { return "NavMeshLayerData"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(name, "name");
        transfer.Transfer(cost, "cost");
        transfer.Transfer(editType, "editType");
    }
};

class NavMeshLayers : public GlobalGameManager
{
    ZORVA_DECLARE_OBJECT_CLASS(NavMeshLayers, GlobalGameManager, 126, false)
    ZORVA_DECLARE_OBJECT_TRANSFERS()

  public:
    static constexpr int kLayerCount = 32;
    static constexpr int kBuiltinLayerCount = 3;

    using GlobalGameManager::GlobalGameManager;
    void Reset() override;
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        for (int i = 0; i < kLayerCount; ++i)
        {
            char name[32];
            FormatLayerFieldName(i, name, sizeof(name));
            transfer.Transfer(m_Layers[i], name);
        }
    }
    static void RegisterClass() { RegisterObjectClass<NavMeshLayers>(); }

    NavMeshLayerData m_Layers[kLayerCount];

  private:
    // "Built-in Layer %d" for layers 0..2, "User Layer %d" (numbered from 0) for the rest.
    static void FormatLayerFieldName(int layer, char* output, int size);
};

// --- Level managers ------------------------------------------------------------------------------------------

class NavMeshSettings : public LevelGameManager
{
    ZORVA_DECLARE_OBJECT_CLASS(NavMeshSettings, LevelGameManager, 196, false)
    ZORVA_DECLARE_OBJECT_TRANSFERS()

  public:
    using LevelGameManager::LevelGameManager;
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_NavMesh, "m_NavMesh");
    }
    static void RegisterClass() { RegisterObjectClass<NavMeshSettings>(); }

    PPtr<Object> m_NavMesh; // "PPtr<NavMesh>"
};

// Offers every stand-in to the class registration lists (ShellRegisterClasses calls it after the areas'
// own classes, so a real class provided by its area first is not replaced: the stand-in of an ID that is
// already provided is left out).
void ProvideManagerStandInClassRegistrations();
