#pragma once
// QualitySettings: the named quality levels of the project and the index of the current one (global
// manager, slot 11, stored in "mainData"). Applying a level pushes its texture quality and anisotropic
// filtering to the textures and its level-of-detail values to the LOD group manager; the other values are
// read from the current level where they are used (shadow distance and light count by the render loops,
// the anti-aliasing sample count by the drawing surface, the ray-cast budget by the particle systems).
//
// The player preference "ZorvaGraphicsQuality" overrides the stored current index when the manager is
// awakened. Scripts can read the index but not change it.

#include "Runtime/Core/Containers/CoreContainers.h"
#include "Runtime/Core/Containers/CoreString.h"
#include "Runtime/Core/Scene/GameManager.h"
#include "Runtime/Serialize/Transfer/SerializeTraits.h"

#include <cstdint>

// Meta flags of the stored fields of a quality level (and of the manager's first two fields).
constexpr int32_t kQualityFieldMetaFlags = 2048;
// "softVegetation" carries one more bit.
constexpr int32_t kQualitySoftVegetationMetaFlags = 2049;

// One quality level. A level made by the constructor holds the values of "Fastest" (with an empty name).
struct QualitySetting
{
    core::string name;
    int32_t pixelLightCount = 0;
    int32_t shadows = 0;             // 0 none, 1 hard only, 2 hard and soft
    int32_t shadowResolution = 0;    // 0..3
    int32_t shadowProjection = 1;    // 0..1
    int32_t shadowCascades = 1;      // 1, 2 or 4
    float shadowDistance = 15.0f;    // world units
    int32_t blendWeights = 1;        // bones per vertex: 1, 2 or 4
    int32_t textureQuality = 1;      // top mip levels skipped (the master texture limit)
    int32_t anisotropicTextures = 0; // 0 disabled, 1 per texture, 2 forced on
    int32_t antiAliasing = 0;        // sample count: 0, 2, 4 or 8
    bool softParticles = false;
    bool softVegetation = false;
    int32_t vSyncCount = 0; // 0..2
    float lodBias = 0.3f;
    int32_t maximumLODLevel = 0; // 0..7
    int32_t particleRaycastBudget = 4;

    static constexpr int kSerializedVersion = 2;
    static const char* GetTypeString() { return "QualitySetting"; }

    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(kSerializedVersion);
        transfer.Transfer(name, "name", kQualityFieldMetaFlags);
        transfer.Align();
        transfer.Transfer(pixelLightCount, "pixelLightCount", kQualityFieldMetaFlags);
        transfer.Transfer(shadows, "shadows", kQualityFieldMetaFlags);
        transfer.Transfer(shadowResolution, "shadowResolution", kQualityFieldMetaFlags);
        transfer.Transfer(shadowProjection, "shadowProjection", kQualityFieldMetaFlags);
        transfer.Transfer(shadowCascades, "shadowCascades", kQualityFieldMetaFlags);
        transfer.Transfer(shadowDistance, "shadowDistance", kQualityFieldMetaFlags);
        transfer.Transfer(blendWeights, "blendWeights", kQualityFieldMetaFlags);
        transfer.Transfer(textureQuality, "textureQuality", kQualityFieldMetaFlags);
        transfer.Transfer(anisotropicTextures, "anisotropicTextures", kQualityFieldMetaFlags);
        transfer.Transfer(antiAliasing, "antiAliasing", kQualityFieldMetaFlags);
        transfer.Transfer(softParticles, "softParticles", kQualityFieldMetaFlags);
        transfer.Transfer(softVegetation, "softVegetation", kQualitySoftVegetationMetaFlags);
        transfer.Align();
        transfer.Transfer(vSyncCount, "vSyncCount", kQualityFieldMetaFlags);
        transfer.Transfer(lodBias, "lodBias", kQualityFieldMetaFlags);
        transfer.Transfer(maximumLODLevel, "maximumLODLevel", kQualityFieldMetaFlags);
        transfer.Transfer(particleRaycastBudget, "particleRaycastBudget", kQualityFieldMetaFlags);
        transfer.Align();
    }
};

// A stored level takes at least 64 bytes (an empty name, fourteen 4-byte values, two bools and their
// alignment): a level count read from a record is checked against that before the list grows. It holds no
// references.
template <> struct SerializeTraits<QualitySetting> : SerializeTraits<QualitySetting, int>
{
    static constexpr bool kMightContainPPtr = false;
    static constexpr size_t kMinimumSerializedSize = 64;
};

