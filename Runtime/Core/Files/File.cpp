/*
 * Wraps a stdio stream so that callers can read and write in sequence or at given offsets. File
 * tracks the stream position and the direction of the last transfer: the offset versions seek only
 * when the position differs, and PrepareTransfer handles switches between reading and writing. The
 * free functions each open a file, do one job and close it, except OpenFileStream, which hands the
 * stream over.
 */
#include "Runtime/Core/Files/File.h"

#include "Runtime/Core/Files/PathNames.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Threads/ThreadUtility.h"

#include <cstring>

namespace
{
// Report lines of this unit, fixed so console output is the same on every build.
constexpr int kOpenFailedLine = 294;
constexpr int kCloseFailedLine = 313;
constexpr int kReadNotOpenLine = 349;
constexpr int kPositionedReadNotOpenLine = 391;
constexpr int kWriteNotOpenLine = 423;
constexpr int kPositionedWriteNotOpenLine = 465;

constexpr int kOpenRetryCount = 4;      // attempts after the first with kFileOpenRetry
constexpr double kOpenRetryDelay = 0.2; // seconds between attempts

// Write mode creates or empties the file, while read-write mode needs an existing one. An unknown
// value gives null, which callers treat as a failed open.
const char* SystemModeForPermission(FilePermission permission)
{
    switch (permission)
    {
    case kReadPermission:
        return "rb";
    case kWritePermission:
        return "wb";
    case kReadWritePermission:
        return "r+b";
    case kAppendPermission:
        return "ab";
    }
    return nullptr;
}

void ReportWithPath(const char* prefix, const core::string& path, int line)
{
    core::string message(prefix);
    message += path;
    ReportMessage(message.c_str(), 0, "", line, kModeError);
}
} // namespace

File::~File()
{
    Close();
}

// Any file already open is closed first. With the retry option a failing open is tried five times
// in all, with four waits of 0.2 seconds, so it can block for about 0.8 seconds.
bool File::Open(const core::string& path, FilePermission permission, int options)
{
    Close();
    m_Path = path;

    const char* mode = SystemModeForPermission(permission);
    const core::string absolutePath = MakeAbsolutePath(path);
    for (int attempt = 0; mode != nullptr; ++attempt)
    {
        m_Handle = std::fopen(absolutePath.c_str(), mode);
        if (m_Handle != nullptr)
        {
            m_Position = 0;
            m_LastTransfer = LastTransfer::kNone;
            // Appending starts at the end, so the tracked position must start there too.
            if (permission == kAppendPermission && std::fseek(m_Handle, 0, SEEK_END) == 0)
                m_Position = static_cast<int>(std::ftell(m_Handle));
            return true;
        }
        if (!(options & kFileOpenRetry) || attempt >= kOpenRetryCount)
            break;
        ThreadSleep(kOpenRetryDelay);
    }

    if (!(options & kFileOpenSilent))
        ReportWithPath("Failed to open file at path: ", path, kOpenFailedLine);
    return false;
}

// A failed fclose is only reported: the stream is unusable afterwards either way, so the handle is
// dropped. The path is cleared last because the report needs it.
bool File::Close()
{
    if (m_Handle != nullptr)
    {
        if (std::fclose(m_Handle) != 0)
            ReportWithPath("Closing file ", m_Path, kCloseFailedLine);
        m_Handle = nullptr;
    }
    m_Path.clear();
    return true;
}

// C update streams need a seek between a read and a write; seeking by zero satisfies that without
// moving. After an open or a real seek the direction is kNone and no extra seek is made.
void File::PrepareTransfer(LastTransfer next)
{
    if (m_LastTransfer != LastTransfer::kNone && m_LastTransfer != next)
        std::fseek(m_Handle, 0, SEEK_CUR);
    m_LastTransfer = next;
}

int File::Read(void* buffer, int length)
{
    if (m_Handle == nullptr)
    {
        ReportMessage("Reading failed because the file was not opened", 0, "", kReadNotOpenLine, kModeError);
        return 0;
    }
    if (length <= 0)
        return 0;
    PrepareTransfer(LastTransfer::kRead);
    const size_t count = std::fread(buffer, 1, static_cast<size_t>(length), m_Handle);
    // A short count at end of file is normal and returned as is; a stream error turns the result
    // into 0.
    if (std::ferror(m_Handle))
    {
        std::clearerr(m_Handle);
        return 0;
    }
    m_Position += static_cast<int>(count);
    return static_cast<int>(count);
}

