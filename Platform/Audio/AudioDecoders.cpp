/*
 * Recognises WAV and Ogg Vorbis data by its leading bytes and turns it into one block of
 * interleaved PCM. The WAV side walks the chunk list to a layout first, and DecodeWAV then checks
 * that layout against the real size and copies the samples. The Ogg side hands libvorbisfile a
 * small in-memory stream through read, seek and tell callbacks and collects 16-bit output until
 * the stream ends. Failures come back as result codes, and both decoders check the sound type
 * before they decode anything.
 */
#include "Platform/Audio/AudioDecoders.h"

#include "Platform/Audio/AudioKit.h"

#include <algorithm>
#include <cstring>
#include <vorbis/vorbisfile.h>

namespace audiokit
{
namespace
{
// Built byte by byte, so it works at odd addresses and on either byte order: 44 AC 00 00 (hex)
// gives 44100. The caller must have checked that four bytes are there.
uint32_t ReadLE32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}
uint16_t ReadLE16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

constexpr uint16_t kWaveFormatPCM = 1;
constexpr uint16_t kWaveFormatFloat = 3;
constexpr uint16_t kWaveFormatExtensible = 0xFFFE;
constexpr int kMaxChannels = 16;
} // namespace

int DetectSoundType(const uint8_t* data, size_t size)
{
    if (data == nullptr)
        return kSoundTypeUnknown;
    // The size test comes first so that memcmp stays inside the data. Bytes 4 to 7, the RIFF
    // length, are not looked at.
    if (size >= 12 && std::memcmp(data, "RIFF", 4) == 0 && std::memcmp(data + 8, "WAVE", 4) == 0)
        return kSoundTypeWAV;
    if (size >= 4 && std::memcmp(data, "OggS", 4) == 0)
        return kSoundTypeOggVorbis;
    return kSoundTypeUnknown;
}

// Steps from chunk to chunk until "data" turns up, remembering the last "fmt " on the way. The
// layout is written only on success; kResultFileEOF tells the caller that a longer piece of the
// file may still parse.
int ParseWAVHeader(const uint8_t* data, size_t size, WAVLayout& out)
{
    if (size < 12)
        return kResultFileEOF;
    if (DetectSoundType(data, size) != kSoundTypeWAV)
        return kResultFormat;
    size_t position = 12;
    bool haveFormat = false;
    uint16_t tag = 0, channels = 0, bits = 0, blockAlign = 0;
    uint32_t rate = 0;
    for (;;)
    {
        // The position never passes the size here (12 is checked above, later steps at the loop's
        // end), so the subtraction cannot wrap.
        if (size - position < 8)
            return kResultFileEOF;
        const uint8_t* chunk = data + position;
        const uint32_t chunkSize = ReadLE32(chunk + 4);
        const size_t bodyStart = position + 8;
        if (std::memcmp(chunk, "data", 4) == 0)
        {
            // The samples cannot be read without a format, so a "data" chunk ahead of "fmt " is
            // refused, as are zero or too many channels and a zero rate.
            if (!haveFormat || channels == 0 || channels > kMaxChannels || rate == 0)
                return kResultFormat;
            int format = kFormatNone;
            if (tag == kWaveFormatPCM)
                format = bits == 8    ? kFormatPCM8
                         : bits == 16 ? kFormatPCM16
                         : bits == 24 ? kFormatPCM24
                         : bits == 32 ? kFormatPCM32
                                      : kFormatNone;
            else if (tag == kWaveFormatFloat && bits == 32)
                format = kFormatPCMFloat;
            if (format == kFormatNone)
                return kResultFormat;
            const size_t frameBytes = static_cast<size_t>(channels) * static_cast<size_t>(BytesPerSample(format));
            // A block alignment of 0 is let through; any other value must match the computed
            // frame, 4 bytes for 16-bit stereo.
            if (blockAlign != 0 && blockAlign != frameBytes)
                return kResultFormat;
            out.format = format;
            out.channels = channels;
            // The cap of 1048576 keeps the unsigned rate within the int.
            out.frequency = static_cast<int>(std::min<uint32_t>(rate, 1u << 20));
            out.dataOffset = bodyStart;
            // Not compared with the size here, because the caller may hold just the front of the
            // file. Whoever reads the samples has to do that.
            out.dataBytes = chunkSize;
            return kResultOK;
        }
        // Any other chunk lies wholly in the header.
        if (chunkSize > size - bodyStart)
            return kResultFileEOF;
        const uint8_t* body = data + bodyStart;
        if (std::memcmp(chunk, "fmt ", 4) == 0)
        {
            if (chunkSize < 16)
                return kResultFormat;
            tag = ReadLE16(body);
            channels = ReadLE16(body + 2);
            rate = ReadLE32(body + 4);
            blockAlign = ReadLE16(body + 12);
            bits = ReadLE16(body + 14);
            if (tag == kWaveFormatExtensible && chunkSize >= 40)
                tag = ReadLE16(body + 24); // the sub-format's first two bytes
            haveFormat = true;
        }
        // RIFF chunks are padded to an even length: a 17-byte body moves the position on by 18.
        position = bodyStart + chunkSize + (chunkSize & 1u);
        if (position > size)
            return kResultFileEOF;
    }
}

