/*
 * Carries a drawn RGBA picture to the screen by way of a PNG file and maps touches back into its
 * pixels. ShowPictureOverWindow does the whole first showing, while WritePictureFile alone serves
 * a redraw of a view already on the window.
 */
#include "Classes/PictureOverlay.h"

#include "Platform/Core/ApplicationFolders.h"
#include "Platform/Shell/PNGImage.h"

#include <filesystem>
#include <fstream>
#include <system_error>

std::string OverlayPictureFile(const char* name)
{
    const std::string caches = GetCachesPath();
    return (caches.empty() ? std::filesystem::temp_directory_path().string() : caches) + "/" + name;
}

void WritePictureFile(int width, int height, const std::vector<uint8_t>& rgba, const std::string& file)
{
    shell::RGBAImage image;
    image.width = width;
    image.height = height;
    image.pixels = rgba;
    const std::vector<uint8_t> png = shell::EncodePNG(image);
    // The stream is a temporary, so the file is flushed and closed when this statement ends and
    // can be read as soon as the function returns.
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
}

void ShowPictureOverWindow(shell::ImageView& view, shell::Window& window, int width, int height,
                           const std::vector<uint8_t>& rgba, const std::string& file)
{
    std::error_code ignored;
    // Uses the error-code form, so a folder that cannot be made raises no exception here.
    std::filesystem::create_directories(std::filesystem::path(file).parent_path(), ignored);
    // The view receives only a path, so the file must be written before it is shown.
    WritePictureFile(width, height, rgba, file);
    view.ShowImageFile(file);
    view.SetFrame(
        shell::Rect{0.0f, 0.0f, static_cast<float>(window.GetWidth()), static_cast<float>(window.GetHeight())});
    view.AddToWindow(window);
}

std::pair<double, double> PicturePoint(const shell::ImageView& view, int pictureWidth, int pictureHeight, float x,
                                       float y)
{
    const shell::Rect frame = view.GetFrame();
    // With a picture 640 pixels wide in a frame 320 points wide, the scale is 2 and a touch 100
    // points from the left edge lands on pixel 200. An empty frame uses 1 to avoid dividing by
    // zero.
    const double scaleX = frame.width > 0.0f ? pictureWidth / static_cast<double>(frame.width) : 1.0;
    const double scaleY = frame.height > 0.0f ? pictureHeight / static_cast<double>(frame.height) : 1.0;
    return {(x - frame.x) * scaleX, (y - frame.y) * scaleY};
}
