/*
 * Turns the integer codes and sample formats of the audio kit into plain facts: a readable text
 * for a result code, and a byte size for a sample format. Both functions work without shared
 * mutable state and answer unknown input with a fallback rather than failing, so they can be
 * called at any time, even before an audio system exists.
 */
#include "Platform/Audio/AudioKit.h"

namespace audiokit
{
namespace
{
// The position in the list is the result code, so the order must follow the numbering of the
// codes: index 0 gives "No errors." and index 1 the locked resource text. Inserting a text in the
// middle shifts the meaning of those after it. Too many texts do not compile, but too few leave
// null pointers at the end with no compile error, so kLastResultCode and this list have to change
// together.
const char* const kErrorTexts[kLastResultCode + 1] = {
    "No errors.",
    "The resource is already locked.",
    "The command is not allowed for this object.",
    "No CD audio drivers are available.",
    "The CD audio system could not be started.",
    "The CD audio device is not valid.",
    "The CD holds no audio tracks.",
    "No CD audio devices were found.",
    "There is no disc in the CD drive.",
    "A CD audio read failed.",
    "No channel could be allocated for the sound.",
    "The channel was taken by a sound of higher priority.",
    "A system component call failed.",
    "A DMA transfer failed.",
    "The DSP connection is not valid.",
    "The DSP unit does not accept this format.",
    "The DSP unit was not found.",
    "The DSP unit is running and cannot be changed now.",
    "The DSP unit has too many connections.",
    "The file is damaged or not a sound file.",
    "The file could not be seeked.",
    "The media holding the file was removed.",
    "The end of the file was reached.",
    "The file was not found.",
    "The file was not needed.",
    "The sound format is not supported or the data is not a sound.",
    "The HTTP request failed.",
    "The HTTP server refused access.",
    "The HTTP proxy needs authentication.",
    "The HTTP server reported an error.",
    "The HTTP request timed out.",
    "The audio system is not initialised for this operation.",
    "The audio system was already initialised.",
    "An internal error occurred in the audio system.",
    "The address is not valid.",
    "A value passed is not a valid number.",
    "The handle is not valid (the object was released or the channel ended).",
    "A parameter is not valid.",
    "The position is outside the sound.",
    "The speaker is not valid for this speaker mode.",
    "The sync point is not valid.",
    "The vector is not valid.",
    "The maximum number of audible voices was reached.",
    "Not enough memory.",
    "The memory cannot be used in place.",
    "Not enough sound memory.",
    "The operation needs a 2D sound.",
    "The operation needs a 3D sound.",
    "The operation needs hardware mixing.",
    "The operation needs software mixing.",
    "The network connection failed.",
    "The network socket failed.",
    "The URL is not valid.",
    "The network operation would block.",
    "The data is not ready yet.",
    "The output device is in use by another program.",
    "The output buffer could not be created.",
    "An output driver call failed.",
    "The output devices could not be listed.",
    "The output device does not accept this format.",
    "The output device could not be started.",
    "The output device has no hardware mixing.",
    "The output device has no software mixing.",
    "The pan is not valid.",
    "A plug-in failed.",
    "Too many plug-in instances.",
    "A plug-in is missing.",
    "A plug-in resource is missing.",
    "The sound is preloaded and cannot be released now.",
    "The programmer sound is not valid.",
    "The recording failed.",
    "The reverb instance is not valid.",
    "The sub-sound is already in use.",
    "The sub-sound cannot be moved.",
    "The sub-sound mode does not match its parent.",
    "The sound has too many sub-sounds.",
    "The tag was not found.",
    "Too many channels were requested.",
    "The operation is not implemented.",
    "The audio system is not initialised.",
    "The operation is not supported.",
    "The update was called at the wrong time.",
    "The version does not match.",
    "The event failed.",
    "The event holds information only.",
    "An internal event error occurred.",
    "The event has reached its stream limit.",
    "The event data does not match.",
    "The event name is already used.",
    "The event was not found.",
    "The event needs a simple event.",
    "The event identifier is already used.",
    "The event was already loaded.",
    "The music system is not initialised.",
    "The music item was not found.",
    "The music system has no callback.",
};
} // namespace

// The returned pointer refers to a string literal, so it stays valid for the whole run and must
// not be freed.
const char* ResultString(int code)
{
    // The last code is itself a valid index because the table has kLastResultCode + 1 entries,
    // hence the comparison with > and not >=.
    if (code < 0 || code > kLastResultCode)
        return "Unknown error.";
    return kErrorTexts[code];
}

// Gives the size of one sample of one channel, so a stereo PCM16 frame takes 2 * 2 = 4 bytes.
int BytesPerSample(int format)
{
    switch (format)
    {
    case kFormatPCM8:
        return 1;
    case kFormatPCM16:
        return 2;
    case kFormatPCM24:
        return 3;
    case kFormatPCM32:
    case kFormatPCMFloat:
        return 4;
    // Formats without a fixed size per sample listed above give 0. Code that divides by the result
    // has to test for that first.
    default:
        return 0;
    }
}
} // namespace audiokit
