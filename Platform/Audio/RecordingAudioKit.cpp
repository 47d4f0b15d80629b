/*
 * Wraps another audio kit and writes a text log of the calls made through it, while letting a test
 * script failures and driver answers. Every forwarded operation first asks Scripted whether it
 * should fail; if so, the inner kit is not called, otherwise the inner kit does the work. Either
 * way Record appends one line with the arguments and result and hands the result back. One mutex
 * guards the log, the scripts and the driver overrides, but it is not held during calls to the
 * inner kit. Scripts must be set before the operation they are meant to affect.
 */
#include "Platform/Audio/RecordingAudioKit.h"

#include <cstdio>
#include <sstream>

namespace audiokit
{
namespace
{
// A null string is logged as "", the same as an empty one. Quotes inside the text are not escaped.
void Put(std::ostringstream& out, const char* value)
{
    out << '"' << (value != nullptr ? value : "") << '"';
}
// Needed next to the general template because std::is_unsigned is true for bool, so without this
// overload true would be logged as 0x1. A non-template overload wins over a template when both
// match exactly.
void Put(std::ostringstream& out, bool value)
{
    out << (value ? "true" : "false");
}
void Put(std::ostringstream& out, float value)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%g", static_cast<double>(value));
    out << text;
}
// Being more specialised than the general template below, this one is picked for handles of any
// tag. The # marks a handle, but the tag is not printed, so a sound and a channel with equal
// values look alike and only their place in the argument list tells them apart.
template <class Tag> void Put(std::ostringstream& out, Handle<Tag> value)
{
    out << '#' << value.value;
}
// Catches the values the overloads above do not take, and picks the form from the type at compile
// time.
template <class T> void Put(std::ostringstream& out, T value)
{
    // Pointers become "set" or "null" because addresses change from run to run and would make logs
    // impossible to compare. Unsigned values are taken as flags and written in hex, so 24u gives
    // 0x18; std::dec then restores the stream, or later signed numbers would come out in hex too.
    // To log an unsigned count in decimal, a method casts it to int first.
    if constexpr (std::is_pointer_v<T>)
        out << (value != nullptr ? "set" : "null");
    else if constexpr (std::is_unsigned_v<T>)
        out << "0x" << std::hex << value << std::dec;
    else
        out << value;
}

// Joins the values into one string with ", " between them. The fold over the comma operator runs
// from left to right, so the log keeps the argument order: Arguments(true, 0.5f, 16u) gives "true,
// 0.5, 0x10". With no values the result is an empty string.
template <class... Values> std::string Arguments(const Values&... values)
{
    std::ostringstream out;
    // Starts true so that no comma comes before the first value; the fold clears it after each
    // one.
    bool first = true;
    ((out << (first ? "" : ", "), Put(out, values), first = false), ...);
    return out.str();
}
} // namespace

// Creates and owns a software kit with the NullOnly output and forwards to that. The initialiser
// of m_Inner dereferences m_Own, and members are initialised in the order of their declaration, so
// m_Own has to stay declared before m_Inner in the class.
RecordingAudioKit::RecordingAudioKit()
    : m_Own(std::make_unique<SoftwareAudioKit>(SoftwareAudioKit::Output::NullOnly)), m_Inner(*m_Own)
{
}

// Forwards to a kit owned by someone else, which must outlive this object. m_Own stays empty here,
// so nothing is released for it on destruction.
RecordingAudioKit::RecordingAudioKit(AudioKit& inner) : m_Inner(inner) {}

RecordingAudioKit::~RecordingAudioKit() = default;

// Makes the named operation answer with a code instead of reaching the inner kit. A positive count
// limits how many calls fail; zero or a negative count keeps the failure in force until it is
// replaced or cleared. Passing kResultOK clears the script, whatever the count. The name must
// equal the text the method passes to Scripted, such as "SystemInit"; another spelling is stored
// but never matches.
void RecordingAudioKit::ScriptResult(const std::string& operation, int code, int count)
{
    std::lock_guard<std::mutex> lock(m_LogMutex);
    if (code == kResultOK)
        m_Scripts.erase(operation);
    else
        m_Scripts[operation] = Script{code, count};
}

// Sets the count that SystemGetNumDrivers reports from now on. The separate flag lets 0 be
// scripted as a real answer, to act as a machine without drivers, instead of meaning that nothing
// was set.
void RecordingAudioKit::ScriptDriverCount(int count)
{
    std::lock_guard<std::mutex> lock(m_LogMutex);
    m_HasDriverCount = true;
    m_DriverCount = count;
}

// Sets both values that SystemGetDriverCaps reports from now on, for whichever driver index is
// asked about. The control panel rate still comes from the inner kit.
void RecordingAudioKit::ScriptDriverCaps(uint32_t caps, int speakerMode)
{
    std::lock_guard<std::mutex> lock(m_LogMutex);
    m_HasDriverCaps = true;
    m_DriverCaps = caps;
    m_DriverSpeakerMode = speakerMode;
}

