// Texture2D's upload: the texture's own buffer when the device takes its size, else a filtered copy at GL
// size for the texture ID and an edge-padded copy for the unscaled ID; unreadable textures free their buffer.
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Tests/GfxDevice/GfxReportCapture.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <future>

#include "TextureTestSupport.h"

namespace
{
class Texture2DUploadTest : public TextureTest
{
  protected:
    // A 100 x 100 RGBA32 texture whose texel (x, y) is (x, y, 7, 255).
    Texture2D* MakeGradient()
    {
        Texture2D* texture = MakeTexture();
        EXPECT_TRUE(texture->InitTexture(100, 100, kTexFormatRGBA32, 0, 1));
        uint8_t* data = texture->GetRawImageData();
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 100; ++x)
            {
                uint8_t* p = data + (y * 100 + x) * 4;
                p[0] = static_cast<uint8_t>(x);
                p[1] = static_cast<uint8_t>(y);
                p[2] = 7;
                p[3] = 255;
            }
        return texture;
    }
    static const uint8_t* Texel(const std::vector<uint8_t>& level, int width, int x, int y)
    {
        return &level[(static_cast<size_t>(y) * width + x) * 4];
    }
};

TEST_F(Texture2DUploadTest, RestrictedNPOTUploadsTheTexturesOwnBuffer)
{
    GetGraphicsCaps().npotSupport = 1;
    Texture2D* texture = MakeGradient();
    texture->UploadTexture(false);
    ASSERT_EQ(device.uploads.size(), 1u);
    const TextureRecordingDevice::UploadCall& call = device.uploads[0];
    EXPECT_EQ(call.texture, texture->GetTextureID());
    EXPECT_EQ(call.width, 100);
    EXPECT_EQ(call.height, 100);
    EXPECT_EQ(call.uploadFlags, 1u); // not uploaded before
    EXPECT_EQ(std::memcmp(call.firstLevel.data(), texture->GetRawImageData(), call.firstLevel.size()), 0);
    EXPECT_TRUE(texture->IsUploaded());
    EXPECT_FALSE(texture->IsUnscaledUploaded());
    ASSERT_FALSE(device.params.empty());
    EXPECT_EQ(device.params.back().texture, texture->GetTextureID());
}

TEST_F(Texture2DUploadTest, WithoutNPOTAFilteredCopyAndAnEdgePaddedCopyGoUp)
{
    GetGraphicsCaps().npotSupport = 0;
    Texture2D* texture = MakeGradient();
    texture->UploadTexture(false);
    ASSERT_EQ(device.uploads.size(), 2u);
    const TextureRecordingDevice::UploadCall& scaled = device.uploads[0];
    const TextureRecordingDevice::UploadCall& padded = device.uploads[1];
    EXPECT_EQ(scaled.texture, texture->GetTextureID());
    EXPECT_EQ(padded.texture, texture->GetUnscaledTextureID());
    for (const TextureRecordingDevice::UploadCall* call : {&scaled, &padded})
    {
        EXPECT_EQ(call->width, 128);
        EXPECT_EQ(call->height, 128);
        EXPECT_EQ(call->format, kTexFormatRGBA32);
        ASSERT_EQ(call->firstLevel.size(), 128u * 128u * 4u);
    }
    // The scaled copy stretches the gradient over the whole 128 x 128 (its far corner reaches 99).
    EXPECT_EQ(Texel(scaled.firstLevel, 128, 0, 0)[0], 0);
    EXPECT_GE(Texel(scaled.firstLevel, 128, 127, 127)[0], 98);
    EXPECT_GE(Texel(scaled.firstLevel, 128, 127, 127)[1], 98);
    // The padded copy keeps texels in place and repeats the last column and row.
    EXPECT_EQ(Texel(padded.firstLevel, 128, 50, 60)[0], 50);
    EXPECT_EQ(Texel(padded.firstLevel, 128, 50, 60)[1], 60);
    EXPECT_EQ(Texel(padded.firstLevel, 128, 120, 60)[0], 99);
    EXPECT_EQ(Texel(padded.firstLevel, 128, 120, 60)[1], 60);
    EXPECT_EQ(Texel(padded.firstLevel, 128, 30, 127)[1], 99);
    EXPECT_TRUE(texture->IsUnscaledUploaded());
    EXPECT_TRUE(texture->HasImageData());
}

