// The occlusion kit's two back ends: the do-nothing one loads nothing from any bytes, the scripted double
// answers the indices a test gave it and frees what it made.

#include "Platform/Occlusion/OcclusionKit.h"

#include <gtest/gtest.h>

TEST(OcclusionKit, DoNothingBackEndLoadsNoDataFromAnyBytes)
{
    const std::vector<std::vector<uint8_t>> inputs = {{}, {0x00}, {0xDE, 0xAD}, std::vector<uint8_t>(4096, 0xFF)};
    NullOcclusionKit kit;
    for (const std::vector<uint8_t>& bytes : inputs)
    {
        OcclusionLoadResult result = kOcclusionLoaded;
        EXPECT_EQ(kit.LoadData(bytes.data(), bytes.size(), result), nullptr);
        EXPECT_EQ(result, kOcclusionNotLoaded);
    }
    EXPECT_EQ(&GetOcclusionKit(), &GetOcclusionKit());
    EXPECT_NE(dynamic_cast<NullOcclusionKit*>(&GetOcclusionKit()), nullptr);
}

TEST(OcclusionKit, ScriptedDoubleAnswersItsIndicesAndFreesWhatItMade)
{
    ScriptedOcclusionKit kit;
    kit.objectUserIndices = {2, 0, 7};
    kit.portalUserIndices = {3};
    SetOcclusionKit(&kit);
    const uint8_t bytes[] = {1, 2, 3};
    OcclusionLoadResult result = kOcclusionNotLoaded;
    OcclusionData* data = GetOcclusionKit().LoadData(bytes, sizeof(bytes), result);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(result, kOcclusionLoaded);
    EXPECT_EQ(kit.GetObjectCount(*data), 3);
    EXPECT_EQ(kit.GetObjectUserIndex(*data, 2), 7);
    EXPECT_EQ(kit.GetObjectUserIndex(*data, 3), -1);
    EXPECT_EQ(kit.GetPortalCount(*data), 1);
    EXPECT_EQ(kit.SaveData(*data), std::vector<uint8_t>(bytes, bytes + 3));
    OcclusionQuery* query = kit.CreateQuery(*data);
    uint8_t state[1] = {1};
    kit.BindPortalState(*query, state, 1);
    EXPECT_EQ(kit.boundPortalState, state);
    kit.DestroyQuery(query);
    kit.DestroyData(data);
    EXPECT_EQ(kit.liveData, 0);
    EXPECT_EQ(kit.liveQueries, 0);

    const uint8_t deprecated[] = {0xDE, 1};
    EXPECT_EQ(kit.LoadData(deprecated, 2, result), nullptr);
    EXPECT_EQ(result, kOcclusionDeprecatedData);
    SetOcclusionKit(nullptr);
}
