#pragma once
// The natives of ZorvaEngine.AudioSettings, AudioListener, AudioClip and AudioSource. Receivers resolve to the
// engine's AudioClip (83) and AudioSource (82), raising the null-reference error when missing; clips passed
// as arguments resolve without raising. Sample arrays are interleaved: their length divided by the clip's
// channel count is the number of sample frames.

namespace ZorvaEngine
{
void RegisterAudioInternalCalls();
} // namespace ZorvaEngine