// Returns a copy of the log with a newline after every entry, the last one included; an empty log
// gives an empty string. The lock keeps another thread from adding entries during the walk.
std::string RecordingAudioKit::FormatLog() const
{
    std::lock_guard<std::mutex> lock(m_LogMutex);
    std::string text;
    for (const std::string& line : m_Log)
        text += line + "\n";
    return text;
}

// Looks up the failure for an operation and uses up one of its counted calls, so it must be called
// exactly once per operation. With a count of 2, the first call lowers it to 1, the second lowers
// it to 0 and removes the script, and the third gets kResultOK.
int RecordingAudioKit::Scripted(const char* operation)
{
    // The lock ends with this function. Record takes the same mutex later in the same operation,
    // and std::mutex must not be locked twice by one thread.
    std::lock_guard<std::mutex> lock(m_LogMutex);
    auto it = m_Scripts.find(operation);
    if (it == m_Scripts.end())
        return kResultOK;
    // Copied before the erase below, which invalidates the iterator.
    const int code = it->second.code;
    // The test for > 0 comes first so that a count of zero or less is never lowered and its script
    // never runs out.
    if (it->second.remaining > 0 && --it->second.remaining == 0)
        m_Scripts.erase(it);
    return code;
}

// Adds one line and returns the result unchanged, which lets the methods log and return in a
// single statement. The operation "ChannelSetPaused" with the arguments "#3, true" and result 0
// becomes "ChannelSetPaused(#3, true) -> 0". Lines are added after the inner call has returned, so
// with several threads the log shows the order in which calls finished, not the order in which
// they began.
int RecordingAudioKit::Record(const char* operation, const std::string& arguments, int result)
{
    std::lock_guard<std::mutex> lock(m_LogMutex);
    m_Log.push_back(std::string(operation) + "(" + arguments + ") -> " + std::to_string(result));
    return result;
}

// Each operation: a scripted failure answers at once; otherwise the inner kit runs it.
#define ZORVA_KIT_CALL(operation, arguments, call)                                                                     \
    do                                                                                                                 \
    {                                                                                                                  \
        const int scripted = Scripted(operation);                                                                      \
        if (scripted != kResultOK)                                                                                     \
            return Record(operation, arguments, scripted);                                                             \
        const int answered = (call);                                                                                   \
        return Record(operation, arguments, answered);                                                                 \
    } while (false)

int RecordingAudioKit::SetDebugLevel(int level)
{
    // The macro returns on both paths, so nothing placed after it would run. Its arguments text
    // appears twice but is evaluated once, on the path taken, and on the normal path only after
    // the inner call. When a scripted failure is returned, the output pointers given to a method
    // are left untouched, so the variables behind them keep their earlier values.
    ZORVA_KIT_CALL("SetDebugLevel", Arguments(level), m_Inner.SetDebugLevel(level));
}

int RecordingAudioKit::MemoryInitialize(void* pool, int poolLength, AllocCallback alloc, ReallocCallback realloc,
                                        FreeCallback free, uint32_t memoryTypes)
{
    // The pool and the three callbacks show up only as "set" or "null", while the pool length is
    // decimal and the memory types are hex.
    ZORVA_KIT_CALL("MemoryInitialize",
                   Arguments(pool, poolLength, reinterpret_cast<void*>(alloc), reinterpret_cast<void*>(realloc),
                             reinterpret_cast<void*>(free), memoryTypes),
                   m_Inner.MemoryInitialize(pool, poolLength, alloc, realloc, free, memoryTypes));
}

int RecordingAudioKit::SystemCreate(SystemHandle* system)
{
    // There is no input to log, hence the empty text. The new handle is not logged either; it can
    // be seen as the first argument of later system calls.
    ZORVA_KIT_CALL("SystemCreate", "", m_Inner.SystemCreate(system));
}

int RecordingAudioKit::SystemRelease(SystemHandle system)
{
    ZORVA_KIT_CALL("SystemRelease", Arguments(system), m_Inner.SystemRelease(system));
}

int RecordingAudioKit::SystemClose(SystemHandle system)
{
    ZORVA_KIT_CALL("SystemClose", Arguments(system), m_Inner.SystemClose(system));
}

// Written out instead of using the macro, because the scripted count has to replace the inner
// answer between the call and the log entry.
int RecordingAudioKit::SystemGetNumDrivers(SystemHandle system, int* count)
{
    const int scripted = Scripted("SystemGetNumDrivers");
    if (scripted != kResultOK)
        return Record("SystemGetNumDrivers", Arguments(system), scripted);
    int result = m_Inner.SystemGetNumDrivers(system, count);
    // The override applies only when the inner call succeeded, so a real failure is passed on as
    // it is.
    if (result == kResultOK && count != nullptr)
    {
        // The inner braces release the lock before Record takes the same mutex; holding it until
        // the end of the method would lock it twice.
        std::lock_guard<std::mutex> lock(m_LogMutex);
        if (m_HasDriverCount)
            *count = m_DriverCount;
    }
    // Logs the count the caller receives, after any override: with a scripted count of 0 on system
    // 1 the line reads "SystemGetNumDrivers(#1 = 0) -> 0". A null count pointer is also logged as
    // 0.
    return Record("SystemGetNumDrivers", Arguments(system) + " = " + std::to_string(count ? *count : 0), result);
}

