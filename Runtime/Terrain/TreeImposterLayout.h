#pragma once
// The layout of the tree imposter's billboard atlas: every prototype owns a vertical strip whose share of
// the width follows its aspect ratio (at most square), with one texel left free at each side; the atlas is
// 256 texels high and at most 2048 wide, its width the power of two nearest the summed strip widths.

#include "Runtime/Core/Containers/CoreContainers.h"
#include "Runtime/Core/Math/Rect.h"

constexpr int kTreeImposterStripHeight = 256;
constexpr int kTreeImposterMaximumWidth = 2048;

struct TreeImposterLayout
{
    int width = 0;
    core::vector<Rectf> strips;
};

TreeImposterLayout ComputeTreeImposterLayout(const core::vector<float>& aspectRatios);