int DecodeWAV(const uint8_t* data, size_t size, DecodedAudio& out)
{
    WAVLayout layout;
    // Here the whole file is expected, so a header that runs out is a format error too. The offset
    // is subtracted only after a successful parse, when it is at most the size.
    if (ParseWAVHeader(data, size, layout) != kResultOK || layout.dataBytes > size - layout.dataOffset)
        return kResultFormat;
    const size_t frameBytes = static_cast<size_t>(layout.channels) * static_cast<size_t>(BytesPerSample(layout.format));
    // Drops a cut-off last frame: with 4-byte frames, 1002 bytes leave 1000.
    const size_t usable = layout.dataBytes - layout.dataBytes % frameBytes;
    const uint8_t* body = data + layout.dataOffset;
    out.format = layout.format;
    out.channels = layout.channels;
    out.frequency = layout.frequency;
    out.samples.assign(body, body + usable);
    if (out.format == kFormatPCM8) // WAV keeps 8-bit data unsigned; the kit holds it signed
        for (uint8_t& byte : out.samples)
            byte = static_cast<uint8_t>(byte ^ 0x80);
    return kResultOK;
}

namespace
{
struct OggMemory
{
    const uint8_t* data;
    size_t size;
    size_t position;
};

// Works like fread: hands out whole elements only, and 0 tells the library that the data has
// ended.
size_t OggRead(void* destination, size_t elementSize, size_t count, void* source)
{
    OggMemory& memory = *static_cast<OggMemory*>(source);
    if (elementSize == 0)
        return 0;
    const size_t available = (memory.size - memory.position) / elementSize;
    const size_t taken = std::min(count, available);
    std::memcpy(destination, memory.data + memory.position, taken * elementSize);
    memory.position += taken * elementSize;
    return taken;
}

int OggSeek(void* source, ogg_int64_t offset, int whence)
{
    OggMemory& memory = *static_cast<OggMemory*>(source);
    ogg_int64_t base = whence == SEEK_SET   ? 0
                       : whence == SEEK_CUR ? static_cast<ogg_int64_t>(memory.position)
                                            : static_cast<ogg_int64_t>(memory.size);
    const ogg_int64_t target = base + offset;
    // The end itself is a valid target, since vorbisfile seeks there to learn the length.
    if (target < 0 || target > static_cast<ogg_int64_t>(memory.size))
        return -1;
    memory.position = static_cast<size_t>(target);
    return 0;
}

long OggTell(void* source)
{
    return static_cast<long>(static_cast<OggMemory*>(source)->position);
}
} // namespace

int DecodeOggVorbis(const uint8_t* data, size_t size, DecodedAudio& out)
{
    if (DetectSoundType(data, size) != kSoundTypeOggVorbis)
        return kResultFormat;
    OggMemory memory{data, size, 0};
    OggVorbis_File file;
    // There is no close callback because the bytes belong to the caller; ov_clear frees only the
    // library's own state.
    const ov_callbacks callbacks = {&OggRead, &OggSeek, nullptr, &OggTell};
    if (ov_open_callbacks(&memory, &file, nullptr, 0, callbacks) != 0)
        return kResultFormat;
    const vorbis_info* info = ov_info(&file, -1);
    if (info == nullptr || info->channels <= 0 || info->channels > kMaxChannels || info->rate <= 0)
    {
        ov_clear(&file);
        return kResultFormat;
    }
    out.format = kFormatPCM16;
    out.channels = info->channels;
    out.frequency = static_cast<int>(info->rate);
    out.samples.clear();
    char buffer[8192];
    int section = 0;
    for (;;)
    {
        // Asks for little-endian, 2-byte, signed samples, which is what kFormatPCM16 promises. One
        // call may return far less than the buffer holds.
        const long got = ov_read(&file, buffer, sizeof(buffer), 0, 2, 1, &section);
        if (got == 0)
            break;
        if (got < 0)
        {
            // A hole is a gap or damaged page that the library has already stepped over, so
            // decoding goes on; other negative results give up.
            if (got == OV_HOLE)
                continue;
            ov_clear(&file);
            return kResultFormat;
        }
        out.samples.insert(out.samples.end(), buffer, buffer + got);
    }
    ov_clear(&file);
    const size_t frameBytes = static_cast<size_t>(out.channels) * 2;
    out.samples.resize(out.samples.size() - out.samples.size() % frameBytes);
    return kResultOK;
}
} // namespace audiokit