int RecordingAudioKit::SystemSetOutput(SystemHandle system, int output)
{
    ZORVA_KIT_CALL("SystemSetOutput", Arguments(system, output), m_Inner.SystemSetOutput(system, output));
}

int RecordingAudioKit::SystemGetDriver(SystemHandle system, int* driver)
{
    // As in the other getters that use the macro, only the inputs are logged. The value read back
    // is not in the log.
    ZORVA_KIT_CALL("SystemGetDriver", Arguments(system), m_Inner.SystemGetDriver(system, driver));
}

int RecordingAudioKit::SystemSetDriver(SystemHandle system, int driver)
{
    ZORVA_KIT_CALL("SystemSetDriver", Arguments(system, driver), m_Inner.SystemSetDriver(system, driver));
}

// Follows the same pattern as SystemGetNumDrivers: a scripted failure, then the inner call, then
// the overrides, then the log entry.
int RecordingAudioKit::SystemGetDriverCaps(SystemHandle system, int driver, uint32_t* caps, int* controlPanelOutputRate,
                                           int* speakerMode)
{
    const int scripted = Scripted("SystemGetDriverCaps");
    if (scripted != kResultOK)
        return Record("SystemGetDriverCaps", Arguments(system, driver), scripted);
    const int result = m_Inner.SystemGetDriverCaps(system, driver, caps, controlPanelOutputRate, speakerMode);
    if (result == kResultOK)
    {
        // Held only for this block, since Record below locks the mutex again.
        std::lock_guard<std::mutex> lock(m_LogMutex);
        if (m_HasDriverCaps)
        {
            // Each output is optional and checked on its own, so a caller may ask for the caps
            // without the speaker mode or the other way round.
            if (caps != nullptr)
                *caps = m_DriverCaps;
            if (speakerMode != nullptr)
                *speakerMode = m_DriverSpeakerMode;
        }
    }
    // The answers follow the inputs after " = ". For system 1, driver 0, caps 16 and speaker mode
    // 2 the line is "SystemGetDriverCaps(#1, 0 = 0x10, 2) -> 0".
    return Record("SystemGetDriverCaps",
                  Arguments(system, driver) + " = " + Arguments(caps ? *caps : 0u, speakerMode ? *speakerMode : 0),
                  result);
}

int RecordingAudioKit::SystemSetSpeakerMode(SystemHandle system, int speakerMode)
{
    ZORVA_KIT_CALL("SystemSetSpeakerMode", Arguments(system, speakerMode),
                   m_Inner.SystemSetSpeakerMode(system, speakerMode));
}

int RecordingAudioKit::SystemSetDSPBufferSize(SystemHandle system, unsigned int bufferLength, int bufferCount)
{
    // The cast changes only the log, where a length of 1024 reads 1024 and not 0x400. The inner
    // kit gets the unsigned value.
    ZORVA_KIT_CALL("SystemSetDSPBufferSize", Arguments(system, static_cast<int>(bufferLength), bufferCount),
                   m_Inner.SystemSetDSPBufferSize(system, bufferLength, bufferCount));
}

int RecordingAudioKit::SystemInit(SystemHandle system, int maxChannels, uint32_t flags, DriverData* driverData)
{
    // Built before the call, so the log shows the driver data as it was passed in, even if the
    // inner kit changes the structure. A null pointer is logged as {null}, which keeps it apart
    // from a structure with default values.
    std::string data = driverData != nullptr ? Arguments(driverData->sessionCategory, driverData->forceSpeakerOutput,
                                                         driverData->mixWithOthers)
                                             : std::string("null");
    ZORVA_KIT_CALL("SystemInit", Arguments(system, maxChannels, flags) + ", {" + data + "}",
                   m_Inner.SystemInit(system, maxChannels, flags, driverData));
}

int RecordingAudioKit::SystemSetStreamBufferSize(SystemHandle system, unsigned int size, uint32_t unit)
{
    // Both the size and the unit are cast so that they read as decimal numbers; the unit is
    // therefore not shown in hex as flags and modes are.
    ZORVA_KIT_CALL("SystemSetStreamBufferSize", Arguments(system, static_cast<int>(size), static_cast<int>(unit)),
                   m_Inner.SystemSetStreamBufferSize(system, size, unit));
}

int RecordingAudioKit::SystemSetCallback(SystemHandle system, SystemCallback callback)
{
    ZORVA_KIT_CALL("SystemSetCallback", Arguments(system, reinterpret_cast<void*>(callback)),
                   m_Inner.SystemSetCallback(system, callback));
}