TEST_F(Texture2DUploadTest, CompressedTexturesWithoutFullNPOTGetADecodedScaledCopyAndABlockCopy)
{
    GetGraphicsCaps().npotSupport = 1;
    Texture2D* texture = MakeTexture();
    ASSERT_TRUE(texture->InitTexture(60, 60, kTexFormatETC1_RGB4, 0, 1));
    const int size = texture->GetCompleteImageSize(); // 15 x 15 blocks of 8 bytes
    for (int i = 0; i < size; ++i)
        texture->GetRawImageData()[i] = static_cast<uint8_t>(1 + i % 251);
    texture->UploadTexture(false);
    ASSERT_EQ(device.uploads.size(), 2u);
    EXPECT_EQ(device.uploads[0].format, kTexFormatRGBA32);
    EXPECT_EQ(device.uploads[0].width, 64);
    EXPECT_EQ(device.uploads[0].height, 64);
    EXPECT_EQ(device.uploads[1].texture, texture->GetUnscaledTextureID());
    EXPECT_EQ(device.uploads[1].format, kTexFormatETC1_RGB4);
    EXPECT_EQ(device.uploads[1].width, 64);
    EXPECT_EQ(device.uploads[1].height, 64);
    // The block copy keeps every source block in place in the 16 x 16 grid and zero-fills the rest.
    const std::vector<uint8_t>& blocks = device.uploads[1].firstLevel;
    ASSERT_EQ(blocks.size(), 16u * 16u * 8u);
    const uint8_t* source = texture->GetRawImageData();
    for (int by = 0; by < 16; ++by)
        for (int bx = 0; bx < 16; ++bx)
            for (int b = 0; b < 8; ++b)
            {
                const uint8_t expected = (bx < 15 && by < 15) ? source[(by * 15 + bx) * 8 + b] : 0;
                ASSERT_EQ(blocks[(static_cast<size_t>(by) * 16 + bx) * 8 + b], expected) << bx << "," << by;
            }
}

TEST_F(Texture2DUploadTest, UnreadableTexturesFreeTheirBufferAfterUpload)
{
    Texture2D* texture = MakeGradient();
    texture->SetIsReadable(false);
    texture->UploadTexture(false);
    EXPECT_FALSE(texture->HasImageData());
    EXPECT_EQ(texture->GetCompleteImageSize(), 0);
    GfxReportCapture reports;
    texture->UploadTexture(false);
    EXPECT_EQ(device.uploads.size(), 1u);
    EXPECT_EQ(reports.CountOf("No Texture memory available to upload", kLogTypeError), 1u);
}
TEST_F(Texture2DUploadTest, QueuedTexturesUploadInQueueOrderAndLeaveTheQueueWhenDestroyed)
{
    Texture2D* first = MakeGradient();
    Texture2D* second = MakeGradient();
    Texture2D* dropped = MakeGradient();
    Texture2D* empty = MakeTexture();
    second->QueueForUpload();
    first->QueueForUpload();
    empty->QueueForUpload();
    dropped->QueueForUpload();
    textures.pop_back();
    textures.erase(std::find(textures.begin(), textures.end(), dropped));
    textures.push_back(empty);
    DestroySingleObject(dropped);
    EXPECT_EQ(Texture2D::GetQueuedUploadCount(), 3u);
    Texture2D::UploadQueuedTextures();
    EXPECT_EQ(Texture2D::GetQueuedUploadCount(), 0u);
    ASSERT_EQ(device.uploads.size(), 2u); // the texture without a buffer is passed over
    EXPECT_EQ(device.uploads[0].texture, second->GetTextureID());
    EXPECT_EQ(device.uploads[1].texture, first->GetTextureID());
}

