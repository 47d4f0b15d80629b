// The media layer: pixel buffers and their byte checks, the texture cache on Mesa (made from and flushed
// again from the image), media times, and the scripted source's readers, items and notifications.

#include "Platform/Media/GLTextureCache.h"
#include "Platform/Media/MediaPlayback.h"
#include "Platform/Media/PixelBuffer.h"
#include "Tests/GfxDevice/GLES/Support/GlesTestHarness.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>
#include <vector>

// Checks the media layer part by part, with tables of cases where many inputs share one rule.
// Pixel buffers hold a frame's bytes, and the texture cache turns such a buffer into a GL texture,
// which is judged by reading a framebuffer back. The source tests script a movie in the shared
// MediaSource and then use it through assets, readers and items. That object outlives a test, so
// they reset it at the start and at the end. Status changes wait in it until DeliverPendingEvents
// is called.
TEST(MediaPixelBuffer, HeldBytesAreCheckedAgainstTheSizeWithoutOverflow)
{
    struct Case
    {
        uint32_t width, height;
        size_t bytes;
        uint32_t askedWidth, askedHeight;
        bool holds;
    };
    const uint32_t huge = std::numeric_limits<uint32_t>::max();
    // 4 x 2 needs 4 x 2 x 4 = 32 bytes, so 31 are too few. The asked size counts and not the
    // declared one: 64 bytes declared as 2 x 2 do hold 4 x 4. A zero width is refused although it
    // needs no bytes. In 32 bits, huge x huge would wrap to 1 pixel, or 4 bytes, and wrongly seem
    // to fit.
    const Case cases[] = {
        {4, 2, 32, 4, 2, true},  {4, 2, 31, 4, 2, false},       {4, 2, 0, 4, 2, false},     {4, 2, 32, 2, 2, true},
        {4, 2, 32, 0, 2, false}, {4, 2, 32, huge, huge, false}, {4, 2, 32, huge, 1, false}, {2, 2, 64, 4, 4, true},
    };
    for (const Case& c : cases)
    {
        const auto buffer = media::PixelBuffer::WithBytes(c.width, c.height, std::vector<uint8_t>(c.bytes, 7));
        EXPECT_EQ(buffer->HoldsPixels(c.askedWidth, c.askedHeight), c.holds)
            << c.bytes << " bytes for " << c.askedWidth << "x" << c.askedHeight;
    }
    // Pixels are there only while locked, and never for a buffer without bytes.
    const auto buffer = media::PixelBuffer::WithBytes(1, 1, std::vector<uint8_t>(4, 1));
    EXPECT_EQ(buffer->GetBaseAddress(), nullptr);
    // Locks are counted: after two locks and one unlock the address is still there, and the second
    // unlock takes it away.
    buffer->Lock();
    buffer->Lock();
    buffer->Unlock();
    EXPECT_NE(buffer->GetBaseAddress(), nullptr);
    buffer->Unlock();
    EXPECT_EQ(buffer->GetBaseAddress(), nullptr);
    const auto empty = media::PixelBuffer::WithBytes(1, 1, {});
    empty->Lock();
    EXPECT_EQ(empty->GetBaseAddress(), nullptr);
    empty->Unlock();
}

TEST(MediaPixelBuffer, CreationRefusesOtherFormatsAndEmptySizes)
{
    struct Case
    {
        uint32_t format, width, height;
        int32_t result;
    };
    // A wrong format has a result of its own, while an empty size and one too large to hold share
    // the invalid argument result.
    const Case cases[] = {{media::kPixelFormatBGRA, 8, 4, media::kMediaSuccess},
                          {0x34323076, 8, 4, media::kMediaInvalidPixelFormat},
                          {media::kPixelFormatBGRA, 0, 4, media::kMediaInvalidArgument},
                          {media::kPixelFormatBGRA, 0xFFFFFFFFu, 0xFFFFFFFFu, media::kMediaInvalidArgument}};
    for (const Case& c : cases)
    {
        media::PixelBufferAttributes attributes;
        attributes.pixelFormat = c.format;
        attributes.width = c.width;
        attributes.height = c.height;
        attributes.openGLESCompatibility = true;
        attributes.hasSurfaceProperties = true;
        int32_t result = 1;
        const auto buffer = media::PixelBuffer::Create(attributes, &result);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(buffer != nullptr, c.result == media::kMediaSuccess);
        if (buffer != nullptr)
        {
            // 8 x 4 pixels of 4 bytes make 128, so the rows carry no padding.
            EXPECT_EQ(buffer->GetDataSize(), 8u * 4u * 4u);
            EXPECT_TRUE(buffer->IsShareableWithGL());
        }
    }
    // GL compatibility alone does not make a buffer shareable; the surface properties are needed
    // too. The format stays at its default, which Create has to accept, as its result is used at
    // once.
    media::PixelBufferAttributes withoutSurface;
    withoutSurface.width = 2;
    withoutSurface.height = 2;
    withoutSurface.openGLESCompatibility = true;
    EXPECT_FALSE(media::PixelBuffer::Create(withoutSurface)->IsShareableWithGL());
}

