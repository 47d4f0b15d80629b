#pragma once
// The kit's decoders: WAV (RIFF PCM 8, 16, 24, 32-bit integer and 32-bit float) and Ogg Vorbis (through
// libvorbisfile) into interleaved PCM held in the sound's own format. The bytes are outside input: every
// chunk size and count is checked against the data before it is used.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace audiokit
{
struct DecodedAudio
{
    int format = 0; // kFormat... (8-bit data is kept signed)
    int channels = 0;
    int frequency = 0;
    std::vector<uint8_t> samples; // interleaved frames
};

// The sound type the data's own header names (WAV, Ogg Vorbis), else kSoundTypeUnknown.
int DetectSoundType(const uint8_t* data, size_t size);
// Each answers a result code: kResultOK, or kResultFormat for data that is not (or not a usable) such file.
int DecodeWAV(const uint8_t* data, size_t size, DecodedAudio& out);
int DecodeOggVorbis(const uint8_t* data, size_t size, DecodedAudio& out);
} // namespace audiokit
