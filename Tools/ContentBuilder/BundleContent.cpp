#include "Tools/ContentBuilder/BundleContent.h"

#include "Platform/Core/PropertyList.h"
#include "Platform/Shell/PNGImage.h"

#include <cstdio>

namespace
{
struct LaunchImageFile
{
    const char* name;
    int width;
    int height;
};

// Phone launch images at 320 x 480 points: the names the launch screen picks on a phone whose screen is not
// 568 points high, at scale 1 and 2, below and from OS 7.0.
constexpr LaunchImageFile kLaunchImages[] = {
    {"LaunchImage.png", 320, 480},
    {"LaunchImage@2x.png", 640, 960},
    {"LaunchImage-700.png", 320, 480},
    {"LaunchImage-700@2x.png", 640, 960},
};

// A snow-blue vertical gradient, light at the top.
shell::RGBAImage MakeLaunchImage(int width, int height)
{
    shell::RGBAImage image;
    image.width = width;
    image.height = height;
    image.pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    for (int y = 0; y < height; ++y)
    {
        const int shade = 235 - (y * 120) / height;
        for (int x = 0; x < width; ++x)
        {
            uint8_t* pixel = image.pixels.data() + (static_cast<size_t>(y) * static_cast<size_t>(width) + x) * 4;
            pixel[0] = static_cast<uint8_t>(shade - 40);
            pixel[1] = static_cast<uint8_t>(shade - 10);
            pixel[2] = static_cast<uint8_t>(shade + 20 > 255 ? 255 : shade + 20);
            pixel[3] = 255;
        }
    }
    return image;
}

bool WriteBytes(const core::string& path, const void* data, size_t size, core::string* error)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    bool written = file != nullptr && std::fwrite(data, 1, size, file) == size;
    if (file != nullptr && std::fclose(file) != 0)
        written = false;
    if (!written && error != nullptr)
        *error = "Cannot write \"" + path + "\"";
    return written;
}

PropertyListValue StringValue(const char* text)
{
    PropertyListValue value;
    value.kind = PropertyListValue::Kind::kString;
    value.text = text;
    return value;
}
} // namespace

core::string MakeBundleInfoText()
{
    std::map<std::string, PropertyListValue> entries;
    entries["CFBundleName"] = StringValue("Tumblecrest");
    entries["CFBundleIdentifier"] = StringValue("com.zorva.tumblecrest");
    // The player settings' auto rotation between the two landscape orientations.
    PropertyListValue orientations;
    orientations.kind = PropertyListValue::Kind::kArray;
    orientations.array = {StringValue("UIInterfaceOrientationLandscapeRight"),
                          StringValue("UIInterfaceOrientationLandscapeLeft")};
    entries["UISupportedInterfaceOrientations"] = orientations;
    PropertyListValue statusBarHidden;
    statusBarHidden.kind = PropertyListValue::Kind::kBoolean;
    statusBarHidden.boolean = true;
    entries["UIStatusBarHidden"] = statusBarHidden;
    PropertyListValue style;
    style.kind = PropertyListValue::Kind::kInteger;
    style.integer = kBundleLoadingIndicatorStyle;
    entries["Zorva_LoadingActivityIndicatorStyle"] = style;
    return WritePropertyList(entries).c_str();
}

bool WriteBundleFiles(const core::string& bundleFolder, core::string* error)
{
    const core::string info = MakeBundleInfoText();
    if (!WriteBytes(bundleFolder + "/Info.plist", info.c_str(), info.size(), error))
        return false;
    for (const LaunchImageFile& file : kLaunchImages)
    {
        const std::vector<uint8_t> png = shell::EncodePNG(MakeLaunchImage(file.width, file.height));
        if (png.empty())
        {
            if (error != nullptr)
                *error = core::string("Cannot encode the launch image ") + file.name;
            return false;
        }
        if (!WriteBytes(bundleFolder + "/" + file.name, png.data(), png.size(), error))
            return false;
    }
    return true;
}
