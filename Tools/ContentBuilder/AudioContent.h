#pragma once
// The sounds of the build, synthesised in code: each is a tone written as 16-bit PCM in a WAV image, which
// goes to the streamed resource image of the file that holds the clip; the clip (stream mode 2) names where
// its bytes lie there, and the player streams them from that file.

#include "Runtime/Core/Containers/CoreContainers.h"

#include <cstdint>

class AudioClip;
class ContentFile;
class ContentSession;

struct SynthesisedSoundDescription
{
    const char* name;
    float toneHz;   // a sine of this frequency
    float level;    // peak, 0..1
    int frames;     // sample frames per channel
    int sampleRate; // Hz
    int channels;   // the same tone on each
    bool is3D;      // played as a 3D sound
    // The tone sounds for the first soundingFrames frames (faded in and out over 5 ms), silence after
    // (0: the whole sound).
    int soundingFrames = 0;
};

// The 16-bit PCM WAV image of the description's tone (empty when the description is out of range: no
// frames, no channels or more than 16, a rate outside 8000..192000 Hz, a level outside 0..1).
core::vector<uint8_t> SynthesiseWAV(const SynthesisedSoundDescription& description);

// Makes the clip, puts its WAV image into the file's streamed resource image and adds the clip to the file;
// null when the description is out of range or the clip class cannot be made.
AudioClip* AddSynthesisedClip(ContentSession& session, ContentFile& file, const SynthesisedSoundDescription& sound);
