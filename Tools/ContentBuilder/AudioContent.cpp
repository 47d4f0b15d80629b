/*
 * Renders a sine tone into a complete in-memory WAV image and wraps it in a clip whose data lies
 * in the content file's streamed resource image. SynthesiseWAV checks the description, then
 * appends header and samples through the little-endian helpers. An empty result is its only
 * failure signal, and AddSynthesisedClip turns that into null before it touches the session or the
 * file.
 */
#include "Tools/ContentBuilder/AudioContent.h"

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Serialize/Transfer/ResourceImage.h"
#include "Tools/ContentBuilder/ContentFile.h"
#include "Tools/ContentBuilder/ContentSession.h"

#include <algorithm>
#include <cmath>

namespace
{
void PutLittleEndian(core::vector<uint8_t>& out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// The array reference accepts only four-character literals; the terminating zero is left out.
void PutTag(core::vector<uint8_t>& out, const char (&tag)[5])
{
    out.insert(out.end(), tag, tag + 4);
}

bool InRange(const SynthesisedSoundDescription& sound)
{
    // The RIFF sizes are 32-bit: at most 16 channels of 2^26 frames keeps them far below that.
    return sound.frames > 0 && sound.frames <= (1 << 26) && sound.channels > 0 && sound.channels <= 16 &&
           sound.sampleRate >= 8000 && sound.sampleRate <= 192000 && sound.level >= 0.0f && sound.level <= 1.0f;
}
} // namespace

core::vector<uint8_t> SynthesiseWAV(const SynthesisedSoundDescription& sound)
{
    core::vector<uint8_t> out;
    if (!InRange(sound))
        return out;
    const uint32_t frameBytes = static_cast<uint32_t>(sound.channels) * 2u;
    const uint32_t dataBytes = static_cast<uint32_t>(sound.frames) * frameBytes;
    out.reserve(44 + dataBytes);
    PutTag(out, "RIFF");
    // The RIFF size leaves out its own 8-byte header: 4 for WAVE, 24 for the fmt chunk and 8 for
    // the data header make 36.
    PutLittleEndian(out, 36 + dataBytes, 4);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    PutLittleEndian(out, 16, 4);
    PutLittleEndian(out, 1, 2); // integer PCM
    PutLittleEndian(out, static_cast<uint32_t>(sound.channels), 2);
    PutLittleEndian(out, static_cast<uint32_t>(sound.sampleRate), 4);
    PutLittleEndian(out, static_cast<uint32_t>(sound.sampleRate) * frameBytes, 4);
    PutLittleEndian(out, frameBytes, 2);
    PutLittleEndian(out, 16, 2);
    PutTag(out, "data");
    PutLittleEndian(out, dataBytes, 4);
    // A soundingFrames beyond the end is cut to the whole length, but the fades still apply; zero
    // or less means full length without fades.
    const int sounding = sound.soundingFrames > 0 ? std::min(sound.soundingFrames, sound.frames) : sound.frames;
    const int fade = sound.soundingFrames > 0 ? std::max(1, sound.sampleRate / 200) : 0;
    for (int frame = 0; frame < sound.frames; ++frame)
    {
        double envelope = frame < sounding ? 1.0 : 0.0;
        // Ramps by the distance to the nearer end: at 44100 Hz fade is 220, so frame 110 plays at
        // half level and frame 0 is silent.
        if (fade > 0 && frame < sounding)
            envelope = std::min(1.0, std::min(frame, sounding - frame) / static_cast<double>(fade));
        const double value = envelope * sound.level *
                             std::sin(2.0 * M_PI * sound.toneHz * static_cast<double>(frame) / sound.sampleRate);
        // Scaling by 32767 rather than 32768 keeps a full-level peak within int16_t.
        const auto sample = static_cast<int16_t>(std::lround(value * 32767.0));
        for (int channel = 0; channel < sound.channels; ++channel)
            PutLittleEndian(out, static_cast<uint16_t>(sample), 2);
    }
    return out;
}

AudioClip* AddSynthesisedClip(ContentSession& session, ContentFile& file, const SynthesisedSoundDescription& sound)
{
    const core::vector<uint8_t> image = SynthesiseWAV(sound);
    if (image.empty())
        return nullptr;
    AudioClip* clip = session.Create<AudioClip>();
    if (clip == nullptr)
        return nullptr;
    clip->SetName(sound.name);
    clip->m_Format = audiokit::kFormatPCM16;
    clip->m_Type = audiokit::kSoundTypeWAV;
    clip->m_3D = sound.is3D;
    clip->m_Stream = AudioClip::kStreamFromResource;
    StreamingInfo resource;
    // Appended only once the clip exists, so a failed creation leaves no unreferenced bytes in the
    // file.
    resource.offset = file.AddStreamedResource(image.data(), image.size());
    resource.size = static_cast<uint32_t>(image.size());
    // Only the offset and size are stored; the reader takes the path of the image it finds.
    resource.path = file.GetFileName() + "." + kResourceImageExtensions[kStreamedResourceImageIndex];
    clip->SetStreamResource(resource);
    file.Add(*clip);
    return clip;
}
