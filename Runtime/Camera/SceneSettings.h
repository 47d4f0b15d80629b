#pragma once
// SceneSettings (class 29, level manager slot 17): a scene's baked occlusion data and the renderers and
// occlusion portals its objects and portals refer to. Reading hands the bytes to the occlusion kit and keeps
// what it loaded (the do-nothing kit loads nothing, so the bytes reach no parser); writing stores the loaded
// data's bytes again. After a load the renderer scene rebuilds its static part before the next screen camera.

#include "Runtime/Core/Containers/CoreContainers.h"
#include "Runtime/Core/Scene/GameManager.h"
#include "Runtime/Serialize/Transfer/SerializeTraits.h"

#include <cstdint>

struct OcclusionData;

// References to classes not built yet, stored as "PPtr<Renderer>" and "PPtr<OcclusionPortal>".
struct RendererRef
{
    int32_t m_InstanceID = 0;
    static const char* GetTypeString() { return "PPtr<Renderer>"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer) { transfer.TransferPPtr(m_InstanceID); }
};

struct OcclusionPortalRef
{
    int32_t m_InstanceID = 0;
    static const char* GetTypeString() { return "PPtr<OcclusionPortal>"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer) { transfer.TransferPPtr(m_InstanceID); }
};

class SceneSettings : public LevelGameManager
{
    ZORVA_DECLARE_OBJECT_CLASS(SceneSettings, LevelGameManager, 29, false)
    ZORVA_DECLARE_OBJECT_TRANSFERS()

  public:
    explicit SceneSettings(MemLabelIdentifier label, ObjectCreationMode mode = kCreateObjectDefault);
    ~SceneSettings() override;

    void AwakeAfterLoad(int awakeMode) override;

    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        core::vector<uint8_t> bytes;
        if (transfer.IsWriting())
            bytes = SaveOcclusionBytes();
        transfer.Transfer(bytes, "m_PVSData");
        transfer.Align();
        if (transfer.IsReading())
            LoadOcclusionBytes(bytes);
        transfer.Transfer(m_PVSObjectsArray, "m_PVSObjectsArray");
        transfer.Transfer(m_PVSPortalsArray, "m_PVSPortalsArray");
    }

    // Class 29; its initialisation makes the renderer scene and its clean-up destroys it.
    static void RegisterClass() { RegisterObjectClass<SceneSettings>(); }
    static void InitializeClass();
    static void CleanupClass();

    const OcclusionData* GetOcclusionData() const { return m_OcclusionData; }
    // Loads the data from bytes through the occlusion kit (replacing the loaded data).
    void LoadOcclusionBytes(const core::vector<uint8_t>& bytes);
    core::vector<uint8_t> SaveOcclusionBytes() const;

    core::vector<RendererRef> m_PVSObjectsArray;
    core::vector<OcclusionPortalRef> m_PVSPortalsArray;

  private:
    void DestroyOcclusionData();

    OcclusionData* m_OcclusionData = nullptr;
    uint64_t m_SecondWord = 0; // kept with the loaded data; cleared on load
};

// The level manager of slot 17, or null.
SceneSettings* GetSceneSettingsPtr();
