#include "Runtime/Core/Files/FileSystem.h"
#include "Runtime/Core/Threads/ThreadUtility.h"
#include "Runtime/Core/Utilities/Word.h"
#include "Runtime/Serialize/Bundles/BundleCacheManager.h"
#include "Runtime/Serialize/Bundles/ZorvaWebStream.h"
#include "Tests/Serialize/Bundles/WebArchiveBuilder.h"
#include "Tests/Support/ConsoleCapture.h"
#include "Tests/Support/RuntimeTestEnvironment.h"
#include "Tests/Support/TestBundleFolders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

namespace
{
std::vector<uint8_t> StreamPattern(size_t size, uint32_t seed)
{
    std::vector<uint8_t> bytes(size);
    std::mt19937 random(seed);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = uint8_t((i * 13 % 241) ^ (random() & 7));
    return bytes;
}

std::vector<WebArchiveSourceFile> StreamFiles()
{
    return {{"CAB-level0", StreamPattern(180000, 11)},
            {"CAB-shared", StreamPattern(40, 12)},
            {"CAB-level1", StreamPattern(300000, 13)}};
}

uint32_t StreamCrc(const std::vector<WebArchiveSourceFile>& files)
{
    uint32_t crc = Crc32Begin();
    for (const WebArchiveSourceFile& file : files)
        crc = Crc32Update(crc, file.bytes.data(), file.bytes.size());
    return Crc32End(crc);
}

WebArchiveBuildOptions TwoLevels(bool compressed, const std::vector<WebArchiveSourceFile>& files)
{
    WebArchiveBuildOptions options;
    options.compressed = compressed;
    options.levelsBeforeReady = 1;
    options.levelEnds = {WebArchiveFileEnd(files, "CAB-shared"), WebArchiveFileEnd(files, "CAB-level1")};
    return options;
}

// Feeds the archive from its own thread in random stretches, the last one marked.
std::thread StartFeeder(ZorvaWebStream& stream, const std::vector<uint8_t>& archive, uint32_t seed,
                        bool markLast = true)
{
    return std::thread(
        [&stream, &archive, seed, markLast]
        {
            std::mt19937 random(seed);
            size_t at = 0;
            while (at < archive.size())
            {
                const size_t count = std::min<size_t>(archive.size() - at, 1 + random() % 70000);
                stream.Feed(archive.data() + at, uint32_t(count), markLast && at + count == archive.size());
                at += count;
            }
        });
}

struct LevelRecord
{
    int levelsDone = 0;
    bool ready = false;
};

// Runs the level step once per "frame" until the stream is done and its worker finished.
std::vector<LevelRecord> RunFrames(ZorvaWebStream& stream)
{
    std::vector<LevelRecord> frames;
    for (int frame = 0; frame < 2000; ++frame)
    {
        UpdateAllWebStreams();
        frames.push_back({stream.GetLevelsDone(), stream.IsReady()});
        if ((stream.IsDone() && (stream.IsFinished() || stream.HasFailed())) && stream.GetLevelsDone() == 2)
            break;
        if (stream.HasFailed())
            break;
        ThreadSleep(0.005);
    }
    stream.WaitAndUpdate();
    return frames;
}

std::vector<uint8_t> EntryBytes(const WebArchiveFileEntry& entry)
{
    std::vector<uint8_t> bytes(entry.end - entry.start);
    WebArchiveBlockTable::Read(entry.blocks, entry.start, bytes.data(), uint32_t(bytes.size()));
    return bytes;
}

std::vector<uint8_t> FileBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

std::string MakeTestFolder(const char* name)
{
    const std::string folder =
        (std::filesystem::temp_directory_path() / (std::string("zorva-web-") + name + "-" + std::to_string(::getpid())))
            .string();
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}
} // namespace

TEST(ZorvaWebStream, StreamsArchivesIntoMemoryLevelByLevel)
{
    const std::vector<WebArchiveSourceFile> files = StreamFiles();
    for (bool compressed : {false, true})
    {
        const std::vector<uint8_t> archive = BuildWebArchive(files, TwoLevels(compressed, files));
        auto* stream = new ZorvaWebStream("", 0, StreamCrc(files));
        stream->Retain();
        std::thread feeder = StartFeeder(*stream, archive, compressed ? 7 : 8);
        const std::vector<LevelRecord> frames = RunFrames(*stream);
        feeder.join();

        EXPECT_EQ(stream->GetError(), "") << compressed;
        EXPECT_TRUE(stream->IsDone());
        EXPECT_EQ(stream->GetLevelsDone(), 2);
        int previous = 0;
        for (const LevelRecord& frame : frames)
        {
            EXPECT_GE(frame.levelsDone, previous);
            EXPECT_EQ(frame.ready, frame.levelsDone >= 1);
            previous = frame.levelsDone;
        }
        FileStream* reader = stream->GetReader();
        ASSERT_NE(reader, nullptr);
        EXPECT_EQ(reader->GetKind(), compressed ? kCompressedMemoryStream : kUncompressedMemoryStream);
        {
            Mutex::AutoLock lock(reader->GetEntryMutex());
            ASSERT_EQ(reader->GetEntries().size(), files.size());
            for (size_t i = 0; i < files.size(); ++i)
                EXPECT_TRUE(EntryBytes(reader->GetEntries()[i]) == files[i].bytes) << files[i].name;
        }
        stream->Release();
        EXPECT_LE(GetWebStreamPooledBufferCount(), kWebStreamPoolKeeps);
    }
}

