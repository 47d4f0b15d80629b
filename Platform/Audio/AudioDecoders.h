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

// Where a WAV file's samples lie, from its header.
struct WAVLayout
{
    int format = 0;
    int channels = 0;
    int frequency = 0;
    size_t dataOffset = 0;  // of the "data" chunk's body
    uint32_t dataBytes = 0; // as the chunk names it (the file may hold fewer)
};

// The sound type the data's own header names (WAV, Ogg Vorbis), else kSoundTypeUnknown.
int DetectSoundType(const uint8_t* data, size_t size);
// Each answers a result code: kResultOK, or kResultFormat for data that is not (or not a usable) such file.
// The layout from the first size bytes of a WAV file: kResultOK, kResultFormat for data that is not a usable
// WAV file, kResultFileEOF when the header goes on beyond them.
int ParseWAVHeader(const uint8_t* data, size_t size, WAVLayout& out);
int DecodeWAV(const uint8_t* data, size_t size, DecodedAudio& out);
int DecodeOggVorbis(const uint8_t* data, size_t size, DecodedAudio& out);
} // namespace audiokit
