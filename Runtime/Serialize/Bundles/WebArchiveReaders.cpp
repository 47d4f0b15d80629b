/*
 * Stores the files of an arriving web archive in a temporary folder and moves that folder into the
 * bundle cache once the whole body is there. The two disk readers, one for decoded and one for raw
 * bodies, read the directory from their first piece and pass each piece to their
 * BundleCacheWriter. The writer cuts the piece along the entry ranges, and its destructor removes
 * whatever was not moved. CreateWebArchiveReader picks between these readers and the in-memory
 * ones.
 */
#include "Runtime/Serialize/Bundles/WebArchiveReaders.h"

#include "Platform/Device/SystemServices.h"
#include "Runtime/Core/Files/FileSystem.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Serialize/Bundles/BundleCacheFolders.h"
#include "Runtime/Serialize/Bundles/BundleCacheManager.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <sys/file.h>

const char* const kBundleCacheNoRoom = "Not enough space in cache to write file.";

BundleCacheWriter::BundleCacheWriter(const core::string& address, int version) : m_Address(address), m_Version(version)
{
    // The manager's first use cleans the temporary folders of earlier runs: it comes before this one exists.
    GetBundleCacheManager();
    m_TempFolder = MakeBundleCacheTempFolder();
    // The lock file is held locked while the download lives, so the folder counts as in use.
    if (!m_TempFolder.empty() && (!m_Lock.Open(m_TempFolder + "/__lock", kWritePermission, kFileOpenSilent) ||
                                  flock(fileno(m_Lock.GetHandle()), LOCK_EX | LOCK_NB) != 0))
    {
        // A folder that cannot be locked is given up. The empty m_TempFolder records this:
        // WriteFiles, MoveIntoCache and the destructor then leave the disk alone.
        m_Lock.Close();
        DeleteFileOrDirectory(m_TempFolder);
        m_TempFolder.clear();
    }
}

// Deletes the temporary folder unless MoveIntoCache has cleared its name, so a failed or abandoned
// download leaves no partial files behind. The files inside are closed first.
BundleCacheWriter::~BundleCacheWriter()
{
    CloseOutput();
    m_Lock.Close();
    if (!m_TempFolder.empty())
        DeleteFileOrDirectory(m_TempFolder);
}

void BundleCacheWriter::CloseOutput()
{
    m_Output.Close();
    // WriteFiles takes a non-empty name to mean that this file is open, so the name has to go
    // together with the handle.
    m_OutputName.clear();
}

// bytes holds the body range from processed to processed + length. Take an entry at 100-250 and
// pieces 0-200 and 200-400: the first piece writes 100 bytes at file position 0 and leaves the
// file open, the second writes 50 bytes at position 100 and closes it.
void BundleCacheWriter::WriteFiles(FileStream& reader, const uint8_t* bytes, uint32_t processed, uint32_t length)
{
    if (m_TempFolder.empty())
        return;
    const uint64_t pieceEnd = uint64_t(processed) + length;
    Mutex::AutoLock lock(reader.GetEntryMutex());
    const std::vector<WebArchiveFileEntry>& entries = reader.GetEntries();
    // Marks the entries already dealt with in this piece, whether written or failed, so that a
    // further pass does not repeat them.
    std::vector<bool> skipped(entries.size(), false);
    // Entries are visited in body order: they do not overlap, so only the last file of a piece stays open
    // and every pass makes progress.
    std::vector<size_t> order(entries.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return entries[a].start < entries[b].start; });
    // Only one file is open at a time, so an entry met while another is open waits for the next
    // pass. A pass that handles nothing ends the loop, which would otherwise spin on a file that
    // stays open.
    bool leftForLater = true;
    bool progress = true;
    while (leftForLater && progress)
    {
        leftForLater = false;
        progress = false;
        for (size_t i : order)
        {
            const WebArchiveFileEntry& entry = entries[i];
            if (skipped[i] || entry.end <= processed || entry.start >= pieceEnd)
                continue;
            if (m_OutputName != entry.name)
            {
                if (!m_OutputName.empty())
                {
                    leftForLater = true;
                    continue;
                }
                if (!m_Output.Open(m_TempFolder + "/" + entry.name, kWritePermission, kFileOpenNormal))
                {
                    reader.SetError("Couldn't write to cache file!");
                    // A file that cannot be opened counts as handled for this piece, so the
                    // remaining entries are still visited.
                    skipped[i] = true;
                    progress = true;
                    continue;
                }
                m_OutputName = entry.name;
            }
            const uint32_t from = std::max(processed, entry.start);
            const uint32_t to = uint32_t(std::min<uint64_t>(pieceEnd, entry.end));
            if (from < to)
            {
                m_Output.Write(int(from - entry.start), bytes + (from - processed), int(to - from));
                m_BytesWritten += to - from;
            }
            // The file is done when the write reaches its end; otherwise it continues with the next piece.
            if (to == entry.end)
                CloseOutput();
            skipped[i] = true;
            progress = true;
        }
    }
}

