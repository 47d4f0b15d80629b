// The bundle's own files: the Info.plist the shell reads (orientations, status bar, indicator style) and the
// launch images, which decode at their sizes; a folder that cannot be written is refused with the reason.

#include "Platform/Core/PropertyList.h"
#include "Platform/Shell/PNGImage.h"
#include "Tools/ContentBuilder/BundleContent.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
TEST(BundleContentTest, WritesTheInfoPlistAndTheLaunchImagesThePhoneDefaultsPick)
{
    char pattern[] = "/tmp/zorva-bundle-content-XXXXXX";
    const char* dir = mkdtemp(pattern);
    ASSERT_NE(dir, nullptr);
    const std::string bundle = dir;
    core::string error;
    ASSERT_TRUE(WriteBundleFiles(bundle.c_str(), &error)) << error.c_str();

    const PropertyList info = PropertyList::ReadFile(bundle + "/Info.plist");
    EXPECT_EQ(
        info.GetStringArray("UISupportedInterfaceOrientations"),
        (std::vector<std::string>{"UIInterfaceOrientationLandscapeRight", "UIInterfaceOrientationLandscapeLeft"}));
    EXPECT_EQ(info.GetBoolean("UIStatusBarHidden"), true);
    EXPECT_EQ(info.GetInteger("Zorva_LoadingActivityIndicatorStyle"), kBundleLoadingIndicatorStyle);
    EXPECT_EQ(info.GetString("CFBundleName"), std::string("Tumblecrest"));

    struct Case
    {
        const char* name;
        int width;
        int height;
    };
    // The desktop's screen is the landscape window, 1136 x 640 points.
    const Case cases[] = {{"LaunchImage.png", 1136, 640},
                          {"LaunchImage@2x.png", 2272, 1280},
                          {"LaunchImage-700.png", 1136, 640},
                          {"LaunchImage-700@2x.png", 2272, 1280}};
    for (const Case& c : cases)
    {
        shell::RGBAImage image;
        ASSERT_TRUE(shell::LoadPNGFile(bundle + "/" + c.name, image)) << c.name;
        EXPECT_EQ(image.width, c.width) << c.name;
        EXPECT_EQ(image.height, c.height) << c.name;
    }
    std::error_code ignored;
    std::filesystem::remove_all(bundle, ignored);

    EXPECT_FALSE(WriteBundleFiles((bundle + "/missing/folder").c_str(), &error));
    EXPECT_NE(error.find("Info.plist"), core::string::npos) << error.c_str();
}
} // namespace
