// Reads arbitrary bytes as a stored TerrainCollider, as a level file is read, and checks that the record
// writes and reads back to the same bytes; then asks it for its shape, which a reference to no terrain data
// (or to an object of another class) must refuse without a fault.

#include "Runtime/Core/Objects/ClassRegistry.h"
#include "Runtime/Core/Runtime/RuntimeStart.h"
#include "Runtime/Serialize/Player/ShellRegisterClasses.h"
#include "Runtime/Terrain/TerrainCollider.h"
#include "Tests/Support/FuzzSupport.h"

#include <cstdlib>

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
    auto& collider = static_cast<TerrainCollider&>(object);
    collider.CreateShape(nullptr);
    if (collider.GetShape() != 0 || !collider.GetTreeShapes().empty())
        std::abort();
    collider.OnTerrainChanged(TerrainCollider::kTerrainDataDestroyed);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    BeginFuzzInput(&SetUp);
    CheckTransferRoundTrip(TerrainCollider::kClassID, data, size, &Inspect);
    return 0;
}
