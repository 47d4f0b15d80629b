// Reads arbitrary bytes as a stored player-settings or quality-settings record (first byte chooses), runs
// the load fix-ups (consistency check, awake with the preference applied) and checks what they promise: a
// quality list of at least one level with the current index inside it, values inside their ranges, and a
// record that writes and reads back to the same bytes.

#include "Platform/Device/UserDefaults.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Objects/ClassRegistrationLists.h"
#include "Runtime/Core/Objects/ClassRegistry.h"
#include "Runtime/Core/Objects/Object.h"
#include "Runtime/Core/Runtime/RuntimeStart.h"
#include "Runtime/Core/Scene/GameManager.h"
#include "Runtime/Serialize/ObjectDataCopy.h"
#include "Runtime/Serialize/Player/PlayerClassRegistrations.h"
#include "Runtime/Serialize/Player/PlayerSettings.h"
#include "Runtime/Serialize/Player/QualitySettings.h"
#include "Tests/Support/FuzzSupport.h"

#include <cstdlib>

namespace
{
void SetUp()
{
    StartRuntime();
    static UserDefaults preferences{std::string()};
    SetStandardUserDefaults(&preferences);
    ProvidePlayerClassRegistrations();
    AddProvidedClassRegistrations();
    RunClassRegistrations();
    RunClassInitializers();
}

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

void CheckQuality(const QualitySettings& settings)
{
    Check(settings.GetQualitySettingsCount() >= 1);
    Check(settings.GetCurrentIndex() >= 0 && settings.GetCurrentIndex() < settings.GetQualitySettingsCount());
    for (const QualitySetting& level : settings.GetQualitySettings())
    {
        Check(level.shadows >= 0 && level.shadows <= 2);
        Check(level.shadowCascades == 1 || level.shadowCascades == 2 || level.shadowCascades == 4);
        Check(level.blendWeights == 1 || level.blendWeights == 2 || level.blendWeights == 4);
        Check(level.antiAliasing == 0 || level.antiAliasing == 2 || level.antiAliasing == 4 || level.antiAliasing == 8);
        Check(level.shadowDistance >= 0.0f && level.lodBias >= 0.0f);
        Check(level.maximumLODLevel >= 0 && level.maximumLODLevel <= 7);
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    BeginFuzzInput(&SetUp);
    if (size < 1)
        return 0;
    const int classID = (data[0] & 1) != 0 ? QualitySettings::kClassID : PlayerSettings::kClassID;
    const SerializationBuffer record(data + 1, data + size);

    Object* loaded = Object::Produce(classID, 0, kMemBaseObject, kCreateObjectDefault);
    ReadObjectFromVector(*loaded, record, 0);
    loaded->CheckConsistency();
    loaded->AwakeAfterLoad(0);
    if (classID == QualitySettings::kClassID)
        CheckQuality(*static_cast<QualitySettings*>(loaded));
    else
    {
        const PlayerSettings& settings = *static_cast<PlayerSettings*>(loaded);
        Check(settings.m_RenderingPath >= 0 && settings.m_RenderingPath <= 2);
        Check(settings.m_ActiveColorSpace >= 0 && settings.m_ActiveColorSpace <= 1);
        Check(settings.targetResolution != 1 && settings.targetResolution != 2);
    }

    CheckRewriteRoundTrip(*loaded);
    DestroySingleObject(loaded);
    return 0;
}
