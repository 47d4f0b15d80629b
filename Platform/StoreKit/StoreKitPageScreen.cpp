/*
 * Describes the store page as a NoticeCard and leaves the drawing to screencanvas::DrawNoticeCard.
 */
#include "Platform/StoreKit/StoreKitPageScreen.h"

#include "Platform/Image/ScreenDrawing.h"

namespace storekit
{
namespace
{
using screencanvas::Colour;
using screencanvas::palette::kInk;

constexpr Colour kBackdrop{24, 28, 36};
constexpr Colour kBand{30, 136, 229};
constexpr Colour kMuted{110, 116, 128};
} // namespace

std::string ProductLine(const ShownPage& page)
{
    // An empty id gets wording of its own, so the card never shows "Product " with nothing after
    // it.
    return page.productId.empty() ? std::string("No product named") : "Product " + page.productId;
}

PagePicture DrawStorePage(const ShownPage& page, int width, int height)
{
    screencanvas::NoticeCard card;
    card.backdrop = kBackdrop;
    card.band = kBand;
    card.height = 440.0f;
    card.bandHeight = 120.0f;
    card.title = "Store";
    // The notice is one sentence split by hand over two entries, so rewording it means balancing
    // both.
    card.lines = {{ProductLine(page), 66.0f, 34.0f, true, kInk},
                  {"The store can't be reached from this copy", 112.0f, 28.0f, false, kMuted},
                  {"of the game.", 150.0f, 28.0f, false, kMuted}};
    return screencanvas::DrawNoticeCard(card, width, height);
}
} // namespace storekit