int RecordingAudioKit::SystemSet3DRolloffCallback(SystemHandle system, RolloffCallback callback)
{
    ZORVA_KIT_CALL("SystemSet3DRolloffCallback", Arguments(system, reinterpret_cast<void*>(callback)),
                   m_Inner.SystemSet3DRolloffCallback(system, callback));
}

int RecordingAudioKit::SystemGetMasterChannelGroup(SystemHandle system, ChannelGroupHandle* group)
{
    ZORVA_KIT_CALL("SystemGetMasterChannelGroup", Arguments(system),
                   m_Inner.SystemGetMasterChannelGroup(system, group));
}

int RecordingAudioKit::SystemCreateChannelGroup(SystemHandle system, const char* name, ChannelGroupHandle* group)
{
    // The name appears in quotes, and a null name cannot be told from an empty one in the log. The
    // new group's handle is not logged.
    ZORVA_KIT_CALL("SystemCreateChannelGroup", Arguments(system, name),
                   m_Inner.SystemCreateChannelGroup(system, name, group));
}

int RecordingAudioKit::SystemSet3DSettings(SystemHandle system, float dopplerScale, float distanceFactor,
                                           float rolloffScale)
{
    ZORVA_KIT_CALL("SystemSet3DSettings", Arguments(system, dopplerScale, distanceFactor, rolloffScale),
                   m_Inner.SystemSet3DSettings(system, dopplerScale, distanceFactor, rolloffScale));
}

int RecordingAudioKit::SystemSet3DListenerAttributes(SystemHandle system, int listener, const Vector* position,
                                                     const Vector* velocity, const Vector* forward, const Vector* up)
{
    // These copies serve the log only, so that null pointers can be printed as a default Vector.
    // The inner kit still receives the original pointers and can tell null from a given value. The
    // forward and up vectors are passed on but not logged.
    const Vector at = position != nullptr ? *position : Vector{};
    const Vector moving = velocity != nullptr ? *velocity : Vector{};
    ZORVA_KIT_CALL("SystemSet3DListenerAttributes",
                   Arguments(system, listener, at.x, at.y, at.z, moving.x, moving.y, moving.z),
                   m_Inner.SystemSet3DListenerAttributes(system, listener, position, velocity, forward, up));
}

int RecordingAudioKit::SystemGetDSPClock(SystemHandle system, unsigned int* high, unsigned int* low)
{
    ZORVA_KIT_CALL("SystemGetDSPClock", Arguments(system), m_Inner.SystemGetDSPClock(system, high, low));
}

int RecordingAudioKit::SystemGetSoftwareFormat(SystemHandle system, int* sampleRate, int* format, int* outputChannels,
                                               int* maxInputChannels)
{
    ZORVA_KIT_CALL("SystemGetSoftwareFormat", Arguments(system),
                   m_Inner.SystemGetSoftwareFormat(system, sampleRate, format, outputChannels, maxInputChannels));
}

int RecordingAudioKit::SystemGetDSPBufferSize(SystemHandle system, unsigned int* bufferLength, int* bufferCount)
{
    ZORVA_KIT_CALL("SystemGetDSPBufferSize", Arguments(system),
                   m_Inner.SystemGetDSPBufferSize(system, bufferLength, bufferCount));
}

int RecordingAudioKit::SystemUpdate(SystemHandle system)
{
    // Every update adds a line, so the log of a running loop grows with its length.
    ZORVA_KIT_CALL("SystemUpdate", Arguments(system), m_Inner.SystemUpdate(system));
}

// The name or data pointer is passed on but left out of the log. Giving it to Arguments would pick
// the overload for strings, which reads up to a zero byte and so would overrun raw sound data that
// has none.
int RecordingAudioKit::SystemCreateSound(SystemHandle system, const char* nameOrData, uint32_t mode,
                                         CreateSoundExInfo* exInfo, SoundHandle* sound)
{
    // Covers five fields of the structure, taken before the inner kit sees it. The length is cast
    // to read as decimal. Other fields reach the inner kit but do not show in the log.
    const std::string info = exInfo != nullptr
                                 ? Arguments(static_cast<int>(exInfo->length), exInfo->suggestedSoundType,
                                             exInfo->format, exInfo->numChannels, exInfo->defaultFrequency)
                                 : std::string("null");
    ZORVA_KIT_CALL("SystemCreateSound", Arguments(system, mode) + ", {" + info + "}",
                   m_Inner.SystemCreateSound(system, nameOrData, mode, exInfo, sound));
}

int RecordingAudioKit::SystemPlaySound(SystemHandle system, int channelIndex, SoundHandle sound, bool paused,
                                       ChannelHandle* channel)
{
    // Unlike SystemPlayDSP, this does not log the channel handle that comes back.
    ZORVA_KIT_CALL("SystemPlaySound", Arguments(system, channelIndex, sound, paused),
                   m_Inner.SystemPlaySound(system, channelIndex, sound, paused, channel));
}

