// The launch screen without the engine: the launch image's name for each device, screen and orientation, the
// supported orientations from the bundle's Info.plist (with the platform's inverted landscape names), the
// splash view over a window (a missing image leaves it empty without a report), the phone's upright image and
// the iPad's image per orientation across a rotation, and the activity indicator's style and centre.

#include "Classes/LaunchScreen.h"
#include "Classes/ShellRegistration.h"
#include "Classes/Zorva/DisplayScreen.h"
#include "Platform/Device/DeviceInfo.h"
#include "Platform/Shell/PNGImage.h"
#include "Platform/Shell/ShellWindow.h"
#include "Runtime/Input/DeviceInformation.h"
#include "Tests/Support/ConsoleCapture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
TEST(LaunchImageNameTest, NamesFollowDeviceScreenSystemAndOrientation)
{
    struct Case
    {
        bool iPad;
        int orientation;
        bool portraitSupported;
        bool landscapeSupported;
        float screenHeight;
        float scale;
        bool os7;
        const char* expected;
    };
    const Case cases[] = {
        // A 568-point iPhone at scale 2: on OS 7, and on OS 6 without "-700".
        {false, 1, true, false, 568.0f, 2.0f, true, "LaunchImage-700-568h@2x"},
        {false, 1, true, false, 568.0f, 2.0f, false, "LaunchImage-568h@2x"},
        // Other phones have no orientation part, whatever the orientation.
        {false, 3, true, true, 480.0f, 1.0f, false, "LaunchImage"},
        {false, 4, false, true, 480.0f, 2.0f, true, "LaunchImage-700@2x"},
        // The 568-point test is on the height in points exactly.
        {false, 1, true, false, 320.0f, 2.0f, false, "LaunchImage@2x"},
        // An iPad in landscape with both kinds supported; with only portrait ones the portrait image.
        {true, 3, true, true, 1024.0f, 2.0f, true, "LaunchImage-700-Landscape@2x~ipad"},
        {true, 4, true, false, 1024.0f, 2.0f, true, "LaunchImage-700-Portrait@2x~ipad"},
        {true, 1, true, true, 1024.0f, 1.0f, false, "LaunchImage-Portrait~ipad"},
        // No portrait orientation supported: landscape even in portrait.
        {true, 1, false, true, 1024.0f, 1.0f, false, "LaunchImage-Landscape~ipad"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LaunchImageName(c.iPad, c.orientation, c.portraitSupported, c.landscapeSupported, c.screenHeight,
                                  c.scale, c.os7),
                  c.expected);
}

// A bundle folder with an Info.plist and the launch images named, on a main screen of the size and scale, a
// device of the model and a system version.
class LaunchScreenTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/zorva-launch-XXXXXX";
        const char* dir = mkdtemp(pattern);
        ASSERT_NE(dir, nullptr);
        m_Root = dir;
        setenv("ZORVA_BUNDLE_PATH", m_Root.c_str(), 1);
        shell::ClearViewTranscript();
    }

    void TearDown() override
    {
        HideActivityIndicator();
        HideSplashScreen();
        unsetenv("ZORVA_BUNDLE_PATH");
        SetDeviceSettings(nullptr);
        ResetDeviceInformationCache();
        ResetDisplayScreens();
        SetOSVersionFlags("6.0");
        std::error_code ignored;
        std::filesystem::remove_all(m_Root, ignored);
    }

    void WriteInfo(const std::string& dictionaryBody)
    {
        std::ofstream(m_Root + "/Info.plist")
            << "<?xml version=\"1.0\"?>\n<plist version=\"1.0\"><dict>" << dictionaryBody << "</dict></plist>\n";
    }

    void WriteOrientations(const std::vector<std::string>& names)
    {
        std::string body = "<key>UISupportedInterfaceOrientations</key><array>";
        for (const std::string& name : names)
            body += "<string>" + name + "</string>";
        WriteInfo(body + "</array>");
    }

    void WriteImage(const std::string& name, int width, int height)
    {
        shell::RGBAImage image;
        image.width = width;
        image.height = height;
        image.pixels.assign(static_cast<size_t>(width) * height * 4, 200);
        const std::vector<uint8_t> png = shell::EncodePNG(image);
        std::ofstream(m_Root + "/" + name + ".png", std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    }

    void UseDevice(const char* model, float width, float height, float scale, const char* systemVersion)
    {
        m_Device = GetDesktopDeviceSettings();
        m_Device.hardwareModel = model;
        m_Device.screenScale = scale;
        SetDeviceSettings(&m_Device);
        ResetDeviceInformationCache();
        SetMainDisplayScreen(width, height, scale);
        SetOSVersionFlags(systemVersion);
    }

    std::string m_Root;
    DeviceSettings m_Device;
};

