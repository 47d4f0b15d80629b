// The remapper's two tables against a plain ordered model: a long deterministic run of new and known keys,
// removals by ID and by file and look-ups must answer exactly as the model does, whatever the tables' growth
// and the shifting of entries after a removal.

#include "Runtime/Serialize/Remapper.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <vector>

namespace
{
// The remapper's answers as the ordered maps of its description give them.
struct RemapperModel
{
    std::map<SerializedObjectKey, int32_t> keyToID;
    std::map<int32_t, SerializedObjectKey> idToKey;
    int32_t highestID = 0;

    int32_t GetOrCreate(const SerializedObjectKey& key)
    {
        if (key.serializedFileIndex == -1)
            return 0;
        auto found = keyToID.find(key);
        if (found != keyToID.end())
            return found->second;
        highestID += 2;
        keyToID[key] = highestID;
        idToKey[highestID] = key;
        return highestID;
    }
    void RemoveID(int32_t id)
    {
        auto found = idToKey.find(id);
        if (found == idToKey.end())
            return;
        keyToID.erase(found->second);
        idToKey.erase(found);
    }
    std::vector<int32_t> RemoveFile(int32_t file)
    {
        std::vector<int32_t> removed;
        for (auto it = keyToID.begin(); it != keyToID.end();)
        {
            if (it->first.serializedFileIndex != file)
            {
                ++it;
                continue;
            }
            removed.push_back(it->second);
            idToKey.erase(it->second);
            it = keyToID.erase(it);
        }
        return removed;
    }
};

// A small linear congruential generator: the same run on every machine.
struct Steps
{
    uint32_t state;
    uint32_t Next(uint32_t bound)
    {
        state = state * 1664525u + 1013904223u;
        return (state >> 8) % bound;
    }
};

// Path IDs as files hold them: mostly small and dense, some negative or huge.
int32_t PathIDFor(Steps& steps)
{
    switch (steps.Next(8))
    {
    case 0:
        return -static_cast<int32_t>(steps.Next(50));
    case 1:
        return INT32_MAX - static_cast<int32_t>(steps.Next(50));
    default:
        return static_cast<int32_t>(steps.Next(3000));
    }
}

void ExpectSameMappings(const Remapper& remapper, const RemapperModel& model)
{
    ASSERT_EQ(remapper.GetMappingCount(), model.idToKey.size());
    ASSERT_EQ(remapper.GetHighestID(), model.highestID);
    for (const auto& [id, key] : model.idToKey)
    {
        SerializedObjectKey found;
        ASSERT_TRUE(remapper.FindKey(id, found)) << id;
        EXPECT_EQ(found, key) << id;
    }
}

struct RunCase
{
    const char* name;
    uint32_t seed;
    int steps;
    int files;              // file indices 0 .. files - 1
    int removalsPerHundred; // share of steps that remove an ID
    bool reserveFirst;
};

class RemapperRunTest : public ::testing::TestWithParam<RunCase>
{
};

TEST_P(RemapperRunTest, AnswersAsTheOrderedModel)
{
    const RunCase& run = GetParam();
    Remapper remapper;
    RemapperModel model;
    if (run.reserveFirst)
        remapper.Reserve(static_cast<size_t>(run.steps));
    Steps steps{run.seed};
    for (int i = 0; i < run.steps; ++i)
    {
        const uint32_t kind = steps.Next(100);
        if (kind < static_cast<uint32_t>(run.removalsPerHundred))
        {
            // An ID that exists about half of the time.
            const int32_t id = 2 * static_cast<int32_t>(steps.Next(static_cast<uint32_t>(model.highestID / 2 + 2)));
            remapper.RemoveInstanceID(id);
            model.RemoveID(id);
            ASSERT_FALSE(remapper.IsMapped(id)) << "step " << i;
        }
        else if (kind == 99)
        {
            const int32_t file = static_cast<int32_t>(steps.Next(static_cast<uint32_t>(run.files)));
            core::vector<int32_t> removed;
            remapper.RemoveFile(file, removed);
            std::vector<int32_t> expected = model.RemoveFile(file);
            // The remapper lists them in ascending path ID, which is the model's key order within a file.
            ASSERT_EQ(std::vector<int32_t>(removed.begin(), removed.end()), expected) << "step " << i;
        }
        else
        {
            const int32_t file = static_cast<int32_t>(steps.Next(static_cast<uint32_t>(run.files + 1))) - 1;
            const SerializedObjectKey key{file, PathIDFor(steps)};
            ASSERT_EQ(remapper.GetOrCreateInstanceID(key), model.GetOrCreate(key)) << "step " << i;
        }
        SerializedObjectKey missing;
        const int32_t probe = 2 * static_cast<int32_t>(steps.Next(static_cast<uint32_t>(model.highestID / 2 + 2))) + 1;
        ASSERT_FALSE(remapper.FindKey(probe, missing)); // odd IDs are never given out
        EXPECT_EQ(missing, SerializedObjectKey());
    }
    ExpectSameMappings(remapper, model);
}

INSTANTIATE_TEST_SUITE_P(Runs, RemapperRunTest,
                         ::testing::Values(RunCase{"OnlyNewAndKnownKeys", 1, 20000, 3, 0, false},
                                           RunCase{"ManyRemovals", 7, 20000, 4, 45, false},
                                           RunCase{"OneFileReserved", 11, 12000, 1, 20, true},
                                           RunCase{"ManyFiles", 23, 15000, 40, 10, false}),
                         [](const ::testing::TestParamInfo<RunCase>& info) { return info.param.name; });

TEST(Remapper, ThePreallocatedRangeServesItsFileWithoutMappings)
{
    Remapper remapper;
    const int32_t before = remapper.GetOrCreateInstanceID(SerializedObjectKey{0, 5});
    remapper.SetHighestID(100);
    remapper.SetPreallocatedRange(102, 120, 3);
    EXPECT_EQ(remapper.GetOrCreateInstanceID(SerializedObjectKey{3, 4}), 110);
    EXPECT_EQ(remapper.GetOrCreateInstanceID(SerializedObjectKey{3, 10}), 0); // past the range's end
    EXPECT_EQ(remapper.GetMappingCount(), 1u);
    SerializedObjectKey key;
    ASSERT_TRUE(remapper.FindKey(110, key));
    EXPECT_EQ(key, (SerializedObjectKey{3, 4}));
    remapper.ClearPreallocatedRange();
    EXPECT_FALSE(remapper.FindKey(110, key));
    EXPECT_EQ(remapper.GetOrCreateInstanceID(SerializedObjectKey{0, 5}), before);
    EXPECT_EQ(remapper.GetOrCreateInstanceID(SerializedObjectKey{3, 4}), 102);
}
} // namespace