TEST(MediaTextureCache, TexturesAreFilledWhenMadeAndAgainWhenTheCacheIsFlushed)
{
    std::string reason;
    // Without a usable Mesa there is nothing to draw with, so the test is skipped with the reason
    // given and does not fail.
    if (UseMesaGL(2, &reason) == nullptr)
        GTEST_SKIP() << reason;
    int32_t result = 1;
    const auto cache = media::GLTextureCache::Create(&GetGL(), &result);
    ASSERT_NE(cache, nullptr);
    EXPECT_EQ(result, media::kMediaSuccess);
    std::vector<uint8_t> bytes(2 * 2 * 4);
    // Sixteen bytes from 0 to 240 in steps of 16, all different, so a swapped channel or pixel
    // shows.
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<uint8_t>(i * 16);
    const auto image = media::PixelBuffer::WithBytes(2, 2, bytes);
    auto texture =
        cache->CreateTextureFromImage(image, GL_TEXTURE_2D, GL_RGBA, 2, 2, GL_BGRA_EXT, GL_UNSIGNED_BYTE, 0, &result);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(cache->GetLiveTextureCount(), 1u);

    const GLDispatchTable& gl = GetGL();
    GLuint framebuffer = 0;
    gl.glGenFramebuffers(1, &framebuffer);
    gl.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    // OpenGL ES 2 cannot read a texture back directly, so it is attached to a framebuffer and read
    // from there.
    gl.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture->GetName(), 0);
    // The image is BGRA and the read back RGBA, so red comes from the third byte and blue from the
    // first. Pixel (1, 0) starts at byte 4 and holds 64, 80, 96, 112, which must read as 96, 80,
    // 64, 112. The offset is what was added to the image's bytes since.
    auto expectFrame = [&](uint8_t offset, const char* name)
    {
        return ImageMatches(
            ReadPixelsRGBA(0, 0, 2, 2),
            [&](int x, int y, uint8_t out[4])
            {
                const size_t at = (static_cast<size_t>(y) * 2 + x) * 4;
                out[0] = static_cast<uint8_t>(at * 16 + 32 + offset);
                out[1] = static_cast<uint8_t>(at * 16 + 16 + offset);
                out[2] = static_cast<uint8_t>(at * 16 + offset);
                out[3] = static_cast<uint8_t>(at * 16 + 48 + offset);
            },
            0, name);
    };
    EXPECT_TRUE(expectFrame(0, "media_cache_made"));
    // The image changes under the texture; the flush shows it.
    image->Lock();
    // The address is null unless the buffer is locked, so the writes must stay between Lock and
    // Unlock.
    for (size_t i = 0; i < bytes.size(); ++i)
        image->GetBaseAddress()[i] = static_cast<uint8_t>(i * 16 + 1);
    image->Unlock();
    // Still the old frame: changing the image's bytes does not reach the texture by itself.
    EXPECT_TRUE(expectFrame(0, "media_cache_before_flush"));
    cache->Flush();
    EXPECT_TRUE(expectFrame(1, "media_cache_flushed"));
    gl.glBindFramebuffer(GL_FRAMEBUFFER, 0);
    gl.glDeleteFramebuffers(1, &framebuffer);

    // Dropping the test's handle must bring the count to zero, so the cache may not keep the
    // texture alive itself.
    texture.reset();
    EXPECT_EQ(cache->GetLiveTextureCount(), 0u);
    EXPECT_EQ(media::GLTextureCache::Create(nullptr, &result), nullptr);
    EXPECT_EQ(result, media::kMediaInvalidArgument);
}

