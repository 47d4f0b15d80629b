// A decoded frame as the media layer receives it: declared width and height, then whatever bytes came. The
// texture cache either refuses the frame or uploads exactly width x height x 4 bytes that the frame holds
// (the recorder's upload reads every byte it is given, so a read past the end shows under the sanitizers).

#include "Platform/GLES/GLRecorder.h"
#include "Platform/Media/GLTextureCache.h"
#include "Platform/Media/PixelBuffer.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 6)
        return 0;
    const uint32_t width = data[0] | (static_cast<uint32_t>(data[1]) << 8);
    const uint32_t height = data[2] | (static_cast<uint32_t>(data[3]) << 8);
    const GLsizei askedWidth = data[4] % 64;
    const GLsizei askedHeight = data[5] % 64;
    std::vector<uint8_t> bytes(data + 6, data + size);
    const size_t held = bytes.size();

    static GLRecorder s_Recorder;
    static GLDispatchTable s_Table = s_Recorder.GetDispatch();
    static const uint8_t* s_Pixels = nullptr;
    static size_t s_Uploaded = 0;
    s_Table.glTexImage2D = [](GLenum, GLint, GLint, GLsizei w, GLsizei h, GLint, GLenum, GLenum, const void* pixels)
    {
        const size_t count = static_cast<size_t>(w) * static_cast<size_t>(h) * 4;
        volatile uint8_t sum = 0;
        for (size_t i = 0; i < count; ++i)
            sum = static_cast<uint8_t>(sum + static_cast<const uint8_t*>(pixels)[i]);
        s_Pixels = static_cast<const uint8_t*>(pixels);
        s_Uploaded = count;
    };
    s_Uploaded = 0;

    std::shared_ptr<media::GLTextureCache> cache = media::GLTextureCache::Create(&s_Table);
    std::shared_ptr<media::PixelBuffer> image = media::PixelBuffer::WithBytes(width, height, std::move(bytes));
    int32_t result = 0;
    std::shared_ptr<media::GLCacheTexture> texture = cache->CreateTextureFromImage(
        image, GL_TEXTURE_2D, GL_RGBA, askedWidth, askedHeight, GL_BGRA_EXT, GL_UNSIGNED_BYTE, 0, &result);
    if ((texture == nullptr) == (result == media::kMediaSuccess))
        std::abort();
    if (texture != nullptr && s_Uploaded > held)
        std::abort();
    if (texture != nullptr)
        cache->Flush();
    (void)s_Pixels;
    return 0;
}
