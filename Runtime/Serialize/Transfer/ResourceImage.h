#pragma once
// ResourceImage: a companion file of a serialized file ("resG", "res", "resS") that holds the bulk data of
// some arrays. A loaded image keeps the whole file in memory; a streamed one keeps only its path, and the
// classes that stream read their data from it later.

#include "Runtime/Core/Containers/CoreString.h"

#include <cstddef>
#include <cstdint>

// The companion files' extensions by image index, after the serialized file's own name and a dot.
inline constexpr const char* kResourceImageExtensions[] = {"resG", "res", "resS"};
// The streamed image: only its path is kept (a streamed audio clip reads its bytes from there).
constexpr int kStreamedResourceImageIndex = 2;

class ResourceImage
{
  public:
    ResourceImage(const core::string& path, bool streamed);
    ~ResourceImage();
    ResourceImage(const ResourceImage&) = delete;
    ResourceImage& operator=(const ResourceImage&) = delete;

    uint8_t* GetData() const { return m_Data; }
    size_t GetSize() const { return m_Size; }
    const core::string& GetPath() const { return m_Path; }

  private:
    uint8_t* m_Data = nullptr; // m_Size bytes under kMemResource; null when streamed
    size_t m_Size = 0;
    core::string m_Path;
};

// Where an array's bytes lie in a resource image, for classes that stream them instead of loading them.
struct StreamingInfo
{
    uint32_t offset = 0;
    uint32_t size = 0;
    core::string path;
};