TEST_F(Texture2DUploadTest, ABatchAbove512KiBKeepsTheQueueLockedWhileItUploads)
{
    struct Case
    {
        int size;         // RGBA32 sides of each of the two queued textures
        bool queueLocked; // whether a loading-thread append waits for the uploads
    };
    const Case cases[] = {{256, false}, {512, true}}; // 2 x 256 KiB is at the threshold, 2 x 1 MiB above it
    for (const Case& c : cases)
    {
        Texture2D* first = MakeTexture();
        Texture2D* second = MakeTexture();
        ASSERT_TRUE(first->InitTexture(c.size, c.size, kTexFormatRGBA32, 0, 1));
        ASSERT_TRUE(second->InitTexture(c.size, c.size, kTexFormatRGBA32, 0, 1));
        Texture2D* late = MakeTexture();
        first->QueueForUpload();
        second->QueueForUpload();

        // During the first upload a loading thread appends another texture; it gets the mutex only when the
        // batch does not hold it.
        std::future<void> append;
        bool appendedDuringUpload = false;
        device.onUpload = [&](TextureID id)
        {
            if (id != first->GetTextureID())
                return;
            append = std::async(std::launch::async, [late] { late->QueueForUpload(); });
            appendedDuringUpload =
                append.wait_for(std::chrono::milliseconds(c.queueLocked ? 100 : 10000)) == std::future_status::ready;
        };
        device.uploads.clear();
        Texture2D::UploadQueuedTextures();
        device.onUpload = nullptr;
        append.wait();
        EXPECT_EQ(appendedDuringUpload, !c.queueLocked) << c.size;
        ASSERT_EQ(device.uploads.size(), 2u);
        EXPECT_EQ(device.uploads[0].texture, first->GetTextureID());
        EXPECT_EQ(device.uploads[1].texture, second->GetTextureID());
        EXPECT_EQ(Texture2D::GetQueuedUploadCount(), 1u); // the late one waits for the next drain
        Texture2D::UploadQueuedTextures();
        EXPECT_EQ(Texture2D::GetQueuedUploadCount(), 0u);
    }
}

TEST_F(Texture2DUploadTest, AfterLoadUploadsUnlessThereIsNothingOrItIsAlreadyUp)
{
    Texture2D* texture = MakeGradient();
    texture->AwakeAfterLoad(2);
    EXPECT_EQ(device.uploads.size(), 1u);
    texture->AwakeAfterLoad(2); // already uploaded
    EXPECT_EQ(device.uploads.size(), 1u);
    texture->AwakeAfterLoad(0);
    EXPECT_EQ(device.uploads.size(), 2u);
    Texture2D* empty = MakeTexture();
    empty->AwakeAfterLoad(0);
    EXPECT_EQ(device.uploads.size(), 2u);
}
// The loading thread does not wait for its queued textures to go up: one may be awoken on the main thread
// while it is still queued. The queue then goes up first, in its order, and nothing goes up twice.
TEST_F(Texture2DUploadTest, AnAwakeOfATextureStillQueuedUploadsTheQueueFirstAndEachTextureOnce)
{
    Texture2D* earlier = MakeGradient();
    Texture2D* awoken = MakeGradient();
    Texture2D* later = MakeGradient();
    earlier->SetIsReadable(true);
    awoken->SetIsReadable(true);
    later->SetIsReadable(true);
    earlier->QueueForUpload();
    awoken->QueueForUpload();
    later->QueueForUpload();
    awoken->AwakeAfterLoad(3);
    ASSERT_EQ(device.uploads.size(), 3u);
    EXPECT_EQ(device.uploads[0].texture, earlier->GetTextureID());
    EXPECT_EQ(device.uploads[1].texture, awoken->GetTextureID());
    EXPECT_EQ(device.uploads[2].texture, later->GetTextureID());
    EXPECT_EQ(Texture2D::GetQueuedUploadCount(), 0u);
    earlier->AwakeAfterLoad(3);
    Texture2D::UploadQueuedTextures();
    EXPECT_EQ(device.uploads.size(), 3u);

    // Not queued: the awake uploads the texture alone, as before.
    Texture2D* alone = MakeGradient();
    alone->AwakeAfterLoad(3);
    ASSERT_EQ(device.uploads.size(), 4u);
    EXPECT_EQ(device.uploads[3].texture, alone->GetTextureID());
}