int RecordingAudioKit::SoundRelease(SoundHandle sound)
{
    ZORVA_KIT_CALL("SoundRelease", Arguments(sound), m_Inner.SoundRelease(sound));
}

int RecordingAudioKit::SoundSetMode(SoundHandle sound, uint32_t mode)
{
    // The mode is unsigned and so is logged in hex, which keeps its single bits readable: bits 1
    // and 3 together give 0xa.
    ZORVA_KIT_CALL("SoundSetMode", Arguments(sound, mode), m_Inner.SoundSetMode(sound, mode));
}

int RecordingAudioKit::SoundGetMode(SoundHandle sound, uint32_t* mode)
{
    ZORVA_KIT_CALL("SoundGetMode", Arguments(sound), m_Inner.SoundGetMode(sound, mode));
}

int RecordingAudioKit::SoundGetFormat(SoundHandle sound, int* type, int* format, int* channels, int* bits)
{
    ZORVA_KIT_CALL("SoundGetFormat", Arguments(sound), m_Inner.SoundGetFormat(sound, type, format, channels, bits));
}

int RecordingAudioKit::SoundGetDefaults(SoundHandle sound, float* frequency)
{
    ZORVA_KIT_CALL("SoundGetDefaults", Arguments(sound), m_Inner.SoundGetDefaults(sound, frequency));
}

int RecordingAudioKit::SoundGetLength(SoundHandle sound, unsigned int* length, uint32_t unit)
{
    ZORVA_KIT_CALL("SoundGetLength", Arguments(sound, static_cast<int>(unit)),
                   m_Inner.SoundGetLength(sound, length, unit));
}

int RecordingAudioKit::SoundGetUserData(SoundHandle sound, void** userData)
{
    ZORVA_KIT_CALL("SoundGetUserData", Arguments(sound), m_Inner.SoundGetUserData(sound, userData));
}

int RecordingAudioKit::SoundLock(SoundHandle sound, unsigned int offset, unsigned int length, void** part1,
                                 void** part2, unsigned int* length1, unsigned int* length2)
{
    // Offset and length are logged in decimal. The parts and lengths that the lock returns are not
    // logged.
    ZORVA_KIT_CALL("SoundLock", Arguments(sound, static_cast<int>(offset), static_cast<int>(length)),
                   m_Inner.SoundLock(sound, offset, length, part1, part2, length1, length2));
}

int RecordingAudioKit::SoundUnlock(SoundHandle sound, void* part1, void* part2, unsigned int length1,
                                   unsigned int length2)
{
    // Only the sound is logged. The two parts and their lengths go to the inner kit unchanged.
    ZORVA_KIT_CALL("SoundUnlock", Arguments(sound), m_Inner.SoundUnlock(sound, part1, part2, length1, length2));
}

int RecordingAudioKit::ChannelStop(ChannelHandle channel)
{
    ZORVA_KIT_CALL("ChannelStop", Arguments(channel), m_Inner.ChannelStop(channel));
}

int RecordingAudioKit::ChannelSetPaused(ChannelHandle channel, bool paused)
{
    ZORVA_KIT_CALL("ChannelSetPaused", Arguments(channel, paused), m_Inner.ChannelSetPaused(channel, paused));
}

int RecordingAudioKit::ChannelGetPaused(ChannelHandle channel, bool* paused)
{
    ZORVA_KIT_CALL("ChannelGetPaused", Arguments(channel), m_Inner.ChannelGetPaused(channel, paused));
}

int RecordingAudioKit::ChannelIsPlaying(ChannelHandle channel, bool* playing)
{
    ZORVA_KIT_CALL("ChannelIsPlaying", Arguments(channel), m_Inner.ChannelIsPlaying(channel, playing));
}

int RecordingAudioKit::ChannelSetVolume(ChannelHandle channel, float volume)
{
    // The volume is logged and passed on as given, with no clamping, so a value out of range
    // reaches the inner kit and its answer ends up in the log.
    ZORVA_KIT_CALL("ChannelSetVolume", Arguments(channel, volume), m_Inner.ChannelSetVolume(channel, volume));
}

int RecordingAudioKit::ChannelSetMode(ChannelHandle channel, uint32_t mode)
{
    ZORVA_KIT_CALL("ChannelSetMode", Arguments(channel, mode), m_Inner.ChannelSetMode(channel, mode));
}

int RecordingAudioKit::ChannelSetDelay(ChannelHandle channel, int delayType, unsigned int high, unsigned int low)
{
    // The two clock halves are not cast, so they are logged in hex: a low part of 48000 reads
    // 0xbb80. ChannelSetPosition, by contrast, logs its position in decimal.
    ZORVA_KIT_CALL("ChannelSetDelay", Arguments(channel, delayType, high, low),
                   m_Inner.ChannelSetDelay(channel, delayType, high, low));
}

int RecordingAudioKit::ChannelGetDelay(ChannelHandle channel, int delayType, unsigned int* high, unsigned int* low)
{
    ZORVA_KIT_CALL("ChannelGetDelay", Arguments(channel, delayType),
                   m_Inner.ChannelGetDelay(channel, delayType, high, low));
}