TEST_F(LaunchScreenTest, SupportedOrientationsAreThePlatformMasksOfTheFourInvertedFlags)
{
    UseDevice("iPhone5,2", 320.0f, 568.0f, 2.0f, "7.0");
    struct Case
    {
        std::vector<std::string> names;
        int mask;
        bool legacy[4]; // shouldAutorotateToInterfaceOrientation: for codes 1 to 4
    };
    const Case cases[] = {
        {{"UIInterfaceOrientationPortrait"}, 2, {true, false, false, false}},
        {{"UIInterfaceOrientationPortraitUpsideDown"}, 4, {false, true, false, false}},
        // The platform's "landscape right" is content code 3 (mask 8), its "landscape left" code 4 (mask 16).
        {{"UIInterfaceOrientationLandscapeRight"}, 8, {false, false, true, false}},
        {{"UIInterfaceOrientationLandscapeLeft"}, 16, {false, false, false, true}},
        {{"UIInterfaceOrientationLandscapeLeft", "UIInterfaceOrientationPortrait", "Unknown"},
         18,
         {true, false, false, true}},
        {{}, 0, {false, false, false, false}},
    };
    shell::Window window(640, 1136);
    for (const Case& c : cases)
    {
        WriteOrientations(c.names);
        ShowSplashScreen(window);
        const SplashScreenController* controller = SplashScreenController::Instance();
        ASSERT_NE(controller, nullptr);
        EXPECT_EQ(controller->supportedInterfaceOrientations(), c.mask) << c.mask;
        for (int code = 1; code <= 4; ++code)
            EXPECT_EQ(controller->shouldAutorotateToInterfaceOrientation(code), c.legacy[code - 1]) << code;
        EXPECT_FALSE(controller->shouldAutorotateToInterfaceOrientation(5));
        EXPECT_TRUE(controller->shouldAutorotate());
        HideSplashScreen();
    }
    // Without an Info.plist nothing is supported.
    std::filesystem::remove(m_Root + "/Info.plist");
    ShowSplashScreen(window);
    EXPECT_EQ(SplashScreenController::Instance()->supportedInterfaceOrientations(), 0);
}

TEST_F(LaunchScreenTest, TheSplashShowsTheDevicesImageAndAMissingFileLeavesItEmptyWithoutAReport)
{
    UseDevice("iPhone5,2", 320.0f, 568.0f, 2.0f, "7.1");
    WriteOrientations({"UIInterfaceOrientationPortrait"});
    shell::Window window(640, 1136);
    std::vector<std::string> console;
    CaptureConsoleLines(&console);
    ShowSplashScreen(window);
    SplashScreen* splash = SplashScreen::Instance();
    ASSERT_NE(splash, nullptr);
    EXPECT_FALSE(splash->HasImage());
    EXPECT_EQ(splash->splashImageOrient, 1);
    ASSERT_EQ(window.GetOverlays().size(), 1u);
    EXPECT_EQ(window.GetOverlays()[0], splash);
    HideSplashScreen();
    EXPECT_TRUE(window.GetOverlays().empty());
    EXPECT_EQ(SplashScreen::Instance(), nullptr);
    HideSplashScreen(); // nothing to hide
    CaptureConsoleLines(nullptr);
    EXPECT_TRUE(console.empty());

    WriteImage("LaunchImage-700-568h@2x", 640, 1136);
    ShowSplashScreen(window);
    splash = SplashScreen::Instance();
    ASSERT_TRUE(splash->HasImage());
    EXPECT_EQ(splash->GetImage().width, 640);
    EXPECT_EQ(splash->GetImageFile(), m_Root + "/LaunchImage-700-568h@2x.png");
    EXPECT_FLOAT_EQ(splash->contentScale, 2.0f);
    EXPECT_FALSE(splash->flexibleSize); // a phone's splash keeps its frame
    HideSplashScreen();
    EXPECT_EQ(shell::GetViewTranscript(),
              (std::vector<std::string>{"SplashScreen added to the window", "SplashScreen shows no image",
                                        "SplashScreen removed from the window", "SplashScreen added to the window",
                                        "SplashScreen shows LaunchImage-700-568h@2x.png",
                                        "SplashScreen removed from the window"}));
}