TEST(ZorvaWebStream, EndsDamagedArchivesWithTheirTexts)
{
    const std::vector<WebArchiveSourceFile> files = StreamFiles();
    struct Case
    {
        const char* what;
        bool compressed;
        std::vector<uint8_t> archive;
        uint32_t crc;
        std::string error;
    };
    std::vector<Case> cases;
    for (bool compressed : {false, true})
    {
        const std::vector<uint8_t> good = BuildWebArchive(files, TwoLevels(compressed, files));
        std::vector<uint8_t> truncated(good.begin(), good.end() - 1000);
        cases.push_back({"truncated", compressed, truncated, 0, "Bad file length."});
        cases.push_back({"crc", compressed, good, 0x1234,
                         FormatString("CRC Mismatch. Provided 1234, calculated %x from downloaded data. Will not "
                                      "load AssetBundle",
                                      StreamCrc(files))
                             .c_str()});
        std::vector<WebArchiveSourceFile> escaping = files;
        escaping[1].name = "..";
        cases.push_back({"escaping name", compressed, BuildWebArchive(escaping, TwoLevels(compressed, escaping)), 0,
                         kWebArchiveBadEntryName});
    }
    std::vector<uint8_t> garbage(300000, 'x');
    cases.push_back({"no archive", false, garbage, 0, kWebArchiveCantParseHeader});
    for (const Case& c : cases)
    {
        auto* stream = new ZorvaWebStream("", 0, c.crc);
        stream->Retain();
        std::thread feeder = StartFeeder(*stream, c.archive, 3);
        feeder.join();
        RunFrames(*stream);
        EXPECT_TRUE(stream->IsDone()) << c.what;
        EXPECT_TRUE(stream->HasFailed()) << c.what;
        EXPECT_EQ(stream->GetError(), c.error.c_str()) << c.what << " " << c.compressed;
        stream->Release();
    }
}

TEST(ZorvaWebStream, BoundsItsChunkBuffers)
{
    // A failed stream: the feeder gives up waiting for buffers instead of blocking.
    std::vector<uint8_t> garbage(4 << 20, 'x');
    auto* stream = new ZorvaWebStream("", 0, 0);
    stream->Retain();
    int most = 0;
    std::thread feeder(
        [&]
        {
            for (size_t at = 0; at < garbage.size(); at += 16384)
            {
                stream->Feed(garbage.data() + at, 16384, false);
                most = std::max(most, stream->GetBuffersInUse());
            }
        });
    feeder.join();
    EXPECT_TRUE(stream->HasFailed());
    EXPECT_LE(most, kWebStreamMaxBuffersInUse);
    stream->Release();
    EXPECT_LE(GetWebStreamPooledBufferCount(), kWebStreamPoolKeeps);
}

TEST(ZorvaWebStream, BecomesReadyWithNoLeadingLevelsOnlyAtALevelUpdate)
{
    const std::vector<WebArchiveSourceFile> files = StreamFiles();
    WebArchiveBuildOptions options = TwoLevels(false, files);
    options.levelsBeforeReady = 0;
    const std::vector<uint8_t> archive = BuildWebArchive(files, options);
    auto* stream = new ZorvaWebStream("", 0, 0);
    stream->Retain();
    stream->Feed(archive.data(), uint32_t(archive.size()), true);
    for (int i = 0; i < 400 && !stream->IsFinished(); ++i)
        ThreadSleep(0.005);
    EXPECT_FALSE(stream->IsReady());
    EXPECT_FALSE(stream->IsDone());
    UpdateAllWebStreams();
    EXPECT_TRUE(stream->IsReady());
    EXPECT_EQ(stream->GetLevelsDone(), 2);
    stream->Release();
}

