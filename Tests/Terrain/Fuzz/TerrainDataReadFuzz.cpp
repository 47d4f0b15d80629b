// Reads arbitrary bytes as a stored TerrainData, as an asset file is read, and checks that the record writes
// and reads back to the same bytes; then inspects what the terrain derives from it (heightmap checks and
// queries, detail patch meshes, splat weights and base map), none of which may read outside the data.

#include "Runtime/Core/Objects/ClassRegistry.h"
#include "Runtime/Core/Runtime/RuntimeStart.h"
#include "Runtime/Serialize/Player/ShellRegisterClasses.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Tests/Support/FuzzSupport.h"
#include "Tests/Terrain/TerrainFuzzInput.h"

namespace
{
void SetUp()
{
    StartRuntime();
    ShellRegisterClasses();
    RunClassRegistrations();
}

void Inspect(Object& object)
{
    InspectTerrainRead(static_cast<TerrainData&>(object));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    BeginFuzzInput(&SetUp);
    CheckTransferRoundTrip(TerrainData::kClassID, data, size, &Inspect);
    return 0;
}
