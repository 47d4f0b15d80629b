#include "Runtime/Core/Math/Gradient.h"

#include <algorithm>
#include <utility>

namespace
{
// [0, 1]; NaN counts as 0 so a bad script value can never reach the float-to-integer conversion.
float Clamp01(float v)
{
    if (!(v > 0.0f))
        return 0.0f;
    return v > 1.0f ? 1.0f : v;
}

uint8_t ChannelToByte(float c)
{
    return static_cast<uint8_t>(Clamp01(c) * 255.0f + 0.5f);
}

uint16_t TimeToFixed(float t)
{
    return static_cast<uint16_t>(Clamp01(t) * 65535.0f + 0.5f);
}

// c0 + floor((c1 - c0) * f / 256) for all four bytes at once, two channels per 32-bit word (r with b, g with
// a). The lane borrow of a negative difference cancels out under the masks, which is why the result is the
// floored blend: white to black at f = 128 gives 127, not 128.
uint32_t BlendPacked(uint32_t c0, uint32_t c1, uint32_t f)
{
    constexpr uint32_t kLaneMask = 0x00FF00FF;
    const uint32_t rb0 = c0 & kLaneMask;
    const uint32_t ga0 = (c0 >> 8) & kLaneMask;
    const uint32_t rb1 = c1 & kLaneMask;
    const uint32_t ga1 = (c1 >> 8) & kLaneMask;
    const uint32_t rb = ((((rb1 - rb0) * f) >> 8) + rb0) & kLaneMask;
    const uint32_t ga = ((((ga1 - ga0) * f) >> 8) + ga0) & kLaneMask;
    return rb | (ga << 8);
}

// The segment of a sorted key-time list holding t16 and the blend fraction (0..256) inside it. t16 is first
// clamped to the list's time range.
template <class TimeT> void FindBlend(const TimeT* times, int count, uint32_t t16, int& rightKey, uint32_t& fraction)
{
    uint32_t t = std::max<uint32_t>(t16, times[0]);
    t = std::min<uint32_t>(t, times[count - 1]);
    int i = 1;
    while (i < count - 1 && t > times[i])
        ++i;
    const uint32_t previous = times[i - 1];
    const uint32_t span = times[i] == previous ? 1u : uint32_t(times[i]) - previous;
    rightKey = i;
    fraction = (((t - previous) << 16) / span) >> 8;
}

// The exchange sort of the key lists: walks pairs (i, i + 1) from the start, swaps a pair that is out of
// order (strictly) and steps back one pair after a swap (forward from the first pair). Equal times keep
// their order. At most 16 entries, so its quadratic worst case does not matter.
template <class TimeT, class SwapPayload> void ExchangeSort(TimeT* times, int count, SwapPayload swapPayload)
{
    int i = 0;
    while (i + 1 < count)
    {
        if (times[i] > times[i + 1])
        {
            std::swap(times[i], times[i + 1]);
            swapPayload(i, i + 1);
            if (i > 0)
                --i;
            else
                ++i;
        }
        else
            ++i;
    }
}
} // namespace

Gradient::Gradient()
{
    for (int i = 0; i < kMaxKeys; ++i)
    {
        m_Keys[i] = ColorRGBA32(0, 0, 0, 0);
        m_CTime[i] = 0;
        m_ATime[i] = 0;
    }
    m_Keys[0] = ColorRGBA32(255, 255, 255, 255);
    m_Keys[1] = ColorRGBA32(255, 255, 255, 255);
    m_CTime[1] = kTimeOne;
    m_ATime[1] = kTimeOne;
    m_NumColorKeys = 2;
    m_NumAlphaKeys = 2;
}

void Gradient::SetColorKeys(const GradientColorKey* keys, int count)
{
    const int n = keys == nullptr ? 0 : std::clamp(count, 0, int(kMaxKeys));
    for (int i = 0; i < n; ++i)
    {
        m_Keys[i].r = ChannelToByte(keys[i].color.r);
        m_Keys[i].g = ChannelToByte(keys[i].color.g);
        m_Keys[i].b = ChannelToByte(keys[i].color.b);
        m_CTime[i] = TimeToFixed(keys[i].time);
    }
    m_NumColorKeys = static_cast<uint8_t>(n);
    ExchangeSort(m_CTime, n,
                 [this](int a, int b)
                 {
                     std::swap(m_Keys[a].r, m_Keys[b].r);
                     std::swap(m_Keys[a].g, m_Keys[b].g);
                     std::swap(m_Keys[a].b, m_Keys[b].b);
                 });
    RepairColorKeyCount();
}

