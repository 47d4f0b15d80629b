/*
 * Reads and replaces whole files through plain POSIX calls and prepares the folders they live in.
 * A write goes through a temporary file beside the target in a fixed order: data, sync, close,
 * rename, folder sync. The target's name is touched only by the rename, so a failure before it
 * leaves the old file as it was. A test probe, held in one atomic pointer shared by the process,
 * is called ahead of the steps.
 */
#include "Platform/Device/DeviceFiles.h"

#include "Platform/Core/ApplicationFolders.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
std::atomic<DeviceWriteProbe> s_Probe{nullptr};

void Probe(DeviceWriteStep step, size_t offset)
{
    if (DeviceWriteProbe probe = s_Probe.load(std::memory_order_acquire))
        probe(step, offset);
}

bool IsFolder(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Reads errno, so it must come right after the call that failed. It answers false so that callers
// can return it or chain it behind "||".
bool Fail(std::string* why, const std::string& what)
{
    if (why != nullptr)
        *why = what + ": " + std::strerror(errno);
    return false;
}

// write may take fewer bytes than asked, so the loop goes on from the offset reached. With a probe
// set, 150 bytes go out at offsets 0, 64 and 128; without one, each write asks for all that is
// left.
bool WriteAll(int descriptor, const uint8_t* data, size_t size)
{
    const bool probed = s_Probe.load(std::memory_order_acquire) != nullptr;
    size_t offset = 0;
    while (offset < size)
    {
        const size_t chunk = probed ? std::min(size - offset, kDeviceWriteProbeChunk) : size - offset;
        Probe(DeviceWriteStep::Data, offset);
        const ssize_t written = write(descriptor, data + offset, chunk);
        if (written < 0)
        {
            // A signal interrupted the call before anything was written, so the same chunk is
            // tried again.
            if (errno == EINTR)
                continue;
            return false;
        }
        offset += static_cast<size_t>(written);
    }
    return true;
}

// Makes a finished rename durable: without it a power cut can bring back the old directory entry, or none.
bool SyncFolderOf(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    // "a/b" gives "a", "/b" gives "/", and a bare "b" gives the current folder.
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    const int descriptor = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    // Some file systems refuse to sync a folder (EINVAL); the rename itself has still happened.
    const bool synced = fsync(descriptor) == 0 || errno == EINVAL;
    close(descriptor);
    return synced;
}
} // namespace

void SetDeviceWriteProbe(DeviceWriteProbe probe)
{
    s_Probe.store(probe, std::memory_order_release);
}

bool ReadDeviceFile(const std::string& path, std::vector<uint8_t>& out)
{
    out.clear();
    const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    struct stat info;
    // The check uses the open descriptor, so it concerns the very file that is read below.
    if (fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode))
    {
        close(descriptor);
        return false;
    }
    uint8_t buffer[16384];
    for (;;)
    {
        const ssize_t count = read(descriptor, buffer, sizeof(buffer));
        if (count < 0)
        {
            if (errno == EINTR)
                continue;
            close(descriptor);
            // A read error part way must not leave the beginning of the file looking like a
            // result.
            out.clear();
            return false;
        }
        if (count == 0)
            break;
        out.insert(out.end(), buffer, buffer + count);
    }
    close(descriptor);
    return true;
}

bool CreateDeviceFolders(const std::string& folder, std::string* why)
{
    if (folder.empty())
    {
        if (why != nullptr)
            *why = "no folder given";
        return false;
    }
    if (IsFolder(folder))
        return true;
    // Makes the parents first, by recursion that ends at an existing folder, at the root or at a
    // name without a slash. A trailing slash does no harm: for "a/b/" the parent step makes "a/b",
    // and the mkdir after it finds the folder there.
    const size_t slash = folder.find_last_of('/');
    if (slash != std::string::npos && slash > 0 && !CreateDeviceFolders(folder.substr(0, slash), why))
        return false;
    // The folder may have been made by someone else since the check above, which counts as
    // success.
    if (mkdir(folder.c_str(), 0700) == 0 || (errno == EEXIST && IsFolder(folder)))
        return true;
    // Something that is no folder holds the name: say so rather than "exists".
    if (errno == EEXIST)
        errno = ENOTDIR;
    return Fail(why, "cannot create the folder " + folder);
}

