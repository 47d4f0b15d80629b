/*
 * Fills, repairs and applies the list of quality levels. Reset and CheckConsistency both leave at
 * least one level and an index inside the list; AwakeAfterLoad then lets the player preference
 * replace that index and applies the chosen level. ApplySettings pushes values into static Texture
 * state and, if one is installed, the LOD manager kept in a file-level pointer. A new drawing
 * surface is requested only when the caller asks for expensive changes.
 */
#include "Runtime/Serialize/Player/QualitySettings.h"

#include "Runtime/Core/Modules/SeamRegistry.h"
#include "Runtime/Core/Objects/ObjectTransferDefinitions.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Input/PlayerPrefs.h"
#include "Runtime/Input/ScreenManager.h"

#include <algorithm>

namespace
{
const SeamDeclaration kQualityLODManagerSeam("SetQualityLODManager", "Player");
} // namespace

namespace
{
// Not owned: nothing here deletes it. ApplySettings calls through it, so whoever installs a
// manager must set this back to null before destroying it.
IQualityLODManager* g_LODManager = nullptr;

// The rows of kDefaultLevels fill these fields by position, so the field order must match the
// columns. Swapping two int32_t fields would still compile and silently exchange their values.
struct DefaultLevelValues
{
    const char* name;
    int32_t pixelLightCount;
    int32_t shadows;
    int32_t shadowResolution;
    int32_t shadowProjection;
    int32_t shadowCascades;
    float shadowDistance;
    int32_t blendWeights;
    int32_t textureQuality;
    int32_t anisotropicTextures;
    int32_t antiAliasing;
    bool softParticles;
    bool softVegetation;
    int32_t vSyncCount;
    float lodBias;
    int32_t maximumLODLevel;
    int32_t particleRaycastBudget;
};

// The levels a new project starts with, cheapest first.
const DefaultLevelValues kDefaultLevels[kDefaultQualityLevelCount] = {
    {"Fastest", 0, 0, 0, 1, 1, 15.0f, 1, 1, 0, 0, false, false, 0, 0.3f, 0, 4},
    {"Fast", 0, 0, 0, 1, 1, 20.0f, 2, 0, 0, 0, false, false, 0, 0.4f, 0, 16},
    {"Simple", 1, 1, 0, 1, 1, 20.0f, 2, 0, 1, 0, false, false, 0, 0.7f, 0, 64},
    {"Good", 2, 2, 1, 1, 2, 40.0f, 2, 0, 1, 0, false, true, 1, 1.0f, 0, 256},
    {"Beautiful", 3, 2, 2, 1, 2, 70.0f, 4, 0, 2, 2, true, true, 1, 1.5f, 0, 1024},
    {"Fantastic", 4, 2, 2, 1, 4, 150.0f, 4, 0, 2, 2, true, true, 1, 2.0f, 0, 4096},
};

// Sample counts the drawing surface supports: below 2 none, then 2, 4 or 8.
int32_t SnapAntiAliasing(int32_t samples)
{
    // Counts round down to a supported one, and negative counts end here too: 1 gives 0, 3 gives
    // 2, 7 gives 4 and 16 gives 8.
    if (samples < 2)
        return 0;
    if (samples < 4)
        return 2;
    if (samples < 8)
        return 4;
    return 8;
}

// Asks the screen manager to set its current resolution (width, height, full-screen flag, refresh rate)
// again; applying the request rebuilds the drawing surface with the level's sample count and sync.
void RequestCurrentResolutionAgain()
{
    ScreenManager* screen = GetScreenManagerPtr();
    if (screen == nullptr)
        return;
    const ScreenResolution current = screen->GetCurrentResolution();
    // The full-screen flag is not part of the resolution value, so it is read separately; the
    // request then repeats the present mode.
    screen->RequestResolution(current.width, current.height, screen->GetIsFullscreen() ? 1 : 0, current.refreshRate);
}

// Three is not a supported count for cascades or bone weights; it falls back to two.
int32_t ClampOneTwoOrFour(int32_t value)
{
    // Clamping first leaves 3 as the one unsupported value: 0 becomes 1, 3 becomes 2 and 9 becomes
    // 4.
    value = std::clamp(value, 1, 4);
    return value == 3 ? 2 : value;
}
} // namespace

