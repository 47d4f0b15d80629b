#pragma once
// The plugin harness shared by the plugin bridges' tests:
//
// - the running platform switch: the kit fixture's SetPlatform (8 the device, any other value off it);
// - RecordingEntryTable: a fake native entry table registered with the script host under the entries'
//   names. Each call is recorded as "<entry>(<arguments>)" (strings quoted, null as null, booleans as
//   true/false, numbers as written by %g or as integers, byte buffers as [bytes]) and answers the return
//   configured for its name (unset: 0, false, null). With pass-through on, the call goes on to the real
//   native side after it is recorded and answers what that answers;
// - PostPluginMessage / DrainPluginMessages: a message posted through ZorvaSendMessage, and the player
//   loop's own drain step (the seam production start-up fills) run once.
//
// A plugin's table is a list of Entry<"name", Signature>() specs; the script host binds a native once per
// process, so the thunks stay registered for the whole test program and only their behaviour changes.
//
//   const std::vector<EntrySpec> kMyEntries = {Entry<"_myPluginDoThing", void(const char*, bool)>()};
//   RecordingEntryTable::Install(kMyEntries);

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <type_traits>
#include <vector>

namespace pluginharness
{
template <size_t N> struct EntryName
{
    char text[N];
    constexpr EntryName(const char (&name)[N])
    {
        for (size_t i = 0; i < N; ++i)
            text[i] = name[i];
    }
};

struct EntrySpec
{
    const char* name;
    void (*thunk)();
};

class RecordingEntryTable
{
  public:
    // Registers the specs' thunks (again: harmless) and the real natives they pass through to.
    static void Install(const std::vector<EntrySpec>& entries);
    static void AddRealNative(const char* name, void (*function)());
    // Forgets the calls and the configured returns; pass-through off.
    static void Reset();
    static const std::vector<std::string>& Calls();
    // The recorded calls of one entry.
    static std::vector<std::string> CallsOf(const char* name);
    static void ClearCalls();
    // What the entry answers: text for string results ("" included), a number or "true"/"false" otherwise.
    static void SetReturn(const char* name, const std::string& value);
    static void SetPassThrough(bool on);

    // The thunks' shared work.
    static void Record(const char* name, std::vector<std::string> arguments);
    static const std::string* ReturnOf(const char* name);
    static void (*RealOf(const char* name))();
    static bool PassThrough();
};

std::string FormatArgument(const char* text);
std::string FormatArgument(const uint8_t* bytes);
std::string FormatArgument(bool value);
std::string FormatArgument(int32_t value);
std::string FormatArgument(int64_t value);
std::string FormatArgument(uint64_t value);
std::string FormatArgument(float value);
std::string FormatArgument(double value);

template <class R> R ReturnFrom(const std::string* value);

template <EntryName Name, class Signature> struct RecordingThunk;
template <EntryName Name, class R, class... A> struct RecordingThunk<Name, R(A...)>
{
    static R Call(A... arguments)
    {
        RecordingEntryTable::Record(Name.text, {FormatArgument(arguments)...});
        if (RecordingEntryTable::PassThrough())
        {
            if (auto real = reinterpret_cast<R (*)(A...)>(RecordingEntryTable::RealOf(Name.text)))
                return real(arguments...);
        }
        if constexpr (!std::is_void_v<R>)
            return ReturnFrom<R>(RecordingEntryTable::ReturnOf(Name.text));
    }
};

template <EntryName Name, class Signature> EntrySpec Entry()
{
    return EntrySpec{Name.text, reinterpret_cast<void (*)()>(&RecordingThunk<Name, Signature>::Call)};
}

// The device-utilities plugin's 37 entries, with the real native side to pass through to.
const std::vector<EntrySpec>& PellucetEntries();
void InstallPellucetEntries();
// The ads plugin's 13, the document cloud's 22 and the game network plugin's 29 entries.
const std::vector<EntrySpec>& AdsEntries();
const std::vector<EntrySpec>& CloudEntries();
const std::vector<EntrySpec>& GameCenterEntries();
// The four plugins' entries recorded in front of their real native sides (pass-through on, no call yet), for a
// player whose shell registered the natives already; before anything binds them.
void InstallPassThroughPluginEntries();

// ZorvaSendMessage(object, method, text).
void PostPluginMessage(const char* objectName, const char* methodName, const char* text);
// The player loop's drain step, once.
void DrainPluginMessages();
size_t PendingPluginMessages();
} // namespace pluginharness