// With the position at 100, reading 50 bytes at 100 skips the seek and leaves 150; reading at 100
// again seeks back.
int File::Read(int offset, void* buffer, int length)
{
    if (m_Handle == nullptr)
    {
        ReportMessage("Reading failed because the file was not opened", 0, "", kPositionedReadNotOpenLine, kModeError);
        return 0;
    }
    if (offset != m_Position)
    {
        if (offset < 0 || std::fseek(m_Handle, offset, SEEK_SET) != 0)
        {
            // -1 marks the position as unknown, so the next transfer at a valid offset seeks.
            m_Position = -1;
            return 0;
        }
        m_Position = offset;
        m_LastTransfer = LastTransfer::kNone; // the seek allows either direction
    }
    if (length <= 0)
        return 0;
    PrepareTransfer(LastTransfer::kRead);
    const size_t count = std::fread(buffer, 1, static_cast<size_t>(length), m_Handle);
    if (std::ferror(m_Handle))
    {
        std::clearerr(m_Handle);
        m_Position = -1;
        return 0;
    }
    m_Position += static_cast<int>(count);
    return static_cast<int>(count);
}

bool File::Write(const void* data, int length)
{
    if (m_Handle == nullptr)
    {
        ReportMessage("Writing failed because the file was not opened", 0, "", kWriteNotOpenLine, kModeError);
        return false;
    }
    if (length < 0)
        return false;
    PrepareTransfer(LastTransfer::kWrite);
    const size_t count = std::fwrite(data, 1, static_cast<size_t>(length), m_Handle);
    // A partial write counts as failure, though some of the bytes may already be in the file.
    if (count != static_cast<size_t>(length))
    {
        std::clearerr(m_Handle);
        return false;
    }
    m_Position += length;
    return true;
}

bool File::Write(int offset, const void* data, int length)
{
    if (m_Handle == nullptr)
    {
        ReportMessage("Writing failed because the file was not opened", 0, "", kPositionedWriteNotOpenLine, kModeError);
        return false;
    }
    if (offset != m_Position)
    {
        if (offset < 0 || std::fseek(m_Handle, offset, SEEK_SET) != 0)
        {
            m_Position = -1;
            return false;
        }
        m_Position = offset;
        m_LastTransfer = LastTransfer::kNone;
    }
    if (length < 0)
        return false;
    PrepareTransfer(LastTransfer::kWrite);
    const size_t count = std::fwrite(data, 1, static_cast<size_t>(length), m_Handle);
    if (count != static_cast<size_t>(length))
    {
        std::clearerr(m_Handle);
        m_Position = -1;
        return false;
    }
    m_Position += length;
    return true;
}

// Measures by seeking to the end and back, which is why the tracked position needs no update; -1
// when the file is not open or cannot be measured.
int64_t File::GetFileLength() const
{
    if (m_Handle == nullptr)
        return -1;
    const long current = std::ftell(m_Handle);
    if (current < 0 || std::fseek(m_Handle, 0, SEEK_END) != 0)
        return -1;
    const long end = std::ftell(m_Handle);
    std::fseek(m_Handle, current, SEEK_SET);
    return end;
}

bool ReadFromFile(const core::string& path, void* buffer, int length)
{
    File file;
    if (!file.Open(path, kReadPermission))
        return false;
    // A file shorter than length is refused before the buffer is touched, as is one whose length
    // comes back as -1. A longer file yields its first length bytes.
    if (length < 0 || file.GetFileLength() < length)
        return false;
    return file.Read(buffer, length) == length;
}

bool ReadFileToString(core::string& text, const core::string& path)
{
    File file;
    if (!file.Open(path, kReadPermission))
        return false;
    const int64_t size = file.GetFileLength();
    // Read takes an int length, so larger files are refused and text keeps its old content; a
    // short read further down clears it instead.
    if (size < 0 || size > INT32_MAX)
        return false;
    text.resize(static_cast<size_t>(size));
    if (size == 0)
        return true;
    if (file.Read(text.data(), static_cast<int>(size)) != static_cast<int>(size))
    {
        text.clear();
        return false;
    }
    return true;
}

bool WriteBytesToFile(const void* data, int length, const core::string& path)
{
    File file;
    if (!file.Open(path, kWritePermission))
        return false;
    const bool written = file.Write(data, length);
    file.Close();
    return written;
}

// Missing and empty files both give 0, without an error report, because the stream is opened
// outside File.
int64_t GetFileLength(const core::string& path)
{
    FILE* stream = OpenFileStream(path, kReadPermission);
    if (stream == nullptr)
        return 0;
    int64_t length = 0;
    if (std::fseek(stream, 0, SEEK_END) == 0)
    {
        const long end = std::ftell(stream);
        length = end > 0 ? end : 0;
    }
    std::fclose(stream);
    return length;
}

// The caller owns the stream and must fclose it; null means failure, with no report or retry.
FILE* OpenFileStream(const core::string& path, FilePermission permission)
{
    const char* mode = SystemModeForPermission(permission);
    if (mode == nullptr)
        return nullptr;
    return std::fopen(MakeAbsolutePath(path).c_str(), mode);
}
