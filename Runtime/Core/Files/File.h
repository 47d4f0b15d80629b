#pragma once
// The engine's file object over a C stdio stream, with an explicit position, and the whole-file operations
// built on it. Relative paths are resolved against the current directory (PathNames.h).

#include "Runtime/Core/Containers/CoreString.h"

#include <cstdint>
#include <cstdio>

// How a file is opened, with the system mode each one uses.
enum FilePermission : int
{
    kReadPermission = 0,      // "rb"
    kWritePermission = 1,     // "wb"
    kReadWritePermission = 2, // "r+b"
    kAppendPermission = 3,    // "ab"
};

// Option bits of File::Open.
enum FileOpenOptions : int
{
    kFileOpenNormal = 0,
    kFileOpenSilent = 1, // no message when opening fails
    kFileOpenRetry = 2,  // when opening fails, try again after 0.2 seconds, up to 4 more times
};

// Used by one thread at a time. Destroying a File closes its stream, so a File that goes out of scope on an
// early return never leaks a stream.
class File
{
  public:
    File() = default;
    ~File();
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    // Closes any open stream first. Opens MakeAbsolutePath (path) in the permission's mode; the position is 0
    // after opening, or the end of the file in append mode. Fails with "Failed to open file at path: <path>"
    // unless kFileOpenSilent is set.
    bool Open(const core::string& path, FilePermission permission, int options = kFileOpenNormal);
    // Closes the stream if open ("Closing file <path>" when the system close fails); always true.
    bool Close();

    // Reads up to length bytes at the stream's position: the number read (fewer at the end of the file), 0 on
    // a stream error or when the file is not open.
    int Read(void* buffer, int length);
    // The same at an offset: seeks first when the offset is not the current position. A failed seek or a
    // stream error leaves the position at -1 and gives 0.
    int Read(int offset, void* buffer, int length);
    // True when all length bytes were written.
    bool Write(const void* data, int length);
    // The same at an offset; a failed seek or a short write leaves the position at -1.
    bool Write(int offset, const void* data, int length);

    // The offset the next plain read or write uses; -1 after a failed seek or positioned transfer.
    int GetPosition() const { return m_Position; }
    const core::string& GetPath() const { return m_Path; }
    bool IsOpen() const { return m_Handle != nullptr; }
    FILE* GetHandle() const { return m_Handle; }
    // The size of the open file in bytes; -1 when it is not open or the size cannot be taken.
    int64_t GetFileLength() const;

  private:
    enum class LastTransfer
    {
        kNone,
        kRead,
        kWrite,
    };
    // C streams need a seek between a read and a write; a transfer in the other direction than the last one
    // gets a seek to the current position first.
    void PrepareTransfer(LastTransfer next);

    int m_Position = 0;
    core::string m_Path;
    FILE* m_Handle = nullptr;
    LastTransfer m_LastTransfer = LastTransfer::kNone;
};

// True when the file holds at least length bytes and they were read into the buffer.
bool ReadFromFile(const core::string& path, void* buffer, int length);
// True when the whole file was read into the text; the text is empty after a failed read.
bool ReadFileToString(core::string& text, const core::string& path);
// Writes the bytes to a new file at the path (replacing what was there): the write's result.
bool WriteBytesToFile(const void* data, int length, const core::string& path);
// The file's size in bytes, 0 when it cannot be opened.
int64_t GetFileLength(const core::string& path);
// The system stream for the path (made absolute) in the permission's mode, or null. The caller closes it.
FILE* OpenFileStream(const core::string& path, FilePermission permission);