TEST(MediaTime, ComparisonIsExactAcrossTimescalesAndInvalidTimesCountAsZero)
{
    struct Case
    {
        media::MediaTime a, b;
        int order;
    };
    // 1/3 equals 200/600 because 1 x 600 = 200 x 3. Two seconds are 1200/600, just above 1199/600.
    // In the last case the cross product 2 x INT64_MAX does not fit in 64 bits, yet the order must
    // come out right.
    const Case cases[] = {
        {media::MakeMediaTime(1, 3), media::MakeMediaTime(200, 600), 0},
        {media::MakeMediaTime(2, 1), media::MakeMediaTime(1199, 600), 1},
        {media::MediaTime{}, media::MakeMediaTime(0, 600), 0},
        {media::MediaTime{}, media::MakeMediaTime(1, 600), -1},
        {media::MakeMediaTime(INT64_MAX, 1), media::MakeMediaTime(INT64_MAX, 2), 1},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(media::CompareMediaTime(c.a, c.b), c.order);
        // Swapping the two times must turn the sign around, and leave 0 as 0.
        EXPECT_EQ(media::CompareMediaTime(c.b, c.a), -c.order);
    }
    EXPECT_EQ(media::MediaTimeSeconds(media::MakeMediaTime(300, 600)), 0.5);
    EXPECT_TRUE(media::IsFileURL("file:///a.mp4"));
    EXPECT_FALSE(media::IsFileURL("https://a.mp4"));
}

TEST(MediaSource, AReaderHandsOutTheFramesOfItsRangeThenCompletes)
{
    media::MediaSource& source = media::MediaSource::Shared();
    source.Reset();
    media::MovieScript movie;
    movie.tracks = {{media::TrackKind::kVideo, 1, 2.0f, 2.0f}};
    movie.duration = media::MakeMediaTime(3, 10);
    // Five frames at 0.0 to 0.4 seconds, two more than the range below lets through.
    for (int i = 0; i < 5; ++i)
        movie.frames.push_back({media::MakeMediaTime(i, 10), nullptr});
    source.AddMovie("file:///m.mp4", movie);
    const auto asset = media::MediaAsset::WithURL("file:///m.mp4");
    // Starts as true, so the check proves that WithAsset cleared it.
    bool failed = true;
    const auto reader = media::MediaAssetReader::WithAsset(asset, nullptr, &failed);
    EXPECT_FALSE(failed);
    // The range is 0 to 3/10 of a second with its end left out: frames 0, 1 and 2 are handed out,
    // and the frame at exactly 3/10 is not.
    reader->SetTimeRange(media::MakeMediaTime(0, 1), movie.duration);
    const auto output = media::MediaTrackOutput::WithTrack(movie.tracks[0], media::kPixelFormatBGRA);
    EXPECT_EQ(media::MediaTrackOutput::WithTrack(movie.tracks[0], 0x34323076), nullptr);
    ASSERT_TRUE(reader->CanAddOutput(*output));
    reader->AddOutput(output);
    EXPECT_FALSE(reader->CanAddOutput(*output)) << "an output joins one reader";
    EXPECT_EQ(output->CopyNextSampleBuffer(), nullptr) << "not reading yet";
    ASSERT_TRUE(reader->StartReading());
    std::vector<int64_t> times;
    // A null sample ends the loop, and the reader must then report that it has completed.
    while (auto sample = output->CopyNextSampleBuffer())
        times.push_back(sample->presentationTime.value);
    EXPECT_EQ(times, (std::vector<int64_t>{0, 1, 2}));
    EXPECT_EQ(reader->GetStatus(), media::MediaAssetReader::Status::kCompleted);
    // The attempt made before StartReading gave no sample and is not counted.
    EXPECT_EQ(source.GetSamplesCopied(), 3u);
    source.Reset();
}

TEST(MediaSource, AnItemBecomesReadyAtDeliveryAndOneGoneMeanwhileIsNotTold)
{
    media::MediaSource& source = media::MediaSource::Shared();
    source.Reset();
    source.AddMovie("file:///m.mp4", media::MovieScript{});
    const auto item = media::MediaPlayerItem::WithAsset(media::MediaAsset::WithURL("file:///m.mp4"));
    std::vector<media::MediaPlayerItem::Status> seen;
    // With true as the last argument the observer is told the current status at once, which is why
    // kUnknown is seen before any delivery.
    item->ObserveStatus([&](media::MediaPlayerItem::Status status) { seen.push_back(status); }, true);
    EXPECT_EQ(seen, (std::vector<media::MediaPlayerItem::Status>{media::MediaPlayerItem::Status::kUnknown}));
    EXPECT_EQ(source.DeliverPendingEvents(), 1u);
    EXPECT_EQ(seen.back(), media::MediaPlayerItem::Status::kReadyToPlay);
    // An item gone before its status arrives is simply not told.
    media::MediaPlayerItem::WithAsset(media::MediaAsset::WithURL("file:///m.mp4"));
    // The temporary item died at the end of its statement, but its waiting event is still taken
    // and counted.
    EXPECT_EQ(source.DeliverPendingEvents(), 1u);
    source.Reset();
}
