/*
 * Serves a file through a small cache of blocks with lock counts. LockCacheBlock finds or loads a
 * block and hands out raw pointers into it, which hold until the matching unlock; unlocked blocks
 * stay cached for reuse until room is needed. DirectRead goes past the cache straight to the file.
 */
#include "Runtime/Serialize/Transfer/FileCacherRead.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryManager.h"

#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// Relative paths are taken against the current directory (the data folder once the player has started).
core::string MakeAbsolute(const core::string& path)
{
    if (!path.empty() && path[0] == '/')
        return path;
    char buffer[4096];
    // If the current directory cannot be had, the path stays relative.
    if (getcwd(buffer, sizeof(buffer)) == nullptr)
        return path;
    core::string result(buffer);
    if (result.empty() || result.back() != '/')
        result += '/';
    result += path;
    return result;
}
} // namespace

FileCacherRead::FileCacherRead(const core::string& path, size_t blockSize, size_t mostBlocks)
    : m_Path(MakeAbsolute(path)), m_BlockSize(blockSize), m_MostBlocks(mostBlocks)
{
    struct stat info;
    // The length is fixed here for the reader's lifetime; anything but a regular file keeps length
    // 0.
    if (stat(m_Path.c_str(), &info) == 0 && S_ISREG(info.st_mode))
        m_FileSize = static_cast<size_t>(info.st_size);
    m_File = std::fopen(m_Path.c_str(), "rb");
    if (m_File == nullptr)
    {
        m_FileSize = 0;
        core::string message = "Could not open file ";
        message += m_Path;
        message += " for read";
        ErrorString(message.c_str());
    }
}

FileCacherRead::~FileCacherRead()
{
    // Frees locked blocks as well, so pointers from LockCacheBlock must not outlive the reader.
    for (auto& entry : m_Blocks)
        FreeWithLabel(entry.second.data, kMemFile);
    m_Blocks.clear();
    if (m_File != nullptr)
        std::fclose(m_File);
}

size_t FileCacherRead::ReadFromFile(void* destination, size_t position, size_t size)
{
    if (m_File == nullptr || size == 0)
        return 0;
    // Block loads and direct reads share one file position, so each read seeks first.
    if (fseeko(m_File, static_cast<off_t>(position), SEEK_SET) != 0)
        return 0;
    return std::fread(destination, 1, size, m_File);
}

void FileCacherRead::DirectRead(void* destination, size_t position, size_t size)
{
    // Testing the position first keeps the subtraction from wrapping.
    if (position > m_FileSize || m_FileSize - position < size)
        ReportMessage("m_FileSize - position < size", 0, "", 0, kModeFatal);
    ReadFromFile(destination, position, size);
}

// Locked blocks are passed over because a caller still holds pointers into them. If all are locked
// nothing is freed and the cache grows past its limit.
void FileCacherRead::FreeLeastRecentlyUsedUnlockedBlock()
{
    auto victim = m_Blocks.end();
    for (auto it = m_Blocks.begin(); it != m_Blocks.end(); ++it)
    {
        if (it->second.lockCount != 0)
            continue;
        if (victim == m_Blocks.end() || it->second.lastUse < victim->second.lastUse)
            victim = it;
    }
    if (victim == m_Blocks.end())
        return;
    FreeWithLabel(victim->second.data, kMemFile);
    // Must happen before the erase, which destroys the node m_LastBlock points to.
    if (m_LastBlock == &victim->second)
        m_LastBlock = nullptr;
    m_Blocks.erase(victim);
}

FileCacherRead::CacheBlock* FileCacherRead::FindBlock(int blockIndex)
{
    if (m_LastBlock != nullptr && m_LastBlock->blockIndex == blockIndex)
        return m_LastBlock;
    auto it = m_Blocks.find(blockIndex);
    return it == m_Blocks.end() ? nullptr : &it->second;
}

void FileCacherRead::LockCacheBlock(int blockIndex, uint8_t** start, uint8_t** end)
{
    const size_t valid = ValidBytesInCacheBlock(blockIndex, m_BlockSize, m_FileSize);
    CacheBlock* found = FindBlock(blockIndex);
    if (found == nullptr)
    {
        // Evicting before the load keeps the count at the limit. With a limit of 2 and blocks 0
        // and 1 unlocked, 0 locked longer ago, locking block 2 frees block 0.
        if (m_Blocks.size() >= m_MostBlocks)
            FreeLeastRecentlyUsedUnlockedBlock();
        CacheBlock block;
        block.data = static_cast<uint8_t*>(AllocateWithLabel(m_BlockSize, kMemFile, 16, "", 0));
        block.blockIndex = blockIndex;
        const size_t got = ReadFromFile(block.data, static_cast<size_t>(blockIndex) * m_BlockSize, valid);
        // A short read (the file shrank after it was opened) leaves zeros, never stale heap bytes.
        if (got < m_BlockSize)
            std::memset(block.data + got, 0, m_BlockSize - got);
        // The map entry now owns the buffer. Its lock count is still 0 and is raised below, on the
        // path shared with blocks already cached.
        found = &m_Blocks.emplace(blockIndex, block).first->second;
    }
    CacheBlock& block = *found;
    m_LastBlock = found;
    ++m_UseCounter;
    block.lastUse = m_UseCounter;
    ++block.lockCount;
    *start = block.data;
    *end = block.data + valid;
}

void FileCacherRead::UnlockCacheBlock(int blockIndex)
{
    CacheBlock* block = FindBlock(blockIndex);
    if (block == nullptr)
        return;
    --block->lockCount;
    // The count exceeds the limit only while all blocks are locked, so the one evicted is the
    // block just unlocked. With three locked under a limit of 2, the first fully released goes at
    // once.
    if (block->lockCount == 0 && m_Blocks.size() > m_MostBlocks)
        FreeLeastRecentlyUsedUnlockedBlock();
}