TEST_F(Texture2DUploadTest, ApplyRebuildsMipsUploadsAndFreesTheBufferWhenNoLongerReadable)
{
    Texture2D* texture = MakeTexture();
    ASSERT_TRUE(texture->InitTexture(4, 4, kTexFormatRGBA32, kTexture2DMipMap, 1));
    uint8_t* data = texture->GetRawImageData();
    std::memset(data, 200, 4 * 4 * 4); // level 0 only; the smaller levels still hold the fresh fill
    texture->Apply(true, true);
    ASSERT_EQ(device.uploads.size(), 1u);
    EXPECT_EQ(device.uploads[0].mipCount, 3);
    EXPECT_FALSE(texture->HasImageData());
    EXPECT_FALSE(texture->IsReadable());
    // Not reloadable any more: a reload neither takes the device copy down nor uploads anything.
    texture->UploadToGfxDevice();
    EXPECT_EQ(device.uploads.size(), 1u);
    Texture::ReloadAll(true, true);
    EXPECT_EQ(device.uploads.size(), 1u);
    EXPECT_TRUE(device.deleted.empty());
    EXPECT_TRUE(texture->IsUploaded());
    // Its release still does.
    const TextureID id = texture->GetTextureID();
    textures.erase(std::find(textures.begin(), textures.end(), texture));
    DestroySingleObject(texture);
    EXPECT_EQ(device.deleted, std::vector<TextureID>{id});
}

TEST_F(Texture2DUploadTest, RebuildMipMapRecomputesLevelsFromLevelZeroAndRefusesCompressedFormats)
{
    Texture2D* texture = MakeTexture();
    ASSERT_TRUE(texture->InitTexture(4, 4, kTexFormatRGBA32, kTexture2DMipMap, 1));
    std::memset(texture->GetRawImageData(), 40, 4 * 4 * 4);
    texture->RebuildMipMap();
    const uint8_t* last = texture->GetRawImageData() + CalculateMipMapOffset(4, 4, kTexFormatRGBA32, 2);
    EXPECT_EQ(last[0], 40);
    EXPECT_EQ(last[3], 40);

    Texture2D* compressed = MakeTexture();
    ASSERT_TRUE(compressed->InitTexture(8, 8, kTexFormatDXT1, kTexture2DMipMap, 1));
    GfxReportCapture reports;
    compressed->RebuildMipMap();
    EXPECT_EQ(reports.CountOf("Rebuilding mipmaps of compressed textures is not supported", kLogTypeError), 1u);
}
TEST_F(Texture2DUploadTest, ReadPixelsClipsToTheScreenAndTheTexture)
{
    Texture2D* texture = MakeTexture();
    ASSERT_TRUE(texture->InitTexture(64, 64, kTexFormatRGB24, 0, 1));
    device.BeginFrame();
    struct Case
    {
        int x, y, width, height, destX, destY;
        bool reads;
        int readX, readWidth, readHeight;
    };
    const Case cases[] = {
        {-10, 0, 50, 8, 0, 0, true, 0, 40, 8},     // 40 columns from screen column 0
        {0, 0, 100, 100, 10, 20, true, 0, 54, 44}, // cut at the texture's edges
        {-60, 0, 50, 8, 0, 0, false, 0, 0, 0},     // wholly left of the screen
        {0, -8, 10, 8, 0, 0, false, 0, 0, 0},      // wholly below it
    };
    for (const Case& c : cases)
    {
        device.reads.clear();
        texture->ReadPixels(0, c.x, c.y, c.width, c.height, c.destX, c.destY, false, false);
        ASSERT_EQ(device.reads.size(), c.reads ? 1u : 0u) << c.x << "," << c.y;
        if (!c.reads)
            continue;
        EXPECT_EQ(device.reads[0].x, c.readX);
        EXPECT_EQ(device.reads[0].width, c.readWidth);
        EXPECT_EQ(device.reads[0].height, c.readHeight);
        EXPECT_EQ(device.reads[0].destX, c.destX);
    }
    GfxReportCapture reports;
    texture->ReadPixels(0, 0, 0, 4, 4, 64, 0, false, false);
    EXPECT_EQ(reports.CountOf("Trying to read pixels out of bounds", kLogTypeError), 1u);
    texture->ReadPixels(1, 0, 0, 4, 4, 0, 0, false, false);
    EXPECT_EQ(reports.CountOf("ReadPixels called on undefined image 1 (valid values are 0 - 0", kLogTypeError), 1u);
    device.EndFrame();
}
} // namespace
