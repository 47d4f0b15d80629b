#pragma once
// The ads service's content as the player sees it: the fake SDK's content unit for a placement, a card over a
// dimmed backdrop with the unit's title and text (or, for the notice of a request made without credentials,
// that there is nothing to show) and a "Close" button that dismisses it. Drawn in software
// into an RGBA picture of the window's size; the shell lays the picture over its window while the content is
// shown.

#include "Platform/Ads/BrandrelService.h"
#include "Platform/Image/ClosablePicture.h"

#include <cstdint>
#include <vector>

namespace brandrel
{
using ContentPicture = screencanvas::ClosablePicture;

// The shown content's picture at the size (pixels; at least 64 x 64).
ContentPicture DrawContent(const ShownContent& content, int width, int height);
} // namespace brandrel