int RecordingAudioKit::ChannelSetChannelGroup(ChannelHandle channel, ChannelGroupHandle group)
{
    ZORVA_KIT_CALL("ChannelSetChannelGroup", Arguments(channel, group), m_Inner.ChannelSetChannelGroup(channel, group));
}

int RecordingAudioKit::ChannelSet3DAttributes(ChannelHandle channel, const Vector* position, const Vector* velocity)
{
    // Null pointers are replaced for the log only; the inner kit receives them as null.
    const Vector at = position != nullptr ? *position : Vector{};
    const Vector moving = velocity != nullptr ? *velocity : Vector{};
    ZORVA_KIT_CALL("ChannelSet3DAttributes", Arguments(channel, at.x, at.y, at.z, moving.x, moving.y, moving.z),
                   m_Inner.ChannelSet3DAttributes(channel, position, velocity));
}

int RecordingAudioKit::ChannelSetUserData(ChannelHandle channel, void* userData)
{
    // The pointer is logged as "set" or "null", so the log shows whether user data was attached
    // but not which.
    ZORVA_KIT_CALL("ChannelSetUserData", Arguments(channel, userData), m_Inner.ChannelSetUserData(channel, userData));
}

int RecordingAudioKit::ChannelGetUserData(ChannelHandle channel, void** userData)
{
    ZORVA_KIT_CALL("ChannelGetUserData", Arguments(channel), m_Inner.ChannelGetUserData(channel, userData));
}

int RecordingAudioKit::ChannelGetCurrentSound(ChannelHandle channel, SoundHandle* sound)
{
    ZORVA_KIT_CALL("ChannelGetCurrentSound", Arguments(channel), m_Inner.ChannelGetCurrentSound(channel, sound));
}

int RecordingAudioKit::ChannelSetFrequency(ChannelHandle channel, float frequency)
{
    ZORVA_KIT_CALL("ChannelSetFrequency", Arguments(channel, frequency),
                   m_Inner.ChannelSetFrequency(channel, frequency));
}

int RecordingAudioKit::ChannelGetFrequency(ChannelHandle channel, float* frequency)
{
    ZORVA_KIT_CALL("ChannelGetFrequency", Arguments(channel), m_Inner.ChannelGetFrequency(channel, frequency));
}

int RecordingAudioKit::ChannelSetPosition(ChannelHandle channel, unsigned int position, uint32_t unit)
{
    // Position and unit are cast to int for the log. A position above the range of int would show
    // as negative there, while the inner kit gets the true value.
    ZORVA_KIT_CALL("ChannelSetPosition", Arguments(channel, static_cast<int>(position), static_cast<int>(unit)),
                   m_Inner.ChannelSetPosition(channel, position, unit));
}

int RecordingAudioKit::ChannelGetPosition(ChannelHandle channel, unsigned int* position, uint32_t unit)
{
    ZORVA_KIT_CALL("ChannelGetPosition", Arguments(channel, static_cast<int>(unit)),
                   m_Inner.ChannelGetPosition(channel, position, unit));
}

int RecordingAudioKit::ChannelSetMute(ChannelHandle channel, bool mute)
{
    ZORVA_KIT_CALL("ChannelSetMute", Arguments(channel, mute), m_Inner.ChannelSetMute(channel, mute));
}

int RecordingAudioKit::ChannelSetPan(ChannelHandle channel, float pan)
{
    ZORVA_KIT_CALL("ChannelSetPan", Arguments(channel, pan), m_Inner.ChannelSetPan(channel, pan));
}

int RecordingAudioKit::ChannelSetPriority(ChannelHandle channel, int priority)
{
    ZORVA_KIT_CALL("ChannelSetPriority", Arguments(channel, priority), m_Inner.ChannelSetPriority(channel, priority));
}

int RecordingAudioKit::ChannelSet3DMinMaxDistance(ChannelHandle channel, float minDistance, float maxDistance)
{
    ZORVA_KIT_CALL("ChannelSet3DMinMaxDistance", Arguments(channel, minDistance, maxDistance),
                   m_Inner.ChannelSet3DMinMaxDistance(channel, minDistance, maxDistance));
}

int RecordingAudioKit::ChannelSet3DDopplerLevel(ChannelHandle channel, float level)
{
    ZORVA_KIT_CALL("ChannelSet3DDopplerLevel", Arguments(channel, level),
                   m_Inner.ChannelSet3DDopplerLevel(channel, level));
}

int RecordingAudioKit::ChannelSet3DConeSettings(ChannelHandle channel, float insideAngle, float outsideAngle,
                                                float outsideVolume)
{
    ZORVA_KIT_CALL("ChannelSet3DConeSettings", Arguments(channel, insideAngle, outsideAngle, outsideVolume),
                   m_Inner.ChannelSet3DConeSettings(channel, insideAngle, outsideAngle, outsideVolume));
}

