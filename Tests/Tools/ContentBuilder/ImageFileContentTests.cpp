// Textures from image files: a PNG becomes an ARGB32 Texture2D and a JPEG an RGB24 one, each at the file's
// size with no mip chain, named and made by the session; unreadable files and files that are no picture are
// refused with the reason.

#include "Runtime/Graphics/Texture2D.h"
#include "Tests/Graphics/ImageFileTestSupport.h"
#include "Tools/ContentBuilder/ContentSession.h"
#include "Tools/ContentBuilder/ImageFileContent.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
// Writes small image files into a temporary folder, has a content session make textures from them,
// and checks format, size, name and row order. The helper below puts encoded bytes on disk,
// because the maker takes a path and not a buffer. A text file and a missing path then go through
// the same call to show that it returns null and fills in a reason. The folder has to outlive
// those calls, so it is removed after the session's block has closed.
void WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    // Binary mode keeps newline bytes inside the image data unchanged. The stream closes when the
    // function returns, so the whole file is on disk before a test opens it.
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

TEST(ImageFileContentTest, PNGAndJPEGFilesBecomeTexturesInTheirDecodedFormatWithoutMips)
{
    char pattern[] = "/tmp/zorva-image-content-XXXXXX";
    // mkdtemp writes the final name over the X's, so the pattern has to be a writable array and
    // not a pointer to a literal.
    const char* dir = mkdtemp(pattern);
    ASSERT_NE(dir, nullptr);
    const std::string folder = dir;

    imagefiles::PNGSpec spec;
    spec.width = 5;
    spec.height = 3;
    spec.colorType = PNG_COLOR_TYPE_RGBA;
    std::vector<std::vector<uint8_t>> rows(3, std::vector<uint8_t>(20, 0));
    rows[0][0] = 11; // the file's top-left red: the texture's last row
    rows[0][3] = 200;
    WriteFileBytes(folder + "/panel.png", imagefiles::WritePNG(spec, rows));
    // One byte per pixel, a grey picture: the table below still expects RGB24 for it.
    const std::vector<uint8_t> grey(8 * 4, 128);
    WriteFileBytes(folder + "/sky.jpg", imagefiles::WriteJPEG(8, 4, 1, grey.data(), 90));
    WriteFileBytes(folder + "/notes.txt", {'h', 'e', 'l', 'l', 'o'});

    struct Case
    {
        const char* file;
        const char* name;
        int format;
        int width;
        int height;
    };
    const Case cases[] = {
        {"panel.png", "Panel", kTexFormatARGB32, 5, 3},
        {"sky.jpg", "Sky", kTexFormatRGB24, 8, 4},
    };
    {
        ContentSession session;
        for (const Case& c : cases)
        {
            core::string error;
            Texture2D* texture = MakeTexture2DFromImageFile(session, (folder + "/" + c.file).c_str(), c.name, &error);
            ASSERT_NE(texture, nullptr) << c.file << ": " << error.c_str();
            EXPECT_STREQ(texture->GetName(), c.name);
            EXPECT_EQ(texture->GetTextureFormat(), c.format) << c.file;
            EXPECT_EQ(texture->GetDataWidth(), c.width) << c.file;
            EXPECT_EQ(texture->GetDataHeight(), c.height) << c.file;
            EXPECT_FALSE(texture->HasMipMap()) << c.file;
            EXPECT_TRUE(texture->IsPersistent()) << c.file;
        }
        Texture2D* panel = MakeTexture2DFromImageFile(session, (folder + "/panel.png").c_str(), "Panel", nullptr);
        ASSERT_NE(panel, nullptr);
        // Row 2 of 3, with 5 pixels of 4 bytes each, starts at byte 40. The file's first row ends
        // up there because the texture stores its rows bottom up.
        const uint8_t* topLeft = panel->GetRawImageData(0) + 2 * 5 * 4;
        EXPECT_EQ(topLeft[0], 200); // alpha first
        EXPECT_EQ(topLeft[1], 11);

        const struct
        {
            const char* file;
            const char* reason;
        } refused[] = {
            {"notes.txt", "is neither a PNG nor a JPEG file"},
            {"missing.png", "Cannot read"},
        };
        for (const auto& r : refused)
        {
            // A new string for each file, so that a reason left by the previous one cannot satisfy
            // the check.
            core::string error;
            EXPECT_EQ(MakeTexture2DFromImageFile(session, (folder + "/" + r.file).c_str(), "X", &error), nullptr);
            EXPECT_NE(std::string(error.c_str()).find(r.reason), std::string::npos) << error.c_str();
        }
    }
    std::filesystem::remove_all(folder);
    EXPECT_TRUE(std::filesystem::exists(RepositoryFilePath("README.md").c_str()));
}
} // namespace
