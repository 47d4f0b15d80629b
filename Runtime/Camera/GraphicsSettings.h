#pragma once
// GraphicsSettings (class 30, global manager slot 6, stored in "mainData"): the shaders every build includes,
// so that loading it keeps them loaded and findable by name. Its class registration owns the render
// manager's lifetime (made at class initialisation, destroyed at clean-up).

#include "Runtime/Core/Containers/CoreContainers.h"
#include "Runtime/Core/Objects/PPtr.h"
#include "Runtime/Core/Scene/GameManager.h"
#include "Runtime/Serialize/Transfer/SerializeTraits.h"

class Shader;

class GraphicsSettings : public GlobalGameManager
{
    ZORVA_DECLARE_OBJECT_CLASS(GraphicsSettings, GlobalGameManager, 30, false)
    ZORVA_DECLARE_OBJECT_TRANSFERS()

  public:
    using GlobalGameManager::GlobalGameManager;
    // Keeps the list as it is.
    void Reset() override {}
    // "m_AlwaysIncludedShaders": the count, then each reference.
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_AlwaysIncludedShaders, "m_AlwaysIncludedShaders");
    }
    static void RegisterClass() { RegisterObjectClass<GraphicsSettings>(); }
    // MakeRenderManager and DisposeRenderManager.
    static void InitializeClass();
    static void CleanupClass();

    core::vector<PPtr<Shader>, kMemRenderer> m_AlwaysIncludedShaders;
};
