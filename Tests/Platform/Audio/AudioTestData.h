/*
 * Synthesizes sine tones as float frames, wraps them into in-memory WAV or Ogg Vorbis images, and
 * measures frequency and peak of float samples. Frames are interleaved floats throughout, and the
 * integer encodings need values within -1 to 1. The WAV path encodes the samples first, because
 * the header written ahead of them carries their byte count. The Ogg path runs the encoder by hand
 * and takes one channel. The functions share no state, and each returns its result by value.
 */
#pragma once
// Test sounds for the audio kit and the audio classes: sine tones as WAV file images in each PCM format, as
// Ogg Vorbis (encoded here with libvorbisenc) and as float frames, and the measurements the tests make of
// mixed output (frequency from zero crossings, peak level).

#include "Platform/Audio/AudioKit.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>
#include <vorbis/vorbisenc.h>

namespace audiotest
{
inline std::vector<float> SineFrames(int frequency, int sampleRate, int frames, float level, int channels = 1)
{
    // Widened before multiplying, so a long multichannel tone can't overflow int.
    std::vector<float> samples(static_cast<size_t>(frames) * channels);
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            samples[static_cast<size_t>(i) * channels + c] =
                level * static_cast<float>(std::sin(2.0 * M_PI * frequency * i / sampleRate));
    return samples;
}

// The samples in the kit's format (8-bit signed as the kit holds it; WAV files get unsigned 8-bit).
inline std::vector<uint8_t> EncodeSamples(const std::vector<float>& samples, int format, bool unsigned8 = false)
{
    // Integer formats truncate toward zero, so 0.5 in 8 bits gives 63. A value beyond full scale
    // would make the float-to-integer conversion undefined.
    std::vector<uint8_t> bytes;
    for (float value : samples)
    {
        switch (format)
        {
        case audiokit::kFormatPCM8:
        {
            const int8_t v = static_cast<int8_t>(value * 127.0f);
            // The unsigned form moves silence to 128: 1.0 becomes 255 and -1.0 becomes 1. The flag
            // has no effect on the other formats.
            bytes.push_back(unsigned8 ? static_cast<uint8_t>(v + 128) : static_cast<uint8_t>(v));
            break;
        }
        case audiokit::kFormatPCM16:
        {
            const int16_t v = static_cast<int16_t>(value * 32767.0f);
            bytes.push_back(static_cast<uint8_t>(v & 0xFF));
            bytes.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
            break;
        }
        case audiokit::kFormatPCM24:
        {
            const int32_t v = static_cast<int32_t>(value * 8388607.0f);
            for (int b = 0; b < 3; ++b)
                bytes.push_back(static_cast<uint8_t>((v >> (8 * b)) & 0xFF));
            break;
        }
        case audiokit::kFormatPCM32:
        {
            // Scaled in double because float rounds 2147483647 up to 2147483648, which would push
            // a sample of 1.0 out of int32 range.
            const int32_t v = static_cast<int32_t>(static_cast<double>(value) * 2147483647.0);
            for (int b = 0; b < 4; ++b)
                bytes.push_back(static_cast<uint8_t>((v >> (8 * b)) & 0xFF));
            break;
        }
        default:
        {
            // Any format not listed above is stored as raw 32-bit float in the host's byte order.
            uint8_t raw[4];
            std::memcpy(raw, &value, 4);
            bytes.insert(bytes.end(), raw, raw + 4);
            break;
        }
        }
    }
    return bytes;
}

// The terminating zero is not written, so a four-character tag takes exactly four bytes.
inline void PutTag(std::vector<uint8_t>& out, const char* tag)
{
    for (int i = 0; tag[i] != 0; ++i)
        out.push_back(static_cast<uint8_t>(tag[i]));
}

// Least significant byte first: 44100 (0xAC44) in four bytes gives 44 AC 00 00. At most four bytes
// may be asked for, as a wider shift of a 32-bit value is undefined.
inline void PutLE(std::vector<uint8_t>& out, uint32_t value, int bytes)
{
    for (int b = 0; b < bytes; ++b)
        out.push_back(static_cast<uint8_t>((value >> (8 * b)) & 0xFF));
}

// A RIFF WAVE file image of the samples.
inline std::vector<uint8_t> MakeWAV(const std::vector<float>& samples, int format, int channels, int sampleRate)
{
    const std::vector<uint8_t> data = EncodeSamples(samples, format, true);
    const int bytesPerSample = audiokit::BytesPerSample(format);
    std::vector<uint8_t> file;
    PutTag(file, "RIFF");
    // The RIFF size leaves out its own 8-byte header: 4 for WAVE, 24 for the fmt chunk and 8 for
    // the data header make 36. Four mono float frames give 52.
    PutLE(file, static_cast<uint32_t>(36 + data.size()), 4);
    PutTag(file, "WAVEfmt ");
    PutLE(file, 16, 4);
    // WAVE format tag: 3 is IEEE float, 1 is integer PCM.
    PutLE(file, format == audiokit::kFormatPCMFloat ? 3 : 1, 2);
    PutLE(file, static_cast<uint32_t>(channels), 2);
    PutLE(file, static_cast<uint32_t>(sampleRate), 4);
    PutLE(file, static_cast<uint32_t>(sampleRate * channels * bytesPerSample), 4);
    PutLE(file, static_cast<uint32_t>(channels * bytesPerSample), 2);
    PutLE(file, static_cast<uint32_t>(bytesPerSample * 8), 2);
    PutTag(file, "data");
    PutLE(file, static_cast<uint32_t>(data.size()), 4);
    file.insert(file.end(), data.begin(), data.end());
    return file;
}

// An Ogg Vorbis file image of mono samples.
inline std::vector<uint8_t> MakeOgg(const std::vector<float>& samples, int sampleRate)
{
    std::vector<uint8_t> file;
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, 1, sampleRate, 0.5f) != 0)
        std::abort();
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_block block;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 1);
    ogg_packet header, headerComment, headerCode;
    vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &headerComment);
    ogg_stream_packetin(&stream, &headerCode);
    ogg_page page;
    auto append = [&](const ogg_page& p)
    {
        file.insert(file.end(), p.header, p.header + p.header_len);
        file.insert(file.end(), p.body, p.body + p.body_len);
    };
    // Flushing forces the three header packets onto pages of their own, since Vorbis requires
    // audio to begin on a fresh page.
    while (ogg_stream_flush(&stream, &page) != 0)
        append(page);
    size_t position = 0;
    bool finished = false;
    while (!finished)
    {
        const size_t count = std::min<size_t>(1024, samples.size() - position);
        // Writing zero samples tells the encoder the input has ended, so it releases what it still
        // holds and marks the last packet.
        if (count == 0)
            vorbis_analysis_wrote(&dsp, 0);
        else
        {
            float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(count));
            std::memcpy(buffer[0], samples.data() + position, count * sizeof(float));
            vorbis_analysis_wrote(&dsp, static_cast<int>(count));
            position += count;
        }
        while (vorbis_analysis_blockout(&dsp, &block) == 1)
        {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet) != 0)
            {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page) != 0)
                {
                    // The page points into the stream's own buffers, so it is copied out before
                    // the next libogg call.
                    append(page);
                    if (ogg_page_eos(&page))
                        finished = true;
                }
            }
        }
        // Ends the loop even if no end-of-stream page came out above; the flush below collects
        // what remains.
        if (count == 0)
            finished = true;
    }
    while (ogg_stream_flush(&stream, &page) != 0)
        append(page);
    // The block and the encoder state refer to the info, so the info is cleared last.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return file;
}

// The frequency of one channel of interleaved samples from its rising zero crossings.
inline double MeasureFrequency(const std::vector<float>& samples, int channels, int channel, int sampleRate)
{
    int first = -1, last = -1, crossings = 0;
    const size_t frames = samples.size() / channels;
    for (size_t i = 1; i < frames; ++i)
    {
        const float a = samples[(i - 1) * channels + channel], b = samples[i * channels + channel];
        if (a < 0.0f && b >= 0.0f)
        {
            // The first crossing only opens the span, so the count is of whole periods. Crossings
            // at frames 100, 200 and 300 count 2 over 200 frames, which at 44100 Hz is 441 Hz.
            if (first < 0)
                first = static_cast<int>(i);
            else
                ++crossings;
            last = static_cast<int>(i);
        }
    }
    // Fewer than two rising crossings hold no full period; returning here also avoids dividing by
    // a zero span.
    if (crossings == 0)
        return 0.0;
    return static_cast<double>(crossings) * sampleRate / (last - first);
}

inline float PeakLevel(const std::vector<float>& samples)
{
    float peak = 0.0f;
    for (float v : samples)
        peak = std::max(peak, std::fabs(v));
    return peak;
}
} // namespace audiotest
