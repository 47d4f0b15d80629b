// The store kit's native side: the product page its entry point asks for is shown until it is closed, one page
// at a time, each with an id of its own; and the page's picture, a card naming the product with its "Close"
// button where the picture says, at the window's size. With ZORVA_SCREEN_GALLERY set to a folder the raw
// picture is written there as "storekit-page.rgba" (1136x640), to be looked at.

#include "Platform/StoreKit/StoreKitEntryPoints.h"
#include "Platform/StoreKit/StoreKitPageScreen.h"
#include "Platform/StoreKit/StoreKitService.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <utility>

namespace
{
class StoreKitServiceTest : public ::testing::Test
{
  protected:
    void SetUp() override { storekit::Service::Get().Reset(); }
    void TearDown() override { storekit::Service::Get().Reset(); }
};

TEST_F(StoreKitServiceTest, TheEntryPointShowsTheProductsPageUntilItIsClosedOnePageAtATime)
{
    storekit::Service& service = storekit::Service::Get();
    EXPECT_FALSE(service.GetShownPage().has_value());
    EXPECT_FALSE(service.ClosePage()) << "nothing is up";

    int32_t count = 0;
    const storekit::EntryPoint* entries = storekit::GetEntryPoints(&count);
    ASSERT_EQ(count, 1);
    EXPECT_STREQ(entries[0].name, "_storeKitDisplayStoreWithProductId");
    reinterpret_cast<void (*)(const char*)>(entries[0].function)("1000000001");
    ASSERT_TRUE(service.GetShownPage().has_value());
    EXPECT_EQ(service.GetShownPage()->productId, "1000000001");
    EXPECT_EQ(service.GetShownPage()->id, 1);

    // The page that is up stays; the later request is not shown.
    EXPECT_FALSE(service.DisplayStoreWithProductId("2000000002"));
    EXPECT_EQ(service.GetShownPage()->productId, "1000000001");

    EXPECT_TRUE(service.ClosePage());
    EXPECT_FALSE(service.GetShownPage().has_value());
    // The next page is another one, though its product is the same; a null id reads as empty.
    _storeKitDisplayStoreWithProductId("1000000001");
    EXPECT_EQ(service.GetShownPage()->id, 2);
    EXPECT_TRUE(service.ClosePage());
    _storeKitDisplayStoreWithProductId(nullptr);
    ASSERT_TRUE(service.GetShownPage().has_value());
    EXPECT_EQ(service.GetShownPage()->productId, "");
}

std::array<int, 3> PixelAt(const storekit::PagePicture& picture, int x, int y)
{
    const size_t at = (static_cast<size_t>(y) * static_cast<size_t>(picture.width) + static_cast<size_t>(x)) * 4;
    return {picture.rgba[at], picture.rgba[at + 1], picture.rgba[at + 2]};
}

TEST(StoreKitPageScreenTest, TheCardNamesTheProductAndShowsItsCloseButtonInsideThePicture)
{
    EXPECT_EQ(storekit::ProductLine(storekit::ShownPage{1, "1000000001"}), "Product 1000000001");
    EXPECT_EQ(storekit::ProductLine(storekit::ShownPage{1, ""}), "No product named");
    for (const auto& [width, height] : {std::pair{1136, 640}, std::pair{568, 320}, std::pair{10, 10}})
    {
        SCOPED_TRACE(width);
        const storekit::PagePicture picture =
            storekit::DrawStorePage(storekit::ShownPage{1, "1000000001"}, width, height);
        ASSERT_EQ(picture.width, std::max(width, 64));
        ASSERT_EQ(picture.height, std::max(height, 64));
        ASSERT_EQ(picture.rgba.size(), static_cast<size_t>(picture.width * picture.height * 4));
        EXPECT_GT(picture.closeWidth, 0);
        EXPECT_GE(picture.closeLeft, 0);
        EXPECT_LE(picture.closeLeft + picture.closeWidth, picture.width);
        EXPECT_LE(picture.closeTop + picture.closeHeight, picture.height);
        EXPECT_TRUE(picture.IsCloseAt(picture.closeLeft + 1, picture.closeTop + picture.closeHeight / 2));
        EXPECT_FALSE(picture.IsCloseAt(picture.closeLeft - 1, picture.closeTop));
        EXPECT_FALSE(picture.IsCloseAt(0, 0));
        // The backdrop at the corner, the button's colour just inside its rounded left end.
        EXPECT_EQ(PixelAt(picture, 0, 0), (std::array<int, 3>{24, 28, 36}));
        if (width >= 568)
        {
            EXPECT_EQ(PixelAt(picture, picture.closeLeft + picture.closeHeight / 2, picture.closeTop + 2),
                      (std::array<int, 3>{30, 136, 229}));
        }
    }
    if (const char* gallery = std::getenv("ZORVA_SCREEN_GALLERY"); gallery != nullptr && *gallery != '\0')
    {
        const storekit::PagePicture picture = storekit::DrawStorePage(storekit::ShownPage{1, "1000000001"}, 1136, 640);
        std::filesystem::create_directories(gallery);
        std::ofstream(std::filesystem::path(gallery) / "storekit-page.rgba", std::ios::binary)
            .write(reinterpret_cast<const char*>(picture.rgba.data()),
                   static_cast<std::streamsize>(picture.rgba.size()));
    }
}
} // namespace
