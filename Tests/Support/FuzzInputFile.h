#pragma once
// The input of a fuzz target whose reader takes a file: the bytes written to a file of the process's own
// under /tmp, named after the target.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

// "/tmp/<target>_<process id><extension>".
inline std::string FuzzInputPath(const char* target, const char* extension)
{
    return std::string("/tmp/") + target + "_" + std::to_string(getpid()) + extension;
}

// Replaces the file's bytes with the input; false when the file cannot be written.
inline bool WriteFuzzInputFile(const std::string& path, const uint8_t* data, size_t size)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    if (size > 0)
        std::fwrite(data, 1, size, file);
    std::fclose(file);
    return true;
}