void Gradient::SetAlphaKeys(const GradientAlphaKey* keys, int count)
{
    const int n = keys == nullptr ? 0 : std::clamp(count, 0, int(kMaxKeys));
    for (int i = 0; i < n; ++i)
    {
        m_Keys[i].a = ChannelToByte(keys[i].alpha);
        m_ATime[i] = TimeToFixed(keys[i].time);
    }
    m_NumAlphaKeys = static_cast<uint8_t>(n);
    ExchangeSort(m_ATime, n, [this](int a, int b) { std::swap(m_Keys[a].a, m_Keys[b].a); });
    RepairAlphaKeyCount();
}

void Gradient::SetKeys(const GradientColorKey* colorKeys, int colorCount, const GradientAlphaKey* alphaKeys,
                       int alphaCount)
{
    SetColorKeys(colorKeys, colorCount);
    SetAlphaKeys(alphaKeys, alphaCount);
}

void Gradient::RepairColorKeyCount()
{
    if (m_NumColorKeys >= 2)
        return;
    m_NumColorKeys = 2;
    m_Keys[1].r = m_Keys[0].r;
    m_Keys[1].g = m_Keys[0].g;
    m_Keys[1].b = m_Keys[0].b;
    m_CTime[0] = 0;
    m_CTime[1] = kTimeOne;
}

void Gradient::RepairAlphaKeyCount()
{
    if (m_NumAlphaKeys >= 2)
        return;
    m_NumAlphaKeys = 2;
    m_Keys[1].a = m_Keys[0].a;
    m_ATime[0] = 0;
    m_ATime[1] = kTimeOne;
}

ColorRGBA32 Gradient::Evaluate(float time) const
{
    const uint32_t t16 = static_cast<uint32_t>(Clamp01(time) * 65535.0f + 0.5f);
    uint32_t result = 0xFFFFFFFFu;

    // Counts above 8 can only come from damaged stored data; never read past the arrays for them.
    const int colorCount = std::min<int>(m_NumColorKeys, kMaxKeys);
    if (colorCount >= 2)
    {
        int i = 0;
        uint32_t f = 0;
        FindBlend(m_CTime, colorCount, t16, i, f);
        result = BlendPacked(m_Keys[i - 1].GetUInt32(), m_Keys[i].GetUInt32(), f);
    }

    const int alphaCount = std::min<int>(m_NumAlphaKeys, kMaxKeys);
    if (alphaCount >= 2)
    {
        int i = 0;
        uint32_t f = 0;
        FindBlend(m_ATime, alphaCount, t16, i, f);
        const uint32_t blended = BlendPacked(m_Keys[i - 1].GetUInt32(), m_Keys[i].GetUInt32(), f);
        result = (result & 0x00FFFFFFu) | (blended & 0xFF000000u);
    }
    return ColorRGBA32(result);
}

void OptimizedGradient::FromGradient(const Gradient& gradient)
{
    const int colorCount = std::min(gradient.GetNumColorKeys(), int(Gradient::kMaxKeys));
    const int alphaCount = std::min(gradient.GetNumAlphaKeys(), int(Gradient::kMaxKeys));
    int n = 0;
    for (int i = 0; i < colorCount; ++i)
        times[n++] = gradient.GetColorTime(i);
    for (int i = 0; i < alphaCount; ++i)
        times[n++] = gradient.GetAlphaTime(i);

    // Drop duplicate times: the last entry moves into the duplicate's place and that place is compared
    // again.
    for (int j = 0; j < n; ++j)
    {
        int k = j + 1;
        while (k < n)
        {
            if (times[k] == times[j])
                times[k] = times[--n];
            else
                ++k;
        }
    }

    ExchangeSort(times, n, [](int, int) {});

    for (int k = 0; k < n; ++k)
        colors[k] = gradient.Evaluate(float(times[k]) / 65535.0f).GetUInt32();

    count = static_cast<uint32_t>(n);
    for (int k = 1; k < n; ++k)
        reciprocals[k] = (1u << 24) / (times[k] - times[k - 1]) + 1;
}
