/*
 * Decides whether the usage text is wanted, builds that text, and picks out the arguments that
 * match no known switch. One switch table feeds both the usage text and the search for unknown
 * arguments, so a new row takes effect in both. The functions keep no state and leave argv as it
 * is.
 */
#include "Classes/CommandLineUsage.h"

#include <cctype>
#include <cstring>

namespace
{
struct EngineSwitch
{
    const char* name;  // after the '-'
    // An upper limit: UnknownCommandLineArguments takes fewer when the next argument starts with
    // '-' or the line ends.
    int values;        // the arguments it takes after it
    // Keep it to 25 characters. CommandLineUsage puts two spaces before it and resizes to 28,
    // which pads a short text but cuts a long one; "-fmoddebuglevel <level>" has 23, so three
    // spaces are left before the help.
    const char* usage; // the switch with its value, as --help shows it
    const char* help;
};

// The switches some part of the engine asks for by name.
constexpr EngineSwitch kEngineSwitches[] = {
    {"batchmode", 0, "-batchmode", "batch mode: no interactive session (no hardware statistics report)"},
    {"automated", 0, "-automated", "automated mode: no interactive session, as batch mode"},
    {"fmoddebuglevel", 1, "-fmoddebuglevel <level>", "the sound system's debug level, a whole number"},
    {"fmodprofiler", 0, "-fmodprofiler", "starts the sound system with its profiler asked for"},
};

bool EqualsIgnoringCase(const char* a, const char* b)
{
    // The casts matter: std::tolower is undefined for a negative char, which a byte above 127 can
    // be.
    for (; *a != '\0' && *b != '\0'; ++a, ++b)
        if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b)))
            return false;
    // At least one text has ended here, so the two are equal only if both have: "batch" against
    // "batchmode" stops at '\0' and 'm' and gives false.
    return *a == *b;
}

// Drops exactly one dash, so "--batchmode" is looked up as "-batchmode" and not found. The result
// points into the static table and stays valid.
const EngineSwitch* FindSwitch(const char* argument)
{
    if (argument == nullptr || argument[0] != '-')
        return nullptr;
    for (const EngineSwitch& engineSwitch : kEngineSwitches)
        if (EqualsIgnoringCase(argument + 1, engineSwitch.name))
            return &engineSwitch;
    return nullptr;
}
} // namespace

bool AsksForCommandLineUsage(int argc, char** argv)
{
    // Compares exactly, unlike the engine's switches, so "-H" does not count. The position does
    // not matter either: "-fmoddebuglevel -h" still asks for the text.
    for (int i = 1; i < argc && argv != nullptr; ++i)
        if (argv[i] != nullptr && (std::strcmp(argv[i], "-h") == 0 || std::strcmp(argv[i], "--help") == 0))
            return true;
    return false;
}

std::string CommandLineUsage(const char* programName)
{
    std::string text = "Usage: ";
    text += programName != nullptr && *programName != '\0' ? programName : "Tumblecrest";
    text += " [switches]\n\nThe engine's switches (any case; an argument the program does not take is named and "
            "left out):\n";
    for (const EngineSwitch& engineSwitch : kEngineSwitches)
    {
        std::string line = "  ";
        line += engineSwitch.usage;
        line.resize(28, ' ');
        text += line + engineSwitch.help + "\n";
    }
    std::string help = "  -h, --help";
    help.resize(28, ' ');
    text += help + "prints this text and exits\n";
    text += "\nSettings from the environment:\n"
            "  ZORVA_BUNDLE_PATH           the application bundle that holds the Data folder (default: "
            "Tumblecrest.app beside the program)\n"
            "  ZORVA_HOME                  the per-user data folder (default: $XDG_DATA_HOME/Tumblecrest, else "
            "~/.local/share/Tumblecrest)\n"
            "  ZORVA_SHELL                 sdl (a window) or headless; unset: the window when DISPLAY or "
            "WAYLAND_DISPLAY opens\n"
            "  ZORVA_WINDOW_SIZE           <width>x<height> in pixels (default 1136x640)\n"
            "  ZORVA_SHELL_FRAMES          ends the run after that many display-link ticks\n"
            "  ZORVA_SHELL_SECONDS         headless: ends the run after that many seconds\n"
            "  ZORVA_SHELL_UNPACED         1: ticks as fast as the run loop turns (default 0)\n"
            "  ZORVA_SHELL_SCRIPT          headless: events played at given ticks, e.g. "
            "\"2:resign;4:active;5:touch-began 1 100 200\"\n"
            "  ZORVA_DEVICE_MODEL          the device model string the engine sees (default: the desktop's)\n"
            "  ZORVA_SCREEN_SCALE          the screen scale, a positive number below 100 (default 1)\n"
            "  ZORVA_SYSTEM_VERSION        the system version, dotted whole numbers (default 6.1)\n"
            "  ZORVA_AUDIO_OUTPUT          null: sound goes to the null output without probing a device\n"
            "  ZORVA_CLOUD                 available (default), unavailable or no-entitlements\n"
            "  ZORVA_CLOUD_DELAY           seconds the document cloud's search after launch takes, 0 to 3600\n"
            "  ZORVA_BRANDREL_APP_TOKEN    the ads service's application token (with ZORVA_BRANDREL_APP_SECRET)\n"
            "  ZORVA_BRANDREL_APP_SECRET   the ads service's application secret (with ZORVA_BRANDREL_APP_TOKEN)\n"
            "  ZORVA_DUMP_BOOT             1: prints the wiring report after start-up\n"
            "  LANGUAGE, LC_ALL, LC_MESSAGES, LANG   the system language\n"
            "  LP_NUM_THREADS              the software rasteriser's threads (default: half the cores)\n"
            "  SDL_AUDIODRIVER, SDL_VIDEODRIVER      SDL2's own drivers\n"
            "A setting that cannot be read stops the program with status 2.\n";
    return text;
}

// "-h" and "--help" are not in the switch table and come back as unknown, so a caller that honours
// them has to ask AsksForCommandLineUsage first. Null entries are passed over.
std::vector<std::string> UnknownCommandLineArguments(int argc, char** argv)
{
    std::vector<std::string> unknown;
    for (int i = 1; i < argc && argv != nullptr; ++i)
    {
        const char* argument = argv[i];
        if (argument == nullptr)
            continue;
        // The inner loop moves i past the values, so they are not reported: "-fmoddebuglevel 2
        // extra" yields only "extra". In "-fmoddebuglevel -batchmode" no value is taken, and
        // "-batchmode" is looked up as a switch of its own.
        if (const EngineSwitch* known = FindSwitch(argument))
        {
            // Its values, up to the next switch, as the engine reads them.
            for (int taken = 0;
                 taken < known->values && i + 1 < argc && argv[i + 1] != nullptr && argv[i + 1][0] != '-'; ++taken)
                ++i;
            continue;
        }
        unknown.emplace_back(argument);
    }
    return unknown;
}
