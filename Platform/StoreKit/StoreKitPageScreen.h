#pragma once
// The store's product page as the player sees it: a card over a dimmed backdrop that names the product by its
// store id, says that this copy of the game cannot reach the store, and has a "Close" button that closes the
// page. Drawn in software into an RGBA picture of the window's size; the shell lays the picture over its
// window while the page is up.

#include "Platform/Image/ClosablePicture.h"
#include "Platform/StoreKit/StoreKitService.h"

#include <string>

namespace storekit
{
using PagePicture = screencanvas::ClosablePicture;

// The card's line that names the product.
std::string ProductLine(const ShownPage& page);

// The shown page's picture at the size (pixels; at least 64 x 64).
PagePicture DrawStorePage(const ShownPage& page, int width, int height);
} // namespace storekit
