#pragma once
// Input bytes of a fuzz target read as several texts: the bytes split at NUL bytes (so n NUL bytes give n + 1
// texts, an empty input one empty text). Used for command lines and environment values.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

inline std::vector<std::string> SplitFuzzInputAtNul(const uint8_t* data, size_t size)
{
    std::vector<std::string> texts(1);
    for (size_t i = 0; i < size; ++i)
    {
        if (data[i] == 0)
            texts.emplace_back();
        else
            texts.back() += static_cast<char>(data[i]);
    }
    return texts;
}
