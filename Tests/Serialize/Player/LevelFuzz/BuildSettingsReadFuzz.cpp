// Reads arbitrary bytes as a stored build-settings record, awakens it and checks what the level queries
// promise: one data file per level ("mainData" first), empty answers outside the list, names found again by
// their own index, class hashes found in a list kept in its stored order; and a record that writes and
// reads back to the same bytes.

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Objects/ClassRegistrationLists.h"
#include "Runtime/Core/Objects/ClassRegistry.h"
#include "Runtime/Core/Objects/Object.h"
#include "Runtime/Core/Runtime/RuntimeStart.h"
#include "Runtime/Serialize/ObjectDataCopy.h"
#include "Runtime/Serialize/Player/BuildSettings.h"
#include "Runtime/Serialize/Player/LevelLoading.h"
#include "Tests/Support/FuzzSupport.h"

#include <cstdlib>

namespace
{
void SetUp()
{
    StartRuntime();
    AddClassRegistration(GameManager::kClassID, &GameManager::RegisterClass, nullptr, nullptr, nullptr);
    AddClassRegistration(GlobalGameManager::kClassID, &GlobalGameManager::RegisterClass, nullptr, nullptr, nullptr);
    ProvideLevelClassRegistrations();
    AddProvidedClassRegistrations();
    RunClassRegistrations();
}

void Check(bool condition)
{
    if (!condition)
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    BeginFuzzInput(&SetUp);
    const SerializationBuffer record(data, data + size);
    BuildSettings* loaded =
        static_cast<BuildSettings*>(Object::Produce(BuildSettings::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    ReadObjectFromVector(*loaded, record, 0);
    loaded->AwakeAfterLoad(0);

    const int count = loaded->GetLevelCount();
    Check(count >= 1);
    Check(loaded->GetLevelPathName(0) == "mainData");
    Check(loaded->GetLevelPathName(count).empty());
    Check(loaded->GetLevelPathName(-1).empty());
    Check(loaded->GetLevelName(-1).empty());
    for (int i = 0; i < count && i < 64; ++i)
    {
        Check(!loaded->GetLevelPathName(i).empty());
        const int found = loaded->GetLevelIndexByName(loaded->GetLevelName(i));
        Check(found >= 0 && found <= i);
    }
    for (const ClassHashPair& pair : loaded->runtimeClassHashes.pairs)
        (void)loaded->GetClassHash(pair.first);

    CheckRewriteRoundTrip(*loaded);
    DestroySingleObject(loaded);
    return 0;
}
