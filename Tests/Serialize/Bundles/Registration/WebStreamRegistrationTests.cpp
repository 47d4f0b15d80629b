#include "Runtime/Core/Threads/ThreadUtility.h"
#include "Runtime/Serialize/Bundles/ZorvaWebStream.h"
#include "Tests/Serialize/Bundles/WebArchiveBuilder.h"
#include "Tests/Support/LiveObjects.h"
#include "Tests/Support/RuntimeTestEnvironment.h"

#include <thread>

#include "PersistentManagerTestSupport.h"

using WebStreamRegistrationTest = PersistentManagerTest;

TEST_F(WebStreamRegistrationTest, LoadsASerializedFileOfTheArchiveFromTheReaderBlocks)
{
    const SerializationBuffer level0 = WriteFixtureBytes({FixtureObject{2, TestMesh::kClassID, 22, 0, 0, 30000}});
    const SerializationBuffer level1 = WriteFixtureBytes({FixtureObject{3, TestMesh::kClassID, 33}});
    const std::vector<WebArchiveSourceFile> files = {
        {"CAB-streamed0", std::vector<uint8_t>(level0.begin(), level0.end())},
        {"CAB-streamed1", std::vector<uint8_t>(level1.begin(), level1.end())}};
    for (bool compressed : {false, true})
    {
        WebArchiveBuildOptions options;
        options.compressed = compressed;
        options.levelEnds = {WebArchiveFileEnd(files, "CAB-streamed0"), WebArchiveFileEnd(files, "CAB-streamed1")};
        const std::vector<uint8_t> archive = BuildWebArchive(files, options);
        auto* stream = new ZorvaWebStream("", 0, 0);
        stream->Retain();
        stream->SetRegisterFiles(true);
        std::thread feeder(
            [&]
            {
                for (size_t at = 0; at < archive.size(); at += 5000)
                    stream->Feed(archive.data() + at, uint32_t(std::min<size_t>(5000, archive.size() - at)),
                                 at + 5000 >= archive.size());
            });
        feeder.join();
        stream->WaitAndUpdate();
        ASSERT_EQ(stream->GetError(), "");
        EXPECT_EQ(stream->GetLevelsDone(), 2);
        EXPECT_TRUE(Manager().IsExternalPath("CAB-streamed0"))
            << (m_Reports.Messages().empty() ? "" : m_Reports.Messages()[0]);
        Object* first = Manager().LoadObject(IDOf("CAB-streamed0", 2));
        Object* second = Manager().LoadObject(IDOf("CAB-streamed1", 3));
        ASSERT_NE(first, nullptr) << compressed;
        ASSERT_NE(second, nullptr) << compressed;
        EXPECT_EQ(FieldsOf(first)->m_Value, 22);
        EXPECT_EQ(FieldsOf(second)->m_Value, 33);
        DestroyLiveObjects();
        Manager().UnloadFile("CAB-streamed0");
        Manager().UnloadFile("CAB-streamed1");
        stream->Release();
    }
}