QualitySetting GetDefaultQualityLevel(int index)
{
    // An index outside the table gives the nearest end: -1 yields "Fastest" and 6 yields
    // "Fantastic".
    const DefaultLevelValues& values = kDefaultLevels[std::clamp(index, 0, kDefaultQualityLevelCount - 1)];
    // Starts from the constructor's values, so a field added to QualitySetting but not copied
    // below would be the same in all default levels.
    QualitySetting level;
    level.name = values.name;
    level.pixelLightCount = values.pixelLightCount;
    level.shadows = values.shadows;
    level.shadowResolution = values.shadowResolution;
    level.shadowProjection = values.shadowProjection;
    level.shadowCascades = values.shadowCascades;
    level.shadowDistance = values.shadowDistance;
    level.blendWeights = values.blendWeights;
    level.textureQuality = values.textureQuality;
    level.anisotropicTextures = values.anisotropicTextures;
    level.antiAliasing = values.antiAliasing;
    level.softParticles = values.softParticles;
    level.softVegetation = values.softVegetation;
    level.vSyncCount = values.vSyncCount;
    level.lodBias = values.lodBias;
    level.maximumLODLevel = values.maximumLODLevel;
    level.particleRaycastBudget = values.particleRaycastBudget;
    return level;
}

void ClampQualitySetting(QualitySetting& level)
{
    // Only negative counts change; there is no upper limit.
    level.pixelLightCount = std::max(level.pixelLightCount, 0);
    level.shadows = std::clamp(level.shadows, 0, 2);
    level.shadowResolution = std::clamp(level.shadowResolution, 0, 3);
    level.shadowProjection = std::clamp(level.shadowProjection, 0, 1);
    level.shadowCascades = ClampOneTwoOrFour(level.shadowCascades);
    // Written as comparisons that a NaN fails, so a NaN becomes 0 as well.
    level.shadowDistance = level.shadowDistance > 0.0f ? level.shadowDistance : 0.0f;
    level.blendWeights = ClampOneTwoOrFour(level.blendWeights);
    level.textureQuality = std::clamp(level.textureQuality, 0, 10);
    level.anisotropicTextures = std::clamp(level.anisotropicTextures, 0, 3);
    level.antiAliasing = SnapAntiAliasing(level.antiAliasing);
    level.vSyncCount = std::clamp(level.vSyncCount, 0, 2);
    // The same comparison as for the shadow distance: -1 and NaN become 0, while 0.3 stays.
    level.lodBias = level.lodBias > 0.0f ? level.lodBias : 0.0f;
    level.maximumLODLevel = std::clamp(level.maximumLODLevel, 0, 7);
    // particleRaycastBudget is taken as stored.
}

void SetQualityLODManager(IQualityLODManager* manager)
{
    g_LODManager = manager;
}

IQualityLODManager* GetQualityLODManager()
{
    return g_LODManager;
}

QualitySettings::QualitySettings(MemLabelIdentifier label, ObjectCreationMode mode) : GlobalGameManager(label, mode) {}

QualitySettings::~QualitySettings() = default;

void QualitySettings::Reset()
{
    Super::Reset();
    // Without this, a second Reset would append six more levels to the old ones.
    m_QualitySettings.clear();
    for (int index = 0; index < kDefaultQualityLevelCount; ++index)
        m_QualitySettings.push_back(GetDefaultQualityLevel(index));
    m_CurrentQuality = kGoodQualityLevel;
}