int RecordingAudioKit::ChannelSet3DConeOrientation(ChannelHandle channel, const Vector* orientation)
{
    // A default Vector stands in for null in the log, so such a line looks the same as one with
    // that default passed explicitly.
    const Vector value = orientation != nullptr ? *orientation : Vector{};
    ZORVA_KIT_CALL("ChannelSet3DConeOrientation", Arguments(channel, value.x, value.y, value.z),
                   m_Inner.ChannelSet3DConeOrientation(channel, orientation));
}

int RecordingAudioKit::ChannelSet3DPanLevel(ChannelHandle channel, float level)
{
    ZORVA_KIT_CALL("ChannelSet3DPanLevel", Arguments(channel, level), m_Inner.ChannelSet3DPanLevel(channel, level));
}

int RecordingAudioKit::ChannelSet3DSpread(ChannelHandle channel, float angle)
{
    ZORVA_KIT_CALL("ChannelSet3DSpread", Arguments(channel, angle), m_Inner.ChannelSet3DSpread(channel, angle));
}

int RecordingAudioKit::ChannelGroupRelease(ChannelGroupHandle group)
{
    ZORVA_KIT_CALL("ChannelGroupRelease", Arguments(group), m_Inner.ChannelGroupRelease(group));
}

int RecordingAudioKit::ChannelGroupAddGroup(ChannelGroupHandle parent, ChannelGroupHandle child)
{
    // The parent comes first and the child second, in the log as in the call; both print as plain
    // # numbers.
    ZORVA_KIT_CALL("ChannelGroupAddGroup", Arguments(parent, child), m_Inner.ChannelGroupAddGroup(parent, child));
}

int RecordingAudioKit::ChannelGroupSetVolume(ChannelGroupHandle group, float volume)
{
    ZORVA_KIT_CALL("ChannelGroupSetVolume", Arguments(group, volume), m_Inner.ChannelGroupSetVolume(group, volume));
}

int RecordingAudioKit::ChannelGroupGetVolume(ChannelGroupHandle group, float* volume)
{
    ZORVA_KIT_CALL("ChannelGroupGetVolume", Arguments(group), m_Inner.ChannelGroupGetVolume(group, volume));
}

// Written out instead of using the macro so that the new handle can be logged. This ties later DSP
// lines to the unit they act on: type 5 on system 1 that yields handle 2 reads
// "SystemCreateDSPByType(#1, 5 = #2) -> 0". A scripted failure creates nothing, and its line has
// no " = " part.
int RecordingAudioKit::SystemCreateDSPByType(SystemHandle system, int type, DSPHandle* dsp)
{
    const int scripted = Scripted("SystemCreateDSPByType");
    if (scripted != kResultOK)
        return Record("SystemCreateDSPByType", Arguments(system, type), scripted);
    const int result = m_Inner.SystemCreateDSPByType(system, type, dsp);
    return Record("SystemCreateDSPByType", Arguments(system, type) + " = " + Arguments(dsp ? *dsp : DSPHandle{}),
                  result);
}

int RecordingAudioKit::SystemCreateDSP(SystemHandle system, const DSPDescription* description, DSPHandle* dsp)
{
    const int scripted = Scripted("SystemCreateDSP");
    if (scripted != kResultOK)
        return Record("SystemCreateDSP", Arguments(system), scripted);
    const int result = m_Inner.SystemCreateDSP(system, description, dsp);
    // The description is passed on but not logged. If dsp is null, a default handle is logged in
    // its place, which avoids reading through the null pointer.
    return Record("SystemCreateDSP", Arguments(system) + " = " + Arguments(dsp ? *dsp : DSPHandle{}), result);
}

int RecordingAudioKit::SystemPlayDSP(SystemHandle system, int channelIndex, DSPHandle dsp, bool paused,
                                     ChannelHandle* channel)
{
    const int scripted = Scripted("SystemPlayDSP");
    if (scripted != kResultOK)
        return Record("SystemPlayDSP", Arguments(system, channelIndex, dsp, paused), scripted);
    const int result = m_Inner.SystemPlayDSP(system, channelIndex, dsp, paused, channel);
    // The channel handle is read after the inner call, so the log shows the channel the unit was
    // started on and later Channel lines can be matched to it.
    return Record(
        "SystemPlayDSP",
        Arguments(system, channelIndex, dsp, paused) + " = " + Arguments(channel ? *channel : ChannelHandle{}), result);
}

int RecordingAudioKit::SystemCreateReverb(SystemHandle system, ReverbHandle* reverb)
{
    const int scripted = Scripted("SystemCreateReverb");
    if (scripted != kResultOK)
        return Record("SystemCreateReverb", Arguments(system), scripted);
    // Must come before the log text is built, since that text reads the handle the inner kit
    // writes.
    const int result = m_Inner.SystemCreateReverb(system, reverb);
    return Record("SystemCreateReverb", Arguments(system) + " = " + Arguments(reverb ? *reverb : ReverbHandle{}),
                  result);
}

