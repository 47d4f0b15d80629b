/*
 * Turns the prototypes' aspect ratios into a texture width and strips in 0..1 coordinates, placed
 * left to right in input order.
 */
#include "Runtime/Terrain/TreeImposterLayout.h"

#include <algorithm>

TreeImposterLayout ComputeTreeImposterLayout(const core::vector<float>& aspectRatios)
{
    TreeImposterLayout layout;
    float total = 0.0f;
    for (float a : aspectRatios)
        total += static_cast<float>(kTreeImposterStripHeight) * std::min(a, 1.0f) + 1.0f;
    const unsigned e = static_cast<unsigned>(static_cast<int>(total + 0.5f));
    unsigned f = 1;
    // Aspects 1 and 0.5 total 257 + 129 = 386; of 256 and 512 the latter is nearer (126 against
    // 130). An empty list gives width 0, hence the zero guards below.
    while (f < e)
        f <<= 1;
    // The nearer of f / 2 and f (unsigned differences, as the width is chosen); at most the maximum.
    unsigned width = (e - f / 2) < (f - e) ? f / 2 : f;
    width = std::min(width, static_cast<unsigned>(kTreeImposterMaximumWidth));
    layout.width = static_cast<int>(width);
    const float texel = width > 0 ? 1.0f / static_cast<float>(width) : 0.0f;
    float left = 0.0f;
    layout.strips.reserve(aspectRatios.size());
    for (float a : aspectRatios)
    {
        // The total includes the extra texel per strip, so the shares sum to slightly less than 1.
        const float share =
            total > 0.0f ? static_cast<float>(kTreeImposterStripHeight) * std::min(a, 1.0f) / total : 0.0f;
        Rectf strip;
        strip.x = left + texel;
        strip.y = 0.0f;
        strip.width = share - 2.0f * texel;
        strip.height = 1.0f;
        layout.strips.push_back(strip);
        left += share;
    }
    return layout;
}
