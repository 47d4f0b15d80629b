// An alert's picture: its buttons side by side in index order on the card, inside the picture at the window's
// sizes, the card opaque and the game behind it dimmed, not hidden; a composer's "Cancel" and "Send", and a
// prompt's fields with what was typed. With ZORVA_SCREEN_GALLERY set to a folder
// a two-button alert's raw picture is written there as "pellucet-alert.rgba" (1136x640), to be looked at.

#include "Platform/Pellucet/PellucetAlertScreen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

namespace
{
pellucet::PendingView Alert(std::vector<std::string> buttons)
{
    pellucet::PendingView view;
    view.kind = pellucet::ViewKind::kAlert;
    view.title = "Alert with buttons";
    view.message = "A message long enough to need more than one line on the card at the smaller window sizes.";
    view.buttons = std::move(buttons);
    return view;
}

uint8_t AlphaAt(const pellucet::AlertPicture& picture, int x, int y)
{
    return picture.rgba[(static_cast<size_t>(y) * static_cast<size_t>(picture.width) + static_cast<size_t>(x)) * 4 + 3];
}

TEST(PellucetAlertScreenTest, TheButtonsStandInIndexOrderInsideThePictureAtEverySize)
{
    for (const auto& [width, height] :
         {std::pair{1136, 640}, std::pair{568, 320}, std::pair{640, 1136}, std::pair{10, 10}})
        for (size_t count = 0; count <= 3; ++count)
        {
            SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height) + ", " + std::to_string(count));
            std::vector<std::string> titles;
            for (size_t i = 0; i < count; ++i)
                titles.push_back("Button " + std::to_string(i));
            const pellucet::AlertPicture picture = pellucet::DrawAlert(Alert(titles), width, height);
            ASSERT_EQ(picture.width, std::max(width, 64));
            ASSERT_EQ(picture.height, std::max(height, 64));
            ASSERT_EQ(picture.rgba.size(), static_cast<size_t>(picture.width * picture.height * 4));
            ASSERT_EQ(picture.buttons.size(), count);
            for (size_t i = 0; i < count; ++i)
            {
                const pellucet::AlertPicture::Button& b = picture.buttons[i];
                EXPECT_GT(b.width, 0);
                EXPECT_GT(b.height, 0);
                EXPECT_GE(b.left, 0);
                EXPECT_GE(b.top, 0);
                EXPECT_LE(b.left + b.width, picture.width);
                EXPECT_LE(b.top + b.height, picture.height);
                EXPECT_EQ(picture.ButtonAt(b.left + b.width / 2.0, b.top + b.height / 2.0), static_cast<int>(i));
                EXPECT_EQ(AlphaAt(picture, b.left + b.width / 2, b.top + b.height / 2), 255) << "on the card";
                if (i > 0)
                {
                    EXPECT_GE(b.left, picture.buttons[i - 1].left + picture.buttons[i - 1].width) << "to the right";
                }
            }
            // The corner is off the card: the game shows through, dimmed.
            EXPECT_EQ(picture.ButtonAt(0, 0), -1);
            EXPECT_GT(AlphaAt(picture, 0, 0), 0);
            EXPECT_LT(AlphaAt(picture, 0, 0), 255);
        }
}

TEST(PellucetAlertScreenTest, AComposerHasCancelAndSendAndAPromptItsOwnButtons)
{
    for (const pellucet::ViewKind kind : {pellucet::ViewKind::kMailComposer, pellucet::ViewKind::kSmsComposer})
    {
        pellucet::PendingView composer;
        composer.kind = kind;
        composer.to = "friend@example.test";
        composer.recipients = {"5550100"};
        composer.body = "Look at this.";
        EXPECT_EQ(pellucet::CardButtons(composer), (std::vector<std::string>{"Cancel", "Send"}));
        EXPECT_EQ(pellucet::DrawAlert(composer, 1136, 640).buttons.size(), 2u);
    }
    pellucet::PendingView prompt = Alert({"Cancel", "OK"});
    prompt.kind = pellucet::ViewKind::kPrompt;
    prompt.placeholders = {"Name", "Password"};
    EXPECT_EQ(pellucet::CardButtons(prompt), prompt.buttons);
    // The typed texts change the fields, not where the buttons are.
    const pellucet::AlertPicture empty = pellucet::DrawAlert(prompt, 1136, 640);
    const pellucet::AlertPicture typed = pellucet::DrawAlert(prompt, 1136, 640, {"Ann", "secret"}, 1);
    ASSERT_EQ(typed.buttons.size(), 2u);
    EXPECT_EQ(typed.buttons[1].left, empty.buttons[1].left);
    EXPECT_EQ(typed.buttons[1].top, empty.buttons[1].top);
    EXPECT_NE(typed.rgba, empty.rgba);
}

TEST(PellucetAlertScreenTest, TheGalleryKeepsATwoButtonAlert)
{
    const char* gallery = std::getenv("ZORVA_SCREEN_GALLERY");
    if (gallery == nullptr || *gallery == '\0')
        GTEST_SKIP() << "ZORVA_SCREEN_GALLERY is not set";
    const pellucet::AlertPicture picture = pellucet::DrawAlert(Alert({"Cancel", "OK"}), 1136, 640);
    std::filesystem::create_directories(gallery);
    std::ofstream(std::filesystem::path(gallery) / "pellucet-alert.rgba", std::ios::binary)
        .write(reinterpret_cast<const char*>(picture.rgba.data()), static_cast<std::streamsize>(picture.rgba.size()));
}
} // namespace