int RecordingAudioKit::ChannelGroupAddDSP(ChannelGroupHandle group, DSPHandle dsp)
{
    ZORVA_KIT_CALL("ChannelGroupAddDSP", Arguments(group, dsp), m_Inner.ChannelGroupAddDSP(group, dsp));
}

int RecordingAudioKit::ChannelSetReverbProperties(ChannelHandle channel, const ChannelReverbProperties* properties)
{
    // The copy lets null be logged as default properties, while the inner kit receives the
    // original pointer. Only the direct and room values are logged.
    const ChannelReverbProperties value = properties != nullptr ? *properties : ChannelReverbProperties{};
    ZORVA_KIT_CALL("ChannelSetReverbProperties", Arguments(channel, value.direct, value.room),
                   m_Inner.ChannelSetReverbProperties(channel, properties));
}

int RecordingAudioKit::DSPRelease(DSPHandle dsp)
{
    ZORVA_KIT_CALL("DSPRelease", Arguments(dsp), m_Inner.DSPRelease(dsp));
}

int RecordingAudioKit::DSPRemove(DSPHandle dsp)
{
    ZORVA_KIT_CALL("DSPRemove", Arguments(dsp), m_Inner.DSPRemove(dsp));
}

int RecordingAudioKit::DSPSetParameter(DSPHandle dsp, int index, float value)
{
    // The index is decimal and the value keeps six significant digits; the inner kit receives the
    // full float.
    ZORVA_KIT_CALL("DSPSetParameter", Arguments(dsp, index, value), m_Inner.DSPSetParameter(dsp, index, value));
}

int RecordingAudioKit::DSPGetParameter(DSPHandle dsp, int index, float* value)
{
    ZORVA_KIT_CALL("DSPGetParameter", Arguments(dsp, index), m_Inner.DSPGetParameter(dsp, index, value));
}

int RecordingAudioKit::DSPSetBypass(DSPHandle dsp, bool bypass)
{
    ZORVA_KIT_CALL("DSPSetBypass", Arguments(dsp, bypass), m_Inner.DSPSetBypass(dsp, bypass));
}

int RecordingAudioKit::DSPGetBypass(DSPHandle dsp, bool* bypass)
{
    ZORVA_KIT_CALL("DSPGetBypass", Arguments(dsp), m_Inner.DSPGetBypass(dsp, bypass));
}

int RecordingAudioKit::DSPSetActive(DSPHandle dsp, bool active)
{
    ZORVA_KIT_CALL("DSPSetActive", Arguments(dsp, active), m_Inner.DSPSetActive(dsp, active));
}

int RecordingAudioKit::DSPGetActive(DSPHandle dsp, bool* active)
{
    ZORVA_KIT_CALL("DSPGetActive", Arguments(dsp), m_Inner.DSPGetActive(dsp, active));
}

int RecordingAudioKit::DSPGetUserData(DSPHandle dsp, void** userData)
{
    ZORVA_KIT_CALL("DSPGetUserData", Arguments(dsp), m_Inner.DSPGetUserData(dsp, userData));
}

int RecordingAudioKit::ReverbRelease(ReverbHandle reverb)
{
    ZORVA_KIT_CALL("ReverbRelease", Arguments(reverb), m_Inner.ReverbRelease(reverb));
}

int RecordingAudioKit::ReverbSet3DAttributes(ReverbHandle reverb, const Vector* position, float minDistance,
                                             float maxDistance)
{
    // Only the logged position is replaced when the pointer is null; both distances are logged and
    // passed on as given.
    const Vector value = position != nullptr ? *position : Vector{};
    ZORVA_KIT_CALL("ReverbSet3DAttributes", Arguments(reverb, value.x, value.y, value.z, minDistance, maxDistance),
                   m_Inner.ReverbSet3DAttributes(reverb, position, minDistance, maxDistance));
}

int RecordingAudioKit::ReverbSetProperties(ReverbHandle reverb, const ReverbProperties* properties)
{
    // The log holds three fields of the properties, so two calls that differ only in another field
    // give identical lines.
    const ReverbProperties value = properties != nullptr ? *properties : ReverbProperties{};
    ZORVA_KIT_CALL("ReverbSetProperties", Arguments(reverb, value.environment, value.room, value.decayTime),
                   m_Inner.ReverbSetProperties(reverb, properties));
}

int RecordingAudioKit::ReverbGetProperties(ReverbHandle reverb, ReverbProperties* properties)
{
    // The properties that are read back do not show in the log; a test that needs them has to look
    // at the structure it passed in.
    ZORVA_KIT_CALL("ReverbGetProperties", Arguments(reverb), m_Inner.ReverbGetProperties(reverb, properties));
}

int RecordingAudioKit::ReverbSetActive(ReverbHandle reverb, bool active)
{
    ZORVA_KIT_CALL("ReverbSetActive", Arguments(reverb, active), m_Inner.ReverbSetActive(reverb, active));
}

#undef ZORVA_KIT_CALL

} // namespace audiokit
