#include "Runtime/Serialize/ObjectDataCopy.h"
#include "Tests/Support/ObjectBytesTestSupport.h"
#include "Tests/Terrain/TerrainFuzzInput.h"
#include "Tests/Terrain/TerrainTestSupport.h"

#include <gtest/gtest.h>

namespace TerrainTests
{
namespace
{
class TerrainFuzzInputTest : public TerrainTest
{
};

// The fixture's stored bytes cut short and with bytes changed all along them, read and inspected as the
// fuzz target does.
TEST_F(TerrainFuzzInputTest, DamagedFixturesReadAndInspectWithoutFault)
{
    TerrainFixtureOptions options;
    options.splatLayers = 5;
    options.detailPatchCount = 3;
    TerrainFixture fixture = MakeTerrainFixture(options);
    const SerializationBuffer bytes = WriteObjectBytes(*fixture.terrain);
    ASSERT_GT(bytes.size(), 1000u);
    std::vector<SerializationBuffer> inputs;
    for (size_t cut : {size_t(0), size_t(3), bytes.size() / 3, bytes.size() / 2, bytes.size() - 1})
        inputs.emplace_back(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut));
    for (size_t at = 0; at < bytes.size(); at += 97)
        for (uint8_t value : {uint8_t(0xFF), uint8_t(0x7F), uint8_t(0)})
        {
            SerializationBuffer changed = bytes;
            changed[at] = value;
            inputs.push_back(changed);
        }
    for (const SerializationBuffer& input : inputs)
    {
        auto* terrain =
            static_cast<TerrainData*>(Object::Produce(TerrainData::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        terrain->Reset();
        ReadObjectFromVector(*terrain, input, 0);
        InspectTerrainRead(*terrain);
        DestroySingleObject(terrain);
    }
    // The undamaged bytes: every patch but the empty one builds.
    auto* terrain =
        static_cast<TerrainData*>(Object::Produce(TerrainData::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    ReadObjectFromVector(*terrain, bytes, 0);
    EXPECT_TRUE(terrain->GetHeightmap().Validate());
    InspectTerrainRead(*terrain);
}

// A stored heightmap whose width is the lowest int (found by the fuzz target): what the terrain derives from it
// is worked out without an integer overflow.
TEST_F(TerrainFuzzInputTest, AHeightmapOfTheLowestWidthInspectsWithoutOverflow)
{
    const SerializationBuffer bytes = {
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
        0x31, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00,
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x20, 0x00, 0x00,
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80, 0x0a,
    };
    auto* terrain =
        static_cast<TerrainData*>(Object::Produce(TerrainData::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    terrain->Reset();
    ReadObjectFromVector(*terrain, bytes, 0);
    EXPECT_FALSE(terrain->GetHeightmap().Validate());
    InspectTerrainRead(*terrain);
    DestroySingleObject(terrain);
}
} // namespace
} // namespace TerrainTests