bool WriteDeviceFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes, std::string* why)
{
    const size_t slash = path.find_last_of('/');
    if (slash != std::string::npos && slash > 0 && !CreateDeviceFolders(path.substr(0, slash), why))
        return false;
    // The temporary file lies in the target's folder because rename cannot cross file systems.
    // mkstemp replaces the X's in this string, so it then holds the real name.
    std::string temporary = path + ".XXXXXX";
    const int descriptor = mkstemp(temporary.data());
    if (descriptor < 0)
        return Fail(why, "cannot create a file beside " + path);
    // mkstemp makes the file 0600, as the store's files should be.
    bool written = WriteAll(descriptor, bytes.data(), bytes.size());
    if (!written)
        Fail(why, "cannot write " + temporary);
    if (written)
    {
        Probe(DeviceWriteStep::Sync, bytes.size());
        // The content must reach the disk before the rename, or a power cut could leave the new
        // name with incomplete content. Fail answers false, so written turns false as well.
        written = fsync(descriptor) == 0 || Fail(why, "cannot sync " + temporary);
    }
    // close comes first in the expression, so the descriptor is released in every case. After an
    // earlier failure "!written" skips Fail, which keeps the first reason in why.
    const bool closed = close(descriptor) == 0 || !written || Fail(why, "cannot close " + temporary);
    if (written && closed)
    {
        Probe(DeviceWriteStep::Rename, bytes.size());
        if (rename(temporary.c_str(), path.c_str()) == 0)
        {
            Probe(DeviceWriteStep::SyncFolder, bytes.size());
            // The new content is in place: a folder that cannot be synced leaves only the durability of the
            // rename in doubt, which no caller could do better about.
            SyncFolderOf(path);
            return true;
        }
        Fail(why, "cannot rename " + temporary + " to " + path);
    }
    // Each failure after mkstemp ends up here, so no temporary file is left beside the target.
    unlink(temporary.c_str());
    return false;
}

std::string SetDeviceFileAside(const std::string& path)
{
    for (int attempt = 1; attempt <= 100; ++attempt)
    {
        // Appended in place: GCC 12 at -O3 misreads the insert of a literal before a temporary string as an
        // overlapping copy (-Wrestrict).
        std::string aside = path + ".damaged";
        if (attempt != 1)
        {
            aside += '-';
            aside += std::to_string(attempt);
        }
        // rename would replace an existing file, so names already taken by earlier damaged files
        // are passed over.
        if (access(aside.c_str(), F_OK) == 0)
            continue;
        if (rename(path.c_str(), aside.c_str()) == 0)
        {
            SyncFolderOf(path);
            return aside;
        }
        // A failed rename ends the search at once; only taken names lead to another attempt.
        break;
    }
    return std::string();
}

// Tries the folders in order and reports the first that cannot be used.
std::string CheckSaveFolders()
{
    const std::string library = GetLibraryFolder();
    for (const std::string& folder :
         {GetDocumentsPath(), GetCachesPath(), library.empty() ? std::string() : library + "/Preferences"})
    {
        std::string why;
        if (folder.empty())
            why = "there is no per-user data folder (set ZORVA_HOME or HOME)";
        else if (CreateDeviceFolders(folder, &why))
        {
            // Creating a real file is the test, as an existing folder may still refuse new files.
            // The probe file is removed at once.
            std::string probe = folder + "/.write-check-XXXXXX";
            const int descriptor = mkstemp(probe.data());
            if (descriptor >= 0)
            {
                close(descriptor);
                unlink(probe.c_str());
                continue;
            }
            Fail(&why, "cannot create a file in " + folder);
        }
        return "The game cannot save into " + (folder.empty() ? std::string("its data folder") : folder) + " (" + why +
               "): progress and settings are not kept in this run";
    }
    return std::string();
}
