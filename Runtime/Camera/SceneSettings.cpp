/*
 * Owns a scene's baked occlusion data from load to save and keeps the renderer scene in step with
 * it. Loading replaces the data at once, while AwakeAfterLoad flags the renderer scene, which
 * rebuilds its static part at its next PrepareForCamera. Destroying the data first makes the
 * renderer scene drop its query and pointers if it uses them.
 */
#include "Runtime/Camera/SceneSettings.h"

#include "Platform/Occlusion/OcclusionKit.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Objects/ObjectTransferDefinitions.h"

ZORVA_DEFINE_OBJECT_TRANSFERS(SceneSettings)

SceneSettings::SceneSettings(MemLabelIdentifier label, ObjectCreationMode mode) : LevelGameManager(label, mode) {}

SceneSettings::~SceneSettings()
{
    DestroyOcclusionData();
}

void SceneSettings::InitializeClass()
{
    MakeRendererScene();
}

void SceneSettings::CleanupClass()
{
    DisposeRendererScene();
}

void SceneSettings::AwakeAfterLoad(int awakeMode)
{
    LevelGameManager::AwakeAfterLoad(awakeMode);
    if (RendererScene* scene = GetRendererScenePtr())
        scene->FlagOcclusionRebuild();
}

void SceneSettings::DestroyOcclusionData()
{
    if (m_OcclusionData == nullptr)
        return;
    // The renderer scene must not keep pointing into data that goes away.
    if (RendererScene* scene = GetRendererScenePtr(); scene != nullptr && scene->UsesOcclusionDataOf(*this))
        scene->DropOcclusionState();
    GetOcclusionKit().DestroyData(m_OcclusionData);
    m_OcclusionData = nullptr;
}

void SceneSettings::LoadOcclusionBytes(const core::vector<uint8_t>& bytes)
{
    // The old data goes first even for empty input, so loading no bytes leaves the settings
    // without occlusion data.
    DestroyOcclusionData();
    m_SecondWord = 0;
    if (bytes.empty())
        return;
    OcclusionLoadResult result = kOcclusionNotLoaded;
    OcclusionData* data = GetOcclusionKit().LoadData(bytes.data(), bytes.size(), result);
    if (result == kOcclusionDeprecatedData)
    {
        WarningStringObject(
            "Loading deprecated Occlusion Culling is not supported. Please rebake the occlusion culling data.",
            GetInstanceID());
        // Deprecated data is handed straight back to the kit, as m_OcclusionData never takes it
        // and the destructor would not find it.
        GetOcclusionKit().DestroyData(data);
        return;
    }
    m_OcclusionData = result == kOcclusionLoaded ? data : nullptr;
}

core::vector<uint8_t> SceneSettings::SaveOcclusionBytes() const
{
    core::vector<uint8_t> bytes;
    if (m_OcclusionData != nullptr)
    {
        const std::vector<uint8_t> saved = GetOcclusionKit().SaveData(*m_OcclusionData);
        bytes.assign(saved.begin(), saved.end());
    }
    return bytes;
}

SceneSettings* GetSceneSettingsPtr()
{
    // A manager of another class in the slot counts as none, which is what makes the static_cast
    // valid.
    Object* manager = GetManagerPtrFromTable(kSceneSettingsSlot);
    return manager != nullptr && manager->GetClassID() == SceneSettings::kClassID ? static_cast<SceneSettings*>(manager)
                                                                                  : nullptr;
}
