// The store kit's native side: the product page its entry point asks for is shown until it is closed, one page
// at a time, each with an id of its own; and the page's picture, a card naming the product with its "Close"
// button where the picture says, at the window's size. With ZORVA_SCREEN_GALLERY set to a folder the raw
// picture is written there as "storekit-page.rgba" (1136x640), to be looked at.

#include "Platform/StoreKit/StoreKitEntryPoints.h"
#include "Platform/StoreKit/StoreKitPageScreen.h"
#include "Platform/StoreKit/StoreKitService.h"
#include "Tests/Platform/Image/NoticeCardChecks.h"

#include <gtest/gtest.h>

#include <cstring>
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

TEST(StoreKitPageScreenTest, TheCardNamesTheProductAndShowsItsCloseButtonInsideThePicture)
{
    EXPECT_EQ(storekit::ProductLine(storekit::ShownPage{1, "1000000001"}), "Product 1000000001");
    EXPECT_EQ(storekit::ProductLine(storekit::ShownPage{1, ""}), "No product named");
    for (const auto& [width, height] : {std::pair{1136, 640}, std::pair{568, 320}, std::pair{10, 10}})
    {
        SCOPED_TRACE(width);
        const storekit::PagePicture picture =
            storekit::DrawStorePage(storekit::ShownPage{1, "1000000001"}, width, height);
        ASSERT_NO_FATAL_FAILURE(
            noticecardchecks::ExpectNoticeCard(picture, width, height, {24, 28, 36}, {30, 136, 229}));
    }
    noticecardchecks::KeepRawPicture(storekit::DrawStorePage(storekit::ShownPage{1, "1000000001"}, 1136, 640),
                                     "storekit-page.rgba");
}
} // namespace
