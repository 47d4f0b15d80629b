#include "Runtime/Serialize/Transfer/ResourceImage.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryManager.h"

#include <cstdio>
#include <sys/stat.h>

ResourceImage::ResourceImage(const core::string& path, bool streamed) : m_Path(path)
{
    if (streamed)
        return;
    struct stat info;
    if (stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode))
        m_Size = static_cast<size_t>(info.st_size);
    m_Data = static_cast<uint8_t*>(AllocateWithLabel(m_Size ? m_Size : 1, kMemResource, 16, "", 0));
    size_t got = 0;
    bool opened = false;
    if (FILE* file = std::fopen(path.c_str(), "rb"))
    {
        opened = true;
        got = std::fread(m_Data, 1, m_Size, file);
        std::fclose(file);
    }
    if (!opened || got != m_Size)
    {
        // The buffer is kept (as the loader expects), but only the bytes that arrived are counted as data, so
        // nothing resolves into memory that was never filled.
        m_Size = got;
        ErrorString("Resource image couldn't be loaded completely");
    }
}

ResourceImage::~ResourceImage()
{
    if (m_Data != nullptr)
        FreeWithLabel(m_Data, kMemResource);
}
