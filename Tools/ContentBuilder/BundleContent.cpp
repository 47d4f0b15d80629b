#include "Tools/ContentBuilder/BundleContent.h"

#include "Platform/Core/PropertyList.h"
#include "Platform/Shell/PNGImage.h"
#include "Tools/ContentBuilder/InterfaceArt.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

namespace
{
struct LaunchImageFile
{
    const char* name;
    int scale;
};

// The launch images the launch screen picks on the default desktop device (a phone that is not 568 points
// high), at scale 1 and 2, below and from OS 7.0. The desktop's screen is the landscape window, 1136 x 640
// points by default, and a launch image is the size of the screen: the splash view stretches it over the
// window of another size.
constexpr int kLaunchWidth = 1136;
constexpr int kLaunchHeight = 640;
constexpr LaunchImageFile kLaunchImages[] = {
    {"LaunchImage.png", 1},
    {"LaunchImage@2x.png", 2},
    {"LaunchImage-700.png", 1},
    {"LaunchImage-700@2x.png", 2},
};

void Over(uint8_t* pixel, const uint8_t* source)
{
    const float sa = static_cast<float>(source[3]) / 255.0f;
    for (int c = 0; c < 3; ++c)
        pixel[c] = static_cast<uint8_t>(
            std::lround(static_cast<float>(source[c]) * sa + static_cast<float>(pixel[c]) * (1.0f - sa)));
}

// The game's first picture: a sky that pales towards the horizon over two snowy ridges, a bluish far one and a
// white near one, and the game's title lettering above the middle, where the loading indicator spins.
shell::RGBAImage MakeLaunchImage()
{
    const int width = kLaunchWidth;
    const int height = kLaunchHeight;
    shell::RGBAImage image;
    image.width = width;
    image.height = height;
    image.pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    const auto far = [](float x)
    { return 430.0f - 60.0f * std::sin(x * 0.0061f + 0.7f) - 25.0f * std::sin(x * 0.017f); };
    const auto near = [](float x)
    { return 520.0f - 45.0f * std::sin(x * 0.0043f + 2.1f) - 12.0f * std::sin(x * 0.021f); };
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            uint8_t* pixel = image.pixels.data() + (static_cast<size_t>(y) * static_cast<size_t>(width) + x) * 4;
            const float t = static_cast<float>(y) / static_cast<float>(height);
            float r = 70.0f + 130.0f * t, g = 140.0f + 90.0f * t, b = 235.0f + 15.0f * t;
            const float fx = static_cast<float>(x), fy = static_cast<float>(y);
            // Each ridge with a soft edge of a pixel and a little shade with depth below its line.
            const float farCover = std::clamp(fy - far(fx) + 0.5f, 0.0f, 1.0f);
            const float farShade = 1.0f - 0.12f * std::clamp((fy - far(fx)) / 200.0f, 0.0f, 1.0f);
            r += (176.0f * farShade - r) * farCover;
            g += (196.0f * farShade - g) * farCover;
            b += (232.0f * farShade - b) * farCover;
            const float nearCover = std::clamp(fy - near(fx) + 0.5f, 0.0f, 1.0f);
            const float nearShade = 1.0f - 0.08f * std::clamp((fy - near(fx)) / 120.0f, 0.0f, 1.0f);
            r += (246.0f * nearShade - r) * nearCover;
            g += (249.0f * nearShade - g) * nearCover;
            b += (255.0f * nearShade - b) * nearCover;
            pixel[0] = static_cast<uint8_t>(std::lround(std::clamp(r, 0.0f, 255.0f)));
            pixel[1] = static_cast<uint8_t>(std::lround(std::clamp(g, 0.0f, 255.0f)));
            pixel[2] = static_cast<uint8_t>(std::lround(std::clamp(b, 0.0f, 255.0f)));
            pixel[3] = 255;
        }
    if (const std::optional<AtlasImage> title = InterfaceArtSprite(kInterfaceTitleSprite))
    {
        const int left = (width - title->width) / 2;
        const int top = 110;
        for (int y = 0; y < title->height && top + y < height; ++y)
            for (int x = 0; x < title->width; ++x)
                if (left + x >= 0 && left + x < width)
                    Over(image.pixels.data() + (static_cast<size_t>(top + y) * width + (left + x)) * 4,
                         title->At(x, y));
    }
    return image;
}

// The image at twice its size, each pixel from the four nearest of the source.
shell::RGBAImage Doubled(const shell::RGBAImage& source)
{
    shell::RGBAImage image;
    image.width = source.width * 2;
    image.height = source.height * 2;
    image.pixels.resize(static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4);
    for (int y = 0; y < image.height; ++y)
    {
        const float sy = std::clamp((static_cast<float>(y) - 0.5f) * 0.5f, 0.0f, static_cast<float>(source.height - 1));
        const int y0 = static_cast<int>(sy), y1 = std::min(y0 + 1, source.height - 1);
        const float fy = sy - static_cast<float>(y0);
        for (int x = 0; x < image.width; ++x)
        {
            const float sx =
                std::clamp((static_cast<float>(x) - 0.5f) * 0.5f, 0.0f, static_cast<float>(source.width - 1));
            const int x0 = static_cast<int>(sx), x1 = std::min(x0 + 1, source.width - 1);
            const float fx = sx - static_cast<float>(x0);
            const auto at = [&](int px, int py, int c)
            { return static_cast<float>(source.pixels[(static_cast<size_t>(py) * source.width + px) * 4 + c]); };
            for (int c = 0; c < 4; ++c)
            {
                const float top = at(x0, y0, c) + (at(x1, y0, c) - at(x0, y0, c)) * fx;
                const float bottom = at(x0, y1, c) + (at(x1, y1, c) - at(x0, y1, c)) * fx;
                image.pixels[(static_cast<size_t>(y) * image.width + x) * 4 + c] =
                    static_cast<uint8_t>(std::lround(top + (bottom - top) * fy));
            }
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
    const shell::RGBAImage single = MakeLaunchImage();
    const shell::RGBAImage doubled = Doubled(single);
    // The splash view decodes its launch image on the main thread at every start, before the first frame.
    const std::vector<uint8_t> encoded[2] = {shell::EncodePNG(single, shell::PNGEncoding::kFastDecode),
                                             shell::EncodePNG(doubled, shell::PNGEncoding::kFastDecode)};
    for (const LaunchImageFile& file : kLaunchImages)
    {
        const std::vector<uint8_t>& png = encoded[file.scale - 1];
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