// The levels of a new project, in order: "Fastest", "Fast", "Simple", "Good", "Beautiful", "Fantastic".
constexpr int kDefaultQualityLevelCount = 6;
constexpr int kGoodQualityLevel = 3;
QualitySetting GetDefaultQualityLevel(int index);

// Brings one level's values into their valid ranges (see QualitySettings::CheckConsistency).
void ClampQualitySetting(QualitySetting& level);

// What applying a level sets on the LOD group manager. That manager belongs to the render side, which reads
// these settings, so it cannot be named from here: it installs itself while it exists (null: none).
class IQualityLODManager
{
  public:
    virtual ~IQualityLODManager() = default;
    virtual void SetLODBias(float bias) = 0;
    virtual void SetMaximumLODLevel(int level) = 0;
};
void SetQualityLODManager(IQualityLODManager* manager);
IQualityLODManager* GetQualityLODManager();

class QualitySettings : public GlobalGameManager
{
    ZORVA_DECLARE_OBJECT_CLASS(QualitySettings, GlobalGameManager, 47, false)
    ZORVA_DECLARE_OBJECT_TRANSFERS()

  public:
    using QualitySettingVector = core::vector<QualitySetting, kMemDefault>;

    // No levels and a stripped maximum LOD level of 0; Reset fills it.
    explicit QualitySettings(MemLabelIdentifier label, ObjectCreationMode mode = kCreateObjectDefault);
    ~QualitySettings() override;

    // The six default levels with "Good" current.
    void Reset() override;
    // Adds a "Good" level to an empty list, clamps every level and then the current index.
    void CheckConsistency() override;
    // Applies the player preference "ZorvaGraphicsQuality" to the current index, then the current level.
    void AwakeAfterLoad(int awakeMode) override;

    // Pushes the current level to the textures and the LOD group manager. With applyExpensiveChanges, a
    // change of anti-aliasing or vertical sync from the level at previousIndex (or no valid previous level)
    // asks the screen manager to set its current resolution again, which rebuilds the drawing surface.
    void ApplySettings(int previousIndex, bool applyExpensiveChanges);

    // The current level. Before any level exists (a manager made by the factory and not yet reset or
    // checked) this is the constructor's level.
    const QualitySetting& GetCurrent() const;
    float GetShadowDistance() const { return GetCurrent().shadowDistance; }
    int GetCurrentIndex() const { return m_CurrentQuality; }
    int GetQualitySettingsCount() const { return static_cast<int>(m_QualitySettings.size()); }
    const QualitySettingVector& GetQualitySettings() const { return m_QualitySettings; }
    int GetStrippedMaximumLODLevel() const { return m_StrippedMaximumLODLevel; }

    // Editing the stored data (the content builder and tests); the running player never calls these.
    QualitySettingVector& GetQualitySettingsForEditing() { return m_QualitySettings; }
    void SetCurrentIndexForEditing(int index) { m_CurrentQuality = index; }
    void SetStrippedMaximumLODLevelForEditing(int level) { m_StrippedMaximumLODLevel = level; }

    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.SetVersion(kSerializedVersion);
        transfer.Transfer(m_CurrentQuality, "m_CurrentQuality", kQualityFieldMetaFlags);
        transfer.Transfer(m_QualitySettings, "m_QualitySettings", kQualityFieldMetaFlags);
        transfer.Transfer(m_StrippedMaximumLODLevel, "m_StrippedMaximumLODLevel");
    }

    static void RegisterClass() { RegisterObjectClass<QualitySettings>(); }

    static constexpr int kSerializedVersion = 5;

  private:
    int32_t m_CurrentQuality = 0;
    QualitySettingVector m_QualitySettings;
    // The lowest maximum LOD level the stored meshes still hold (levels below it were stripped).
    int32_t m_StrippedMaximumLODLevel = 0;
};

// The player preference that overrides the stored current quality index.
constexpr const char* kGraphicsQualityPreferenceKey = "ZorvaGraphicsQuality";

// The manager in slot 11, or null before it exists. Both return the same object.
QualitySettings* GetQualitySettings();
QualitySettings* GetQualitySettingsPtr();