TEST_F(LaunchScreenTest, OnAPhoneTheImageStaysUprightInPortraitAcrossARotation)
{
    UseDevice("iPhone3,1", 320.0f, 480.0f, 2.0f, "6.1");
    WriteOrientations({"UIInterfaceOrientationPortrait", "UIInterfaceOrientationLandscapeRight"});
    WriteImage("LaunchImage@2x", 640, 960);
    shell::Window window(640, 960);
    ShowSplashScreen(window);
    SplashScreenController* controller = SplashScreenController::Instance();
    SplashScreen* splash = controller->view();
    for (int orientation : {3, 4, 2, 1})
    {
        controller->rotateTo(orientation);
        EXPECT_EQ(controller->interfaceOrientation, orientation);
        EXPECT_DOUBLE_EQ(splash->oriented.transform.a, 1.0) << orientation;
        EXPECT_DOUBLE_EQ(splash->oriented.transform.b, 0.0) << orientation;
        EXPECT_DOUBLE_EQ(splash->oriented.width, 320.0) << orientation;
        EXPECT_DOUBLE_EQ(splash->oriented.height, 480.0) << orientation;
        // The phone's image is not reloaded for the orientation.
        EXPECT_EQ(splash->GetImageFile(), m_Root + "/LaunchImage@2x.png");
        EXPECT_EQ(splash->splashImageOrient, 1);
    }
}

TEST_F(LaunchScreenTest, OnAnIPadTheImageOfTheNewOrientationIsLoadedBeforeTheTurn)
{
    UseDevice("iPad3,4", 768.0f, 1024.0f, 2.0f, "7.0");
    WriteOrientations({"UIInterfaceOrientationPortrait", "UIInterfaceOrientationLandscapeLeft"});
    WriteImage("LaunchImage-700-Portrait@2x~ipad", 4, 4);
    WriteImage("LaunchImage-700-Landscape@2x~ipad", 4, 4);
    shell::Window window(1536, 2048);
    ShowSplashScreen(window);
    SplashScreenController* controller = SplashScreenController::Instance();
    SplashScreen* splash = controller->view();
    EXPECT_TRUE(splash->flexibleSize);
    EXPECT_TRUE(splash->autoresizesSubviews);
    EXPECT_EQ(splash->GetImageFile(), m_Root + "/LaunchImage-700-Portrait@2x~ipad.png");
    controller->rotateTo(4);
    EXPECT_EQ(splash->splashImageOrient, 4);
    EXPECT_EQ(splash->GetImageFile(), m_Root + "/LaunchImage-700-Landscape@2x~ipad.png");
    // The view turned with the controller: a quarter turn swaps its bounds.
    EXPECT_DOUBLE_EQ(splash->oriented.width, 1024.0);
    EXPECT_DOUBLE_EQ(splash->oriented.height, 768.0);
}

TEST_F(LaunchScreenTest, TheIndicatorShowsOnlyForAStyleOfZeroOrMoreCentredInItsParent)
{
    UseDevice("iPhone3,1", 320.0f, 480.0f, 2.0f, "6.1");
    shell::Window window(640, 960);
    ShowSplashScreen(window);
    ShowActivityIndicator(SplashScreen::Instance(), -1);
    EXPECT_EQ(ActivityIndicator::Instance(), nullptr);
    ShowActivityIndicator(SplashScreen::Instance(), 2);
    ActivityIndicator* indicator = ActivityIndicator::Instance();
    ASSERT_NE(indicator, nullptr);
    EXPECT_EQ(indicator->GetStyle(), 2);
    EXPECT_TRUE(indicator->IsAnimating());
    EXPECT_FLOAT_EQ(indicator->contentScale, 2.0f);
    EXPECT_FLOAT_EQ(indicator->GetCenterX(), 160.0f);
    EXPECT_FLOAT_EQ(indicator->GetCenterY(), 240.0f);
    // On top of the splash in the same window; a second show keeps the first indicator.
    ASSERT_EQ(window.GetOverlays().size(), 2u);
    EXPECT_EQ(window.GetOverlays()[1], indicator);
    ShowActivityIndicator(SplashScreen::Instance(), 0);
    EXPECT_EQ(ActivityIndicator::Instance(), indicator);
    // The splash going first leaves the indicator without a parent, not with a dangling one.
    HideSplashScreen();
    EXPECT_EQ(indicator->parent(), nullptr);
    indicator->layoutSubviews();
    HideActivityIndicator();
    EXPECT_EQ(ActivityIndicator::Instance(), nullptr);
    EXPECT_TRUE(window.GetOverlays().empty());
    HideActivityIndicator();
}
} // namespace
