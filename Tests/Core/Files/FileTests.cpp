// The File object and the whole-file operations, in a temporary folder.

#include "Runtime/Core/Files/File.h"
#include "Tests/Core/Files/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <string>

namespace
{
using FileTest = TemporaryFolderTest;

// Works in a fresh temporary folder that is also the engine's current directory, so File receives
// short relative names while fixtures are written and read back through plain stdio. Console
// output is collected by a hook and compared whole, which pins the wording of each message and
// also proves silence where nothing may be printed. Two cases count the entries of /proc/self/fd
// to learn whether a stream was closed. That count includes the dot entries and the descriptor
// opendir itself holds, so only the difference between two calls means anything.
int CountOpenDescriptors()
{
    int count = 0;
    if (DIR* dir = opendir("/proc/self/fd"))
    {
        while (readdir(dir) != nullptr)
            ++count;
        closedir(dir);
    }
    return count;
}

TEST_F(FileTest, PermissionsOpenWithTheirSystemModes)
{
    WriteFixture("data.bin", "0123456789");
    File file;

    ASSERT_TRUE(file.Open("data.bin", kReadPermission));
    EXPECT_EQ(0, file.GetPosition());
    EXPECT_EQ("data.bin", file.GetPath());
    EXPECT_FALSE(file.Write("x", 1)); // "rb" cannot write

    ASSERT_TRUE(file.Open("data.bin", kReadWritePermission));
    // Offset 2 replaces bytes 2 and 3 and the other eight survive, so this mode keeps the existing
    // content, unlike the write mode below.
    EXPECT_TRUE(file.Write(2, "AB", 2));
    file.Close();
    EXPECT_EQ("01AB456789", ReadFixture("data.bin"));

    ASSERT_TRUE(file.Open("data.bin", kWritePermission));
    EXPECT_EQ(0, file.GetPosition());
    file.Close();
    EXPECT_EQ("", ReadFixture("data.bin")); // "wb" truncates
    // The refused write above printed nothing either: on an open file the return value is the only
    // sign of it.
    EXPECT_EQ("", Console());
}

TEST_F(FileTest, AppendModeStartsAtTheEndOfTheFile)
{
    WriteFixture("log.txt", std::string(100, 'x'));
    File file;
    ASSERT_TRUE(file.Open("log.txt", kAppendPermission));
    // C leaves the initial position of an append stream to the implementation, so 100 before the
    // first write is a promise of Open and not of fopen.
    EXPECT_EQ(100, file.GetPosition());
    EXPECT_TRUE(file.Write("yz", 2));
    EXPECT_EQ(102, file.GetPosition());
    file.Close();
    EXPECT_EQ(std::string(100, 'x') + "yz", ReadFixture("log.txt"));
}

TEST_F(FileTest, FailedOpenReportsTheGivenPathUnlessSilent)
{
    File file;
    EXPECT_FALSE(file.Open("missing.txt", kReadPermission));
    EXPECT_FALSE(file.IsOpen());
    // The message quotes the name as passed. The resolved path would contain the random folder
    // name and differ on every run.
    EXPECT_EQ("Failed to open file at path: missing.txt\n \n(Filename:  Line: 294)\n\n", Console());

    ClearConsole();
    EXPECT_FALSE(file.Open("missing.txt", kReadPermission, kFileOpenSilent));
    EXPECT_EQ("", Console());
}

TEST_F(FileTest, RetriedOpenThatKeepsFailingReportsOnce)
{
    File file;
    // Opening for writing creates a missing file but not a missing folder, so a retry cannot
    // succeed. The exact comparison below then leaves room for one message only.
    EXPECT_FALSE(file.Open("missing/none.txt", kWritePermission, kFileOpenRetry));
    EXPECT_EQ("Failed to open file at path: missing/none.txt\n \n(Filename:  Line: 294)\n\n", Console());
}

TEST_F(FileTest, PlainReadsAdvanceAndStopShortAtTheEnd)
{
    WriteFixture("data.bin", "abcdefgh");
    File file;
    ASSERT_TRUE(file.Open("data.bin", kReadPermission));
    char buffer[16] = {};
    EXPECT_EQ(3, file.Read(buffer, 3));
    EXPECT_EQ("abc", std::string(buffer, 3));
    EXPECT_EQ(3, file.GetPosition());
    // Only 8 - 3 = 5 of the 10 requested bytes remain; the position moves by the bytes delivered,
    // not by those requested.
    EXPECT_EQ(5, file.Read(buffer, 10));
    EXPECT_EQ("defgh", std::string(buffer, 5));
    EXPECT_EQ(8, file.GetPosition());
    // A closed file and a failed seek also return 0, so the count alone does not tell the end of
    // the file from an error.
    EXPECT_EQ(0, file.Read(buffer, 10));
    EXPECT_EQ(8, file.GetPosition());
}

TEST_F(FileTest, PositionedReadsSeekOnlyWhenTheOffsetDiffers)
{
    WriteFixture("data.bin", "abcdefgh");
    File file;
    ASSERT_TRUE(file.Open("data.bin", kReadPermission));
    char buffer[8] = {};
    EXPECT_EQ(2, file.Read(4, buffer, 2));
    EXPECT_EQ("ef", std::string(buffer, 2));
    EXPECT_EQ(6, file.GetPosition());
    // Offset 6 is where the previous read ended (4 + 2), so no seek is needed here; the read at 0
    // after it goes backwards and does need one.
    EXPECT_EQ(2, file.Read(6, buffer, 2));
    EXPECT_EQ("gh", std::string(buffer, 2));
    EXPECT_EQ(2, file.Read(0, buffer, 2));
    EXPECT_EQ("ab", std::string(buffer, 2));

    // A seek that fails leaves the position unknown.
    EXPECT_EQ(0, file.Read(-5, buffer, 2));
    EXPECT_EQ(-1, file.GetPosition());
    // The unknown position, -1, matches no valid offset, so this read has to seek, and it ends at
    // a known position again: 1 + 2 = 3.
    EXPECT_EQ(2, file.Read(1, buffer, 2));
    EXPECT_EQ("bc", std::string(buffer, 2));
    EXPECT_EQ(3, file.GetPosition());
}

TEST_F(FileTest, ReadsAndWritesOnAClosedFileReportWhichCallFailed)
{
    struct Case
    {
        const char* expected;
        // Returns true when the call failed as expected: 0 bytes for a read, false for a write.
        // Lambdas without captures convert to this pointer type.
        bool (*call)(File&);
    };
    // Plain and positioned calls share their wording, so only the location at the end of the
    // message shows which of them reported.
    const Case cases[] = {
        {"Reading failed because the file was not opened\n \n(Filename:  Line: 349)\n\n",
         [](File& f)
         {
             char b[2];
             return f.Read(b, 2) == 0;
         }},
        {"Reading failed because the file was not opened\n \n(Filename:  Line: 391)\n\n",
         [](File& f)
         {
             char b[2];
             return f.Read(0, b, 2) == 0;
         }},
        {"Writing failed because the file was not opened\n \n(Filename:  Line: 423)\n\n",
         [](File& f) { return !f.Write("ab", 2); }},
        {"Writing failed because the file was not opened\n \n(Filename:  Line: 465)\n\n",
         [](File& f) { return !f.Write(0, "ab", 2); }},
    };
    for (const Case& c : cases)
    {
        // The collected text accumulates, so without this the second case would be compared with
        // two messages.
        ClearConsole();
        File file;
        EXPECT_TRUE(c.call(file));
        EXPECT_EQ(c.expected, Console());
    }
}

// C requires a positioning call between a read and a following write on one update stream, and a
// flush or positioning call in the other direction. The caller makes neither here, so File has to
// take care of it.
TEST_F(FileTest, ReadsAndWritesCanAlternateOnOneStream)
{
    WriteFixture("data.bin", "0123456789");
    File file;
    ASSERT_TRUE(file.Open("data.bin", kReadWritePermission));
    char buffer[4] = {};
    EXPECT_EQ(2, file.Read(buffer, 2));
    EXPECT_TRUE(file.Write("AB", 2)); // at 2, right after the read
    EXPECT_EQ(4, file.GetPosition());
    EXPECT_EQ(2, file.Read(buffer, 2)); // at 4, right after the write
    EXPECT_EQ("45", std::string(buffer, 2));
    file.Close();
    EXPECT_EQ("01AB456789", ReadFixture("data.bin"));
}

TEST_F(FileTest, ShortWritesFailAndPositionedOnesLoseThePosition)
{
    File file;
    // On Linux this device opens normally and then fails writes as if the disk were full. Its path
    // is absolute, so the temporary folder plays no part.
    ASSERT_TRUE(file.Open("/dev/full", kWritePermission));
    const std::string big(1 << 16, 'x'); // larger than the stream's buffer, so the device refuses it now
    EXPECT_FALSE(file.Write(big.data(), static_cast<int>(big.size())));
    EXPECT_FALSE(file.Write(10, big.data(), static_cast<int>(big.size())));
    EXPECT_EQ(-1, file.GetPosition());
}

TEST_F(FileTest, FailingCloseIsReportedAndStillClears)
{
    File file;
    ASSERT_TRUE(file.Open("/dev/full", kWritePermission));
    EXPECT_TRUE(file.Write("x", 1)); // buffered; the device refuses it when the stream is flushed
    // Close returns true although the flush failed, so the console message is the only sign that
    // the buffered byte was lost.
    EXPECT_TRUE(file.Close());
    EXPECT_EQ("Closing file /dev/full\n \n(Filename:  Line: 313)\n\n", Console());
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ("", file.GetPath());
    EXPECT_TRUE(file.Close()); // closing a closed file is fine
}

TEST_F(FileTest, DestroyingAnOpenFileClosesItsStream)
{
    const int before = CountOpenDescriptors();
    {
        // The inner scope ends the File's lifetime before the second count. Close is not called,
        // so both the descriptor and the eight buffered bytes depend on the destructor.
        File file;
        ASSERT_TRUE(file.Open("kept.txt", kWritePermission));
        EXPECT_TRUE(file.Write("buffered", 8));
        EXPECT_EQ(before + 1, CountOpenDescriptors());
    }
    EXPECT_EQ(before, CountOpenDescriptors());
    EXPECT_EQ("buffered", ReadFixture("kept.txt")); // flushed by the close
}

TEST_F(FileTest, ReopeningClosesThePreviousStream)
{
    WriteFixture("a.txt", "a");
    WriteFixture("b.txt", "b");
    const int before = CountOpenDescriptors();
    File file;
    ASSERT_TRUE(file.Open("a.txt", kReadPermission));
    ASSERT_TRUE(file.Open("b.txt", kReadPermission));
    // One more than before, not two: the stream of a.txt must be gone once b.txt is open.
    EXPECT_EQ(before + 1, CountOpenDescriptors());
    EXPECT_EQ("b.txt", file.GetPath());
}

TEST_F(FileTest, WholeFileOperations)
{
    // The explicit length keeps the zero byte and what follows it; built from the literal alone,
    // the string would end after "bin".
    const std::string bytes("bin\0ary\n", 8);
    EXPECT_TRUE(WriteBytesToFile(bytes.data(), static_cast<int>(bytes.size()), "whole.bin"));
    EXPECT_EQ(bytes, ReadFixture("whole.bin"));
    EXPECT_EQ(8, GetFileLength("whole.bin"));
    // A missing file has length 0, just like an empty one, and prints nothing.
    EXPECT_EQ(0, GetFileLength("missing.bin"));

    // Starts non-empty to show that reading replaces the text and does not append to it.
    core::string text = "old";
    EXPECT_TRUE(ReadFileToString(text, "whole.bin"));
    EXPECT_EQ(bytes, core::ToStdString(text));

    char buffer[9] = {};
    EXPECT_TRUE(ReadFromFile("whole.bin", buffer, 8));
    EXPECT_EQ(bytes, std::string(buffer, 8));
    // A request may be smaller than the file but not larger: 3 of 8 bytes succeeds, 9 of 8 fails
    // without a message.
    EXPECT_TRUE(ReadFromFile("whole.bin", buffer, 3));
    EXPECT_FALSE(ReadFromFile("whole.bin", buffer, 9));
    EXPECT_EQ("", Console());

    WriteFixture("empty.txt", "");
    // An empty file is a success, and the eight bytes from the earlier read must be cleared.
    EXPECT_TRUE(ReadFileToString(text, "empty.txt"));
    EXPECT_EQ("", text);
}

TEST_F(FileTest, WholeFileOperationsOnMissingFilesReport)
{
    core::string text = "kept";
    EXPECT_FALSE(ReadFileToString(text, "nothing.txt"));
    EXPECT_EQ("Failed to open file at path: nothing.txt\n \n(Filename:  Line: 294)\n\n", Console());
    ClearConsole();
    char buffer[4];
    EXPECT_FALSE(ReadFromFile("nothing.txt", buffer, 4));
    EXPECT_EQ("Failed to open file at path: nothing.txt\n \n(Filename:  Line: 294)\n\n", Console());
    ClearConsole();
    EXPECT_FALSE(WriteBytesToFile("x", 1, "no/such/folder.txt"));
    EXPECT_EQ("Failed to open file at path: no/such/folder.txt\n \n(Filename:  Line: 294)\n\n", Console());
}

TEST_F(FileTest, OpenFileStreamResolvesRelativePaths)
{
    WriteFixture("s.txt", "stream");
    // The caller owns the returned stream and has to close it.
    FILE* stream = OpenFileStream("s.txt", kReadPermission);
    ASSERT_NE(nullptr, stream);
    char buffer[6];
    EXPECT_EQ(6u, std::fread(buffer, 1, 6, stream));
    std::fclose(stream);
    // Failure is a null pointer and no message, whereas File::Open reports unless told to be
    // silent.
    EXPECT_EQ(nullptr, OpenFileStream("none.txt", kReadPermission));
    EXPECT_EQ("", Console());
}
} // namespace
