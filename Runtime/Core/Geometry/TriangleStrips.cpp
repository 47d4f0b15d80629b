#include "Runtime/Core/Geometry/TriangleStrips.h"

namespace
{
template <class In> int CountStripTriangles(const In* strip, int count)
{
    int triangles = 0;
    for (int i = 0; i + 2 < count; ++i)
    {
        const In a = strip[i];
        const In b = strip[i + 1];
        const In c = strip[i + 2];
        if (a != b && a != c && b != c)
            ++triangles;
    }
    return triangles;
}

template <class In, class Out> int UnpackStrip(const In* strip, int count, Out* triangles)
{
    int written = 0;
    for (int i = 0; i + 2 < count; ++i)
    {
        const In a = strip[i];
        const In b = strip[i + 1];
        const In c = strip[i + 2];
        if (a == b || a == c || b == c)
            continue;
        // Odd positions list their first two indices the other way round.
        const bool odd = (i & 1) != 0;
        *triangles++ = Out(odd ? b : a);
        *triangles++ = Out(odd ? a : b);
        *triangles++ = Out(c);
        ++written;
    }
    return written;
}
} // namespace

int CountTrianglesInStrip(const uint16_t* strip, int count)
{
    return CountStripTriangles(strip, count);
}

int CountTrianglesInStrip32(const uint32_t* strip, int count)
{
    return CountStripTriangles(strip, count);
}

int StripToTriangleList(const uint16_t* strip, int count, uint16_t* triangles)
{
    return UnpackStrip(strip, count, triangles);
}

int StripToTriangleList16To32(const uint16_t* strip, int count, uint32_t* triangles)
{
    return UnpackStrip(strip, count, triangles);
}

int StripToTriangleList32(const uint32_t* strip, int count, uint32_t* triangles)
{
    return UnpackStrip(strip, count, triangles);
}