// Expects a fully written body. The info file is written before the old cached folder is deleted,
// so a failure up to that point leaves the old copy in place. On each early return m_TempFolder
// stays set and the destructor cleans up.
void BundleCacheWriter::MoveIntoCache(FileStream& reader)
{
    if (m_TempFolder.empty())
        return;
    BundleCache& cache = GetCurrentBundleCache();
    if (cache.GetPath(core::string(), true).empty())
    {
        reader.SetError("Couldn't move cache data into place.");
        return;
    }
    std::vector<core::string> names;
    {
        // The names are copied so that the entry mutex is not held during the disk work that
        // follows.
        Mutex::AutoLock lock(reader.GetEntryMutex());
        for (const WebArchiveFileEntry& entry : reader.GetEntries())
            names.push_back(entry.name);
    }
    const int infoBytes = WriteBundleInfo(m_TempFolder, names, int64_t(std::time(nullptr)));
    if (infoBytes == 0)
    {
        reader.SetError("Couldn't write cache header file.");
        return;
    }
    m_BytesWritten += uint32_t(infoBytes);
    const core::string target = cache.GetPath(GetBundleCacheFolderName(m_Address, m_Version), false);
    if ((IsFileCreated(target) || IsDirectoryCreated(target)) && !DeleteFileOrDirectory(target))
    {
        reader.SetError("Couldn't remove existing cached file.");
        return;
    }
    // The lock is released and its file deleted before the move, so it does not end up in the
    // cached folder.
    m_Lock.Close();
    DeleteFileOrDirectory(m_TempFolder + "/__lock");
    if (!MoveFileOrDirectory(m_TempFolder, target))
    {
        reader.SetError("Couldn't move cache data into place.");
        return;
    }
    // The folder now belongs to the cache, and the destructor must not try to delete it.
    m_TempFolder.clear();
    for (const core::string& name : names)
        ExcludePathFromBackup((target + "/" + name).c_str());
    PrintConsoleLine("%s cached to %s\n", AddressWithoutUserInfo(m_Address).c_str(), target.c_str());
    cache.AddEntry(target, m_BytesWritten);
}

void CompressedFileStreamDiskCache::AddFile(const core::string& name, uint32_t start, uint32_t end)
{
    // ReadDirectory calls this with the entry mutex already held, so no lock is taken here.
    m_Entries.push_back(WebArchiveFileEntry{name, end, nullptr, start});
}

void CompressedFileStreamDiskCache::StoreDecoded(uint32_t length)
{
    const uint32_t processed = GetProcessedSize();
    const uint32_t bodySize = GetTotalSize();
    // The first decoded piece starts with the directory. Folder and free space are checked before
    // it, and each failure returns before anything is written.
    if (processed == 0)
    {
        if (!m_Writer.HasFolder())
        {
            SetError("Couldn't write to cache file!");
            return;
        }
        if (!GetCurrentBundleCache().FreeSpace(bodySize))
        {
            SetError(kBundleCacheNoRoom);
            return;
        }
        if (!ReadDirectory(*this, m_DecodeBuffer, length, bodySize))
            return;
    }
    // Cuts off decoded bytes beyond the body: with 200 of 250 bytes processed and a piece of 100,
    // only 50 are written.
    m_Writer.WriteFiles(*this, m_DecodeBuffer, processed, std::min(length, bodySize - processed));
}

void CompressedFileStreamDiskCache::FinishStored()
{
    // An incomplete body (a failed or abandoned download) is never moved into the cache.
    if (HasError() || !IsStarted() || GetProcessedSize() != GetTotalSize())
        return;
    m_Writer.MoveIntoCache(*this);
}

void UncompressedFileStreamDiskCache::AddFile(const core::string& name, uint32_t start, uint32_t end)
{
    m_Entries.push_back(WebArchiveFileEntry{name, end, nullptr, start});
}

// The first call must bring the whole directory within its first piece, because an incomplete
// directory is reported as an error and not retried.
void UncompressedFileStreamDiskCache::Process(const uint8_t* bytes, uint32_t length)
{
    const uint32_t processed = GetProcessedSize();
    if (m_BodySize < processed || length == 0)
        return;
    if (!m_Writer.HasFolder())
    {
        SetError("Couldn't write to cache file!");
        return;
    }
    uint32_t at = processed;
    while (length > 0)
    {
        const uint32_t piece = std::min(length, kWebArchiveDecodeBufferSize);
        if (!m_Started)
        {
            if (!ReadDirectory(*this, bytes, piece, m_BodySize))
                return;
            // Without room the loop goes on counting bytes, but the error keeps them from being
            // written.
            if (!GetCurrentBundleCache().FreeSpace(m_BodySize))
                SetError(kBundleCacheNoRoom);
            m_Started = true;
        }
        if (!HasError())
            m_Writer.WriteFiles(*this, bytes, at, std::min<uint32_t>(piece, m_BodySize > at ? m_BodySize - at : 0));
        // The test avoids unsigned wrap-around: with a body of 100 and at = 120 the limit is 0,
        // not 4294967276.
        at += piece;
        // Stored after the write with release order, so a thread that reads the new count with
        // acquire also sees the work done before it.
        m_Processed.store(at, std::memory_order_release);
        bytes += piece;
        length -= piece;
    }
}

void UncompressedFileStreamDiskCache::Finish()
{
    if (HasError() || !m_Started || GetProcessedSize() != GetTotalSize())
        return;
    m_Writer.MoveIntoCache(*this);
}

FileStream* CreateWebArchiveReader(const WebArchiveHeader& header, const core::string& cacheAddress, int cacheVersion)
{
    // A file size of 1000 with a header of 60 gives a body of 940. A compressed archive below
    // version 2 has file size 0, which gives 0 here instead of wrapping, and its readers do not
    // use the value.
    const uint32_t rawBodySize = header.fileSize >= header.headerSize ? header.fileSize - header.headerSize : 0;
    FileStream* reader = nullptr;
    if (header.compressed)
    {
        // An empty cache address selects the reader that keeps the body in memory.
        if (cacheAddress.empty())
            reader = new CompressedFileStreamMemory();
        else
            reader = new CompressedFileStreamDiskCache(cacheAddress, cacheVersion);
    }
    else if (cacheAddress.empty())
        reader = new UncompressedFileStream(rawBodySize);
    else
        reader = new UncompressedFileStreamDiskCache(cacheAddress, cacheVersion, rawBodySize);
    return reader;
}