TEST(ZorvaWebStream, CachesArchivesOnDisk)
{
    const std::string folder = MakeTestFolder("cache");
    TestBundleFolders folders;
    folders.bundle = folder;
    SetApplicationFolderProvider(&folders);
    const std::vector<WebArchiveSourceFile> files = StreamFiles();
    const core::string address = "http://player:secret@example.org/bundles/level.unity3d?x=1";
    const std::string target = folder + "/Library/ZorvaCache/Shared/" + GetBundleCacheFolderName(address, 2).c_str();
    for (bool compressed : {false, true})
    {
        std::vector<std::string> console;
        CaptureConsoleLines(&console);
        const std::vector<uint8_t> archive = BuildWebArchive(files, TwoLevels(compressed, files));
        auto* stream = new ZorvaWebStream(address, 2, 0);
        stream->Retain();
        std::thread feeder = StartFeeder(*stream, archive, 5);
        RunFrames(*stream);
        feeder.join();
        CaptureConsoleLines(nullptr);
        EXPECT_EQ(stream->GetError(), "") << compressed;
        EXPECT_EQ(stream->GetLevelsDone(), 2);
        EXPECT_EQ(stream->GetReader()->GetKind(),
                  compressed ? kCompressedDiskCacheStream : kUncompressedDiskCacheStream);
        stream->Release();

        for (const WebArchiveSourceFile& file : files)
            EXPECT_TRUE(FileBytes(target + "/" + file.name) == file.bytes) << file.name;
        EXPECT_FALSE(std::filesystem::exists(target + "/__lock"));
        int64_t time = 0;
        std::vector<core::string> names;
        ASSERT_TRUE(ReadBundleInfo(target.c_str(), time, &names));
        EXPECT_GT(time, 0);
        ASSERT_EQ(names.size(), 3u);
        EXPECT_EQ(names[2], "CAB-level1");
        const std::string line = "http://example.org/bundles/level.unity3d?x=1 cached to " + target + "\n";
        EXPECT_NE(std::find(console.begin(), console.end(), line), console.end());
        for (const std::string& text : console)
            EXPECT_EQ(text.find("secret"), std::string::npos);
        EXPECT_TRUE(std::filesystem::is_empty(folder + "/Library/ZorvaCache/Temp"));
    }
    SetApplicationFolderProvider(nullptr);
    std::filesystem::remove_all(folder);
}

TEST(ZorvaWebStream, GoesOnInMemoryWithoutRoomOrCacheFolder)
{
    const std::string folder = MakeTestFolder("noroom");
    TestBundleFolders folders;
    folders.bundle = folder;
    const std::vector<WebArchiveSourceFile> files = StreamFiles();
    struct NoLibrary : TestBundleFolders
    {
        std::string GetLibraryFolder() const override { return std::string(); }
    } noLibrary;
    noLibrary.bundle = folder;
    for (bool withLibrary : {true, false})
    {
        SetApplicationFolderProvider(withLibrary ? static_cast<ApplicationFolderProvider*>(&folders) : &noLibrary);
        GetCurrentBundleCache().SetMaximumBytes(withLibrary ? 100 : 0x7FFFFFFFFFFFFFFFull);
        for (bool compressed : {false, true})
        {
            const std::vector<uint8_t> archive = BuildWebArchive(files, TwoLevels(compressed, files));
            auto* stream = new ZorvaWebStream("http://example.org/full.unity3d", 0, StreamCrc(files));
            stream->Retain();
            std::thread feeder = StartFeeder(*stream, archive, 9);
            RunFrames(*stream);
            feeder.join();
            EXPECT_EQ(stream->GetError(), "") << withLibrary << compressed;
            EXPECT_EQ(stream->GetReader()->GetKind(), compressed ? kCompressedMemoryStream : kUncompressedMemoryStream);
            stream->Release();
        }
        EXPECT_FALSE(std::filesystem::exists(folder + "/Library/ZorvaCache/Shared"));
        if (withLibrary)
        {
            EXPECT_TRUE(std::filesystem::is_empty(folder + "/Library/ZorvaCache/Temp"));
        }
    }
    EXPECT_FALSE(std::filesystem::exists("ZorvaCache"));
    GetCurrentBundleCache().SetMaximumBytes(0x7FFFFFFFFFFFFFFFull);
    SetApplicationFolderProvider(nullptr);
    std::filesystem::remove_all(folder);
}

TEST(BundleCacheFolders, NamesFoldersBySha1OfTheLastComponent)
{
    // FIPS 180 vectors through the folder name of an address whose last component is the message.
    EXPECT_EQ(GetBundleCacheFolderName("http://h/abc", 0), "a9993e364706816aba3e25717850c26c9cd0d89d");
    EXPECT_EQ(GetBundleCacheFolderName("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", 0),
              "84983e441c3bd26ebaae4aa1f95129e5e54670f1");
    EXPECT_EQ(GetBundleCacheFolderName("http://h/a/b.unity3d?v=3", 1), GetBundleCacheFolderName("b.unity3d", 1));
    EXPECT_NE(GetBundleCacheFolderName("http://h/b.unity3d", 0), GetBundleCacheFolderName("http://h/b.unity3d", 1));
    EXPECT_EQ(AddressWithoutUserInfo("https://u:p@host/x@y"), "https://host/x@y");
    EXPECT_EQ(AddressWithoutUserInfo("https://host/x@y"), "https://host/x@y");
}