void QualitySettings::CheckConsistency()
{
    Super::CheckConsistency();
    // Must come before the index clamp: an empty list would make lastIndex -1, and std::clamp is
    // undefined when its upper bound lies below its lower one.
    if (m_QualitySettings.empty())
        m_QualitySettings.push_back(GetDefaultQualityLevel(kGoodQualityLevel));
    for (QualitySetting& level : m_QualitySettings)
        ClampQualitySetting(level);
    const int lastIndex = GetQualitySettingsCount() - 1;
    // A stored index of 3 becomes 0 when the list was empty and has just received its single
    // level.
    m_CurrentQuality = std::clamp(m_CurrentQuality, 0, lastIndex);
}

void QualitySettings::AwakeAfterLoad(int awakeMode)
{
    Super::AwakeAfterLoad(awakeMode);
    // The stored index is the fallback value passed along with the key.
    const int preferred = PlayerPrefs::GetInt(kGraphicsQualityPreferenceKey, m_CurrentQuality);
    // A manager that was never reset or checked has no level yet; index 0 is where the first one goes.
    const int lastIndex = std::max(GetQualitySettingsCount() - 1, 0);
    // With six levels, a preference of 9 selects 5 and one of -2 selects 0.
    m_CurrentQuality = preferred < 0 ? 0 : std::min(preferred, lastIndex);
    // False stops ApplySettings before the resolution request, so the -1 is not looked at here.
    ApplySettings(-1, false);
}

const QualitySetting& QualitySettings::GetCurrent() const
{
    // SetCurrentIndexForEditing stores any index unchecked, hence the test on both ends. The
    // returned reference points into the list and does not survive the list growing or being
    // cleared.
    if (m_CurrentQuality >= 0 && m_CurrentQuality < GetQualitySettingsCount())
        return m_QualitySettings[static_cast<size_t>(m_CurrentQuality)];
    // Static, so the returned reference stays valid after the call.
    static const QualitySetting kConstructorLevel;
    return kConstructorLevel;
}

void QualitySettings::ApplySettings(int previousIndex, bool applyExpensiveChanges)
{
    // Leaves the texture and LOD state untouched instead of pushing the constructor's level from
    // GetCurrent.
    if (m_QualitySettings.empty())
        return;
    const QualitySetting& level = GetCurrent();
    Texture::SetAnisotropicFiltering(level.anisotropicTextures, false);
    Texture::SetMasterTextureLimit(level.textureQuality, true);
    if (IQualityLODManager* lodManager = GetQualityLODManager())
    {
        lodManager->SetLODBias(level.lodBias);
        // The higher value wins: a level asking for 0 with meshes stripped up to 2 pushes 2,
        // because the lower levels are no longer stored.
        lodManager->SetMaximumLODLevel(std::max(level.maximumLODLevel, m_StrippedMaximumLODLevel));
    }
    if (!applyExpensiveChanges)
        return;
    // Without a valid previous level nothing says the drawing surface matches; rebuilding it is always
    // correct, only slower.
    const bool hasPrevious = previousIndex >= 0 && previousIndex < GetQualitySettingsCount();
    const QualitySetting* previous = hasPrevious ? &m_QualitySettings[static_cast<size_t>(previousIndex)] : nullptr;
    // Going from "Good" to "Beautiful" changes anti-aliasing from 0 to 2 and makes the request;
    // "Beautiful" to "Fantastic" keeps 2 samples and sync 1, so none is made. The current index
    // must already be the new one when this runs.
    if (previous == nullptr || previous->antiAliasing != level.antiAliasing || previous->vSyncCount != level.vSyncCount)
        RequestCurrentResolutionAgain();
}

QualitySettings* GetQualitySettings()
{
    Object* manager = GetManagerFromTable(kQualitySettingsSlot);
    // The table hands out plain Object pointers; this check is what makes the static_cast below
    // valid.
    if (manager == nullptr || !manager->IsDerivedFrom(QualitySettings::kClassID))
        return nullptr;
    return static_cast<QualitySettings*>(manager);
}

QualitySettings* GetQualitySettingsPtr()
{
    return GetQualitySettings();
}

ZORVA_DEFINE_OBJECT_TRANSFERS(QualitySettings)
