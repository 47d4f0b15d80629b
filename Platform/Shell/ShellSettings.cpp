/*
 * Turns the shell's environment variables into a ShellSettings value without ever failing as a
 * whole: a value that does not parse keeps its default and adds a line to the problem list.
 * Refused values also set countRefused, while a bad script entry is only skipped.
 * ReadShellSettingsFromEnvironment fetches the variables and passes them to ParseShellSettings,
 * then to CheckDeviceSettings, and last asks the cloud settings for their problem. The script is
 * cut into entries; ParseScriptEntry looks each name up in two tables and hands those of the
 * second to ParsePatternEntry. Null and empty variables count as unset.
 */
#include "Platform/Shell/ShellSettings.h"

#include "Platform/Cloud/CloudService.h"
#include "Platform/Device/DeviceInfo.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace shell
{
namespace
{
// The list may be null when the caller does not want the texts; countRefused is set by the callers
// either way.
void AddProblem(std::vector<std::string>* problems, const std::string& text)
{
    if (problems != nullptr)
        problems->push_back(text);
}

// The whole text must be one decimal number: "12" passes, "12x" and "12 " do not. Leading blanks
// and a sign are accepted, as strtoll skips them. On failure *out is left alone.
bool ParseLong(const std::string& text, long long* out)
{
    if (text.empty())
        return false;
    // strtoll sets errno only on an error, so a value left by an earlier call would refuse a good
    // number. An overflow shows up here as ERANGE.
    errno = 0;
    char* end = nullptr;
    const long long value = std::strtoll(text.c_str(), &end, 10);
    if (errno != 0 || end == nullptr || *end != '\0')
        return false;
    *out = value;
    return true;
}

// Accepts all that strtod does, so exponents, "inf" and "nan" get through; a caller that needs a
// range has to test it.
bool ParseDouble(const std::string& text, double* out)
{
    if (text.empty())
        return false;
    errno = 0;
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (errno != 0 || end == nullptr || *end != '\0')
        return false;
    *out = value;
    return true;
}

struct EventName
{
    const char* name;
    ScriptedEventKind kind;
    // The count also picks the form in ParseScriptEntry: 2 means x, y and an optional button, 3
    // means touch id, x, y. A new event with two or three arguments of another meaning belongs in
    // kPatternEvents.
    int arguments; // number of required numeric arguments
};

// Searched before kPatternEvents, so a name found here hides the same name there.
constexpr EventName kEventNames[] = {
    {"resign", ScriptedEventKind::kResignActive, 0},
    {"active", ScriptedEventKind::kBecomeActive, 0},
    {"background", ScriptedEventKind::kEnterBackground, 0},
    {"foreground", ScriptedEventKind::kEnterForeground, 0},
    {"memory", ScriptedEventKind::kMemoryWarning, 0},
    {"terminate", ScriptedEventKind::kTerminate, 0},
    {"pointer-down", ScriptedEventKind::kPointerDown, 2},
    {"pointer-move", ScriptedEventKind::kPointerMove, 2},
    {"pointer-up", ScriptedEventKind::kPointerUp, 2},
    {"touch-began", ScriptedEventKind::kTouchBegan, 3},
    {"touch-moved", ScriptedEventKind::kTouchMoved, 3},
    {"touch-ended", ScriptedEventKind::kTouchEnded, 3},
    {"touch-cancelled", ScriptedEventKind::kTouchCancelled, 3},
};

// The later events by argument pattern: 'n' a number, 'w' a word (kept in text), 't' the rest of the entry.
struct PatternEvent
{
    const char* name;
    ScriptedEventKind kind;
    const char* pattern;
};

// A 't' has to be the last letter of a pattern, since ParsePatternEntry returns on reaching it. A
// pattern can hold one 'w' at most, because a second word would replace the first in text.
constexpr PatternEvent kPatternEvents[] = {
    {"tilt", ScriptedEventKind::kTilt, "nnn"},
    {"pad", ScriptedEventKind::kPadConnect, "w"},
    {"pad-button", ScriptedEventKind::kPadButton, "nwn"},
    {"pad-axis", ScriptedEventKind::kPadAxis, "nwn"},
    {"pad-pause", ScriptedEventKind::kPadPause, "n"},
    {"pad-remove", ScriptedEventKind::kPadRemove, "n"},
    {"location", ScriptedEventKind::kLocation, "nnnnn"},
    {"heading", ScriptedEventKind::kHeading, "nnnnn"},
    {"location-fail", ScriptedEventKind::kLocationFail, ""},
    {"keyboard-frame", ScriptedEventKind::kKeyboardFrame, "nnnn"},
    {"type", ScriptedEventKind::kType, "t"},
    {"key-return", ScriptedEventKind::kKeyReturn, ""},
    {"keyboard-done", ScriptedEventKind::kKeyboardDone, ""},
    {"keyboard-cancel", ScriptedEventKind::kKeyboardCancel, ""},
    {"key-down", ScriptedEventKind::kKeyDown, "n"},
    {"key-up", ScriptedEventKind::kKeyUp, "n"},
    {"pellucet-button", ScriptedEventKind::kPellucetButton, "n"},
    {"pellucet-prompt", ScriptedEventKind::kPellucetPrompt, "t"},
    {"pellucet-close", ScriptedEventKind::kPellucetClose, ""},
    {"pellucet-result", ScriptedEventKind::kPellucetResult, "n"},
    {"pellucet-pick", ScriptedEventKind::kPellucetPick, "t"},
    {"pellucet-cancel-pick", ScriptedEventKind::kPellucetCancelPick, ""},
    {"cloud-not-downloaded", ScriptedEventKind::kCloudNotDownloaded, "w"},
    {"cloud-download", ScriptedEventKind::kCloudDownload, ""},
    {"cloud-remote-document", ScriptedEventKind::kCloudRemoteDocument, "wt"},
    {"cloud-remote-keys", ScriptedEventKind::kCloudRemoteKeys, "t"},
    {"cloud-account", ScriptedEventKind::kCloudAccount, ""},
    {"gamecenter-done", ScriptedEventKind::kGameCenterDone, ""},
    {"brandrel-close", ScriptedEventKind::kBrandrelClose, "t"},
    {"brandrel-reward", ScriptedEventKind::kBrandrelReward, "wnt"},
    {"storekit-close", ScriptedEventKind::kStoreKitClose, ""},
};

// Walks the pattern letter by letter, taking one word of the entry for each 'n' or 'w'. The event
// is built in a local and copied to *out only on success.
bool ParsePatternEntry(long long tick, const PatternEvent& match, const std::string& rest, ScriptedEvent* out)
{
    ScriptedEvent event;
    event.tick = tick;
    event.kind = match.kind;
    std::istringstream words(rest);
    for (const char* kind = match.pattern; *kind != '\0'; ++kind)
    {
        if (*kind == 't')
        {
            std::string text;
            // A missing rest is accepted and gives an empty text. "cloud-remote-document a.txt
            // hello there" ends up as "a.txt", a newline and "hello there", so a reader can split
            // at the first newline.
            std::getline(words >> std::ws, text);
            // After a word the rest follows it on a line of its own.
            event.text = event.text.empty() ? text : event.text + "\n" + text;
            *out = event;
            return true;
        }
        std::string word;
        if (!(words >> word))
            return false;
        if (*kind == 'w')
        {
            event.text = word;
            continue;
        }
        double value = 0.0;
        if (!ParseDouble(word, &value))
            return false;
        // Words take no place among the values: "pad-button 0 a 1" gives values {0, 1} and the
        // text "a".
        event.values.push_back(value);
    }
    // More words than the pattern has letters refuse the entry; an empty pattern thus takes no
    // arguments. The key test below can read values[0] because both key events have the pattern
    // "n", and a missing number has already returned.
    std::string extra;
    if (words >> extra)
        return false;
    // A key code is a whole number from 1 (0 is no key).
    if ((event.kind == ScriptedEventKind::kKeyDown || event.kind == ScriptedEventKind::kKeyUp) &&
        !(event.values[0] >= 1.0 && event.values[0] <= 65535.0 && std::floor(event.values[0]) == event.values[0]))
        return false;
    *out = event;
    return true;
}

// An entry reads "<tick>:<name> <arguments>". "30:touch-began 1 100 200" gives tick 30, touchId 1,
// x 100 and y 200. False leaves *out untouched.
bool ParseScriptEntry(const std::string& entry, ScriptedEvent* out)
{
    // Only the first colon separates, so later ones stay in the arguments: "5:type a:b" types
    // "a:b".
    const size_t colon = entry.find(':');
    if (colon == std::string::npos)
        return false;
    long long tick = 0;
    // The tick must touch the colon: in "30 :active" the trailing blank makes ParseLong refuse it.
    if (!ParseLong(entry.substr(0, colon), &tick) || tick < 0)
        return false;
    std::istringstream words(entry.substr(colon + 1));
    std::string name;
    words >> name;
    const EventName* match = nullptr;
    for (const EventName& candidate : kEventNames)
    {
        if (name == candidate.name)
            match = &candidate;
    }
    if (match == nullptr)
    {
        for (const PatternEvent& candidate : kPatternEvents)
        {
            if (name == candidate.name)
            {
                std::string rest;
                // Takes up the stream right after the name, so rest starts with the blank between
                // them, which ParsePatternEntry skips.
                std::getline(words, rest);
                return ParsePatternEntry(tick, candidate, rest, out);
            }
        }
        return false;
    }
    std::vector<std::string> arguments;
    std::string word;
    while (words >> word)
        arguments.push_back(word);

    ScriptedEvent event;
    event.tick = tick;
    event.kind = match->kind;
    const bool isTouch = match->arguments == 3;
    const size_t optional = (match->arguments == 2) ? 1 : 0; // pointer events take an optional button
    // Life-cycle events take exactly 0 arguments, touch events exactly 3, pointer events 2 or 3.
    // The indexing below relies on this check.
    if (arguments.size() < static_cast<size_t>(match->arguments) ||
        arguments.size() > static_cast<size_t>(match->arguments) + optional)
        return false;
    // Index of the next unread argument. A touch event uses up its id first, so x and y are then
    // read by the same code as for a pointer.
    size_t next = 0;
    if (isTouch)
    {
        if (!ParseLong(arguments[next++], &event.touchId))
            return false;
    }
    if (match->arguments >= 2)
    {
        double x = 0.0;
        double y = 0.0;
        if (!ParseDouble(arguments[next++], &x) || !ParseDouble(arguments[next++], &y))
            return false;
        event.x = static_cast<float>(x);
        event.y = static_cast<float>(y);
    }
    // Only a pointer event can have an argument left here, its button. Without one, event.button
    // keeps its default.
    if (next < arguments.size())
    {
        long long button = 0;
        if (!ParseLong(arguments[next], &button) || button < 0 || button > 2)
            return false;
        event.button = static_cast<int>(button);
    }
    *out = event;
    return true;
}
} // namespace

// Works on the given strings alone and does not read the environment, so it can be called with
// made-up values. Each setting is handled on its own: one bad value does not stop the others.
ShellSettings ParseShellSettings(const char* backend, const char* windowSize, const char* frames, const char* seconds,
                                 const char* unpaced, const char* script, std::vector<std::string>* problems)
{
    ShellSettings settings;
    if (backend != nullptr && *backend != '\0')
    {
        const std::string name = backend;
        if (name == "sdl" || name == "headless")
            settings.backend = name;
        else
        {
            AddProblem(problems, "ZORVA_SHELL: unknown back end '" + name + "' (sdl or headless)");
            settings.countRefused = true;
        }
    }
    if (windowSize != nullptr && *windowSize != '\0')
    {
        const std::string text = windowSize;
        const size_t x = text.find('x');
        long long width = 0;
        long long height = 0;
        // The order of the tests matters: the substr calls run only once an 'x' was found.
        // "1280x720" gives 1280 and 720; "1280x720x2" fails because "720x2" is not a number.
        const bool wellFormed = x != std::string::npos && ParseLong(text.substr(0, x), &width) &&
                                ParseLong(text.substr(x + 1), &height) && width > 0 && height > 0;
        // Compared as long long before the casts to int, so a huge number is refused rather than
        // cut to a smaller one. Too large and badly formed get separate messages.
        if (wellFormed && width <= kLargestWindowSide && height <= kLargestWindowSide)
        {
            settings.windowWidth = static_cast<int>(width);
            settings.windowHeight = static_cast<int>(height);
        }
        else if (wellFormed)
        {
            AddProblem(problems, "ZORVA_WINDOW_SIZE: " + text + " is larger than a GL context holds (at most " +
                                     std::to_string(kLargestWindowSide) + "x" + std::to_string(kLargestWindowSide) +
                                     ")");
            settings.countRefused = true;
        }
        else
        {
            AddProblem(problems, "ZORVA_WINDOW_SIZE: expected <width>x<height>, got '" + text + "'");
            settings.countRefused = true;
        }
    }
    if (frames != nullptr && *frames != '\0')
    {
        long long value = 0;
        if (ParseLong(frames, &value) && value > 0)
            settings.frameLimit = value;
        else
        {
            AddProblem(problems, std::string("ZORVA_SHELL_FRAMES: expected a positive count, got '") + frames + "'");
            settings.countRefused = true;
        }
    }
    if (seconds != nullptr && *seconds != '\0')
    {
        double value = 0.0;
        if (ParseDouble(seconds, &value) && value > 0.0)
            settings.secondsLimit = value;
        else
        {
            AddProblem(problems, std::string("ZORVA_SHELL_SECONDS: expected positive seconds, got '") + seconds + "'");
            settings.countRefused = true;
        }
    }
    if (unpaced != nullptr && *unpaced != '\0')
    {
        const std::string text = unpaced;
        if (text == "0" || text == "1")
            settings.unpaced = text == "1";
        else
        {
            AddProblem(problems, "ZORVA_SHELL_UNPACED: expected 0 or 1, got '" + text + "'");
            settings.countRefused = true;
        }
    }
    if (script != nullptr && *script != '\0')
    {
        std::string text = script;
        size_t start = 0;
        // The last entry sets end to the text's size, so start becomes size + 1 and the loop ends.
        // A closing ';' gives one more, empty entry, which is passed over without a problem, as is
        // the gap in ";;".
        while (start <= text.size())
        {
            size_t end = text.find(';', start);
            if (end == std::string::npos)
                end = text.size();
            std::string entry = text.substr(start, end - start);
            const size_t first = entry.find_first_not_of(" \t");
            const size_t last = entry.find_last_not_of(" \t");
            // If the entry is all blanks, first is npos and must not reach substr.
            entry = first == std::string::npos ? std::string() : entry.substr(first, last - first + 1);
            if (!entry.empty())
            {
                ScriptedEvent event;
                // A bad entry is named in the problem list and the rest of the script still runs;
                // countRefused is not set for it.
                if (ParseScriptEntry(entry, &event))
                    settings.script.push_back(event);
                else
                    AddProblem(problems, "ZORVA_SHELL_SCRIPT: skipped '" + entry + "'");
            }
            start = end + 1;
        }
        // Entries may be written in any order. The sort must be stable: a pointer-down and a
        // pointer-up on the same tick keep the order in which the script gives them.
        std::stable_sort(settings.script.begin(), settings.script.end(),
                         [](const ScriptedEvent& a, const ScriptedEvent& b) { return a.tick < b.tick; });
    }
    return settings;
}

// Only checks: the values themselves are not stored, and settings changes in countRefused alone.
// The three strings have the same type, so the compiler does not notice when a caller swaps them.
void CheckDeviceSettings(const char* screenScale, const char* audioOutput, const char* systemVersion,
                         ShellSettings& settings, std::vector<std::string>* problems)
{
    if (systemVersion != nullptr && *systemVersion != '\0' && !IsDottedVersion(systemVersion))
    {
        AddProblem(problems, std::string("ZORVA_SYSTEM_VERSION: expected dotted whole numbers such as 6.1, got '") +
                                 systemVersion + "'");
        settings.countRefused = true;
    }
    if (screenScale != nullptr && *screenScale != '\0')
    {
        double value = 0.0;
        // Written as !(value > 0.0) so that NaN, for which every comparison is false, is refused
        // too. 99.9 passes; 100 and "inf" do not.
        if (!ParseDouble(screenScale, &value) || !(value > 0.0) || value >= 100.0)
        {
            AddProblem(problems, std::string("ZORVA_SCREEN_SCALE: expected a positive number below 100, got '") +
                                     screenScale + "'");
            settings.countRefused = true;
        }
    }
    if (audioOutput != nullptr && *audioOutput != '\0' && std::string(audioOutput) != "null")
    {
        AddProblem(problems, std::string("ZORVA_AUDIO_OUTPUT: expected 'null' (or unset), got '") + audioOutput + "'");
        settings.countRefused = true;
    }
}

ShellSettings ReadShellSettingsFromEnvironment(std::vector<std::string>* problems)
{
    ShellSettings settings =
        ParseShellSettings(std::getenv("ZORVA_SHELL"), std::getenv("ZORVA_WINDOW_SIZE"),
                           std::getenv("ZORVA_SHELL_FRAMES"), std::getenv("ZORVA_SHELL_SECONDS"),
                           std::getenv("ZORVA_SHELL_UNPACED"), std::getenv("ZORVA_SHELL_SCRIPT"), problems);
    // Must follow ParseShellSettings, which returns a new object: a countRefused set earlier would
    // be lost.
    CheckDeviceSettings(std::getenv("ZORVA_SCREEN_SCALE"), std::getenv("ZORVA_AUDIO_OUTPUT"),
                        std::getenv("ZORVA_SYSTEM_VERSION"), settings, problems);
    std::string cloudProblem;
    // Called here for its problem text; nothing else from it goes into settings.
    cloud::SettingsFromEnvironment(&cloudProblem);
    if (!cloudProblem.empty())
    {
        AddProblem(problems, cloudProblem);
        settings.countRefused = true;
    }
    return settings;
}
} // namespace shell
