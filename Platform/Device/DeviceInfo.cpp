/*
 * Answers what the game asks about its device: model, system version, screen scale, a lasting
 * vendor identifier, processors and memory. Settings come from an installed object if there is
 * one, else from the host system with environment variables on top. Memory figures likewise come
 * from installed answers first, then from sysconf and /proc/meminfo. The identifier is made at
 * random once and kept in a file, which later calls read back and check before use.
 */
#include "Platform/Device/DeviceInfo.h"

#include "Platform/Core/ApplicationFolders.h"
#include "Platform/Device/DeviceFiles.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/utsname.h>
#include <unistd.h>

namespace
{
// Only the pointers are kept, so an installed object must stay alive until another one, or null,
// is stored.
std::atomic<const DeviceSettings*> s_Settings{nullptr};
std::atomic<const MemoryQueryAnswers*> s_MemoryAnswers{nullptr};

// getrandom may deliver fewer bytes than asked or be interrupted by a signal, so the loop goes on
// until the buffer is full.
bool FillRandom(uint8_t* bytes, size_t count)
{
    size_t filled = 0;
    while (filled < count)
    {
        const ssize_t got = getrandom(bytes + filled, count - filled, 0);
        if (got < 0)
        {
            if (errno == EINTR)
                continue;
            return false;
        }
        filled += static_cast<size_t>(got);
    }
    return true;
}

bool IsUpperHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
}

// The "kB" figure of one /proc/meminfo line, in bytes.
std::optional<uint64_t> MemInfoBytes(const std::string& text, const char* name)
{
    // The line break in front and the colon behind make the name match a whole label: "Active"
    // finds neither "Inactive:" nor "Active(anon):".
    const std::string label = std::string("\n") + name + ":";
    // A line break is put before the text so that its first line can match too. That shifts
    // positions by one, hence the "- 1" below: with "MemFree: 5 kB" the label has 9 characters and
    // is found at 0, so the number is read from index 8 of text.
    const size_t at = ("\n" + text).find(label);
    if (at == std::string::npos)
        return std::nullopt;
    const char* value = text.c_str() + at + label.size() - 1;
    char* end = nullptr;
    errno = 0;
    const unsigned long long kilobytes = std::strtoull(value, &end, 10);
    if (end == value || errno != 0)
        return std::nullopt;
    return static_cast<uint64_t>(kilobytes) * 1024u;
}
} // namespace

DeviceSettings GetDesktopDeviceSettings()
{
    DeviceSettings settings;
    struct utsname names;
    if (uname(&names) == 0)
    {
        settings.hardwareModel = names.machine;
        settings.systemName = names.sysname;
    }
    // The engine emulates a phone: its system version is the phone's, never the host kernel's release, so
    // the launch image, the game network's availability and every other version rule read the same on any
    // machine.
    settings.systemVersion = kDesktopSystemVersion;
    // An override that is not a dotted version is ignored, and the fixed version set above stays.
    if (const char* version = std::getenv("ZORVA_SYSTEM_VERSION"); version != nullptr && IsDottedVersion(version))
        settings.systemVersion = version;
    if (const char* model = std::getenv("ZORVA_DEVICE_MODEL"); model != nullptr && model[0] != '\0')
        settings.hardwareModel = model;
    if (const char* scale = std::getenv("ZORVA_SCREEN_SCALE"); scale != nullptr && scale[0] != '\0')
    {
        char* end = nullptr;
        const float value = std::strtof(scale, &end);
        // The whole text must be a number above 0 and below 100: "2" and "1.5" count, while "2x",
        // "0" and "nan" leave the scale as it was.
        if (end != scale && *end == '\0' && value > 0.0f && value < 100.0f)
            settings.screenScale = value;
    }
    return settings;
}

bool IsDottedVersion(const std::string& text)
{
    // Whole numbers joined by single dots: "6.1", "10.0.2"; no sign, no empty part, no suffix.
    bool inPart = false;
    // inPart tells whether the current part has a digit yet. "6..1" fails at its second dot, and
    // "6." and the empty text fail at the end, where it is still false.
    for (const char c : text)
    {
        if (c >= '0' && c <= '9')
            inPart = true;
        else if (c == '.' && inPart)
            inPart = false;
        else
            return false;
    }
    return inPart;
}

void SetDeviceSettings(const DeviceSettings* settings)
{
    s_Settings.store(settings, std::memory_order_release);
}

// Returns a copy. With nothing installed, the host and the environment are asked again on each
// call.
DeviceSettings GetDeviceSettings()
{
    if (const DeviceSettings* installed = s_Settings.load(std::memory_order_acquire))
        return *installed;
    return GetDesktopDeviceSettings();
}

// Accepts only the form MakeRandomVendorIdentifier writes: 32 upper-case hex digits in groups of
// 8, 4, 4, 4 and 12. Lower-case digits are refused.
bool IsWellFormedVendorIdentifier(const std::string& text)
{
    if (text.size() != 36)
        return false;
    for (size_t i = 0; i < text.size(); ++i)
    {
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? text[i] != '-' : !IsUpperHexDigit(text[i]))
            return false;
    }
    // Index 14 is the first digit of byte 6 and holds the version; index 19 is the first digit of
    // byte 8 and holds the variant, whose top bits 10 allow just 8, 9, A or B.
    return text[14] == '4' && std::strchr("89AB", text[19]) != nullptr;
}

std::string MakeRandomVendorIdentifier()
{
    uint8_t bytes[16];
    // Without random bytes there is no identifier; the empty text tells the caller so.
    if (!FillRandom(bytes, sizeof(bytes)))
        return std::string();
    // The upper half of the byte is replaced and the lower half kept: 0xAB becomes 0x4B.
    bytes[6] = static_cast<uint8_t>((bytes[6] & 0x0F) | 0x40); // version 4: random
    bytes[8] = static_cast<uint8_t>((bytes[8] & 0x3F) | 0x80); // the standard variant
    // 32 digits, 4 dashes and the terminator.
    char text[37];
    std::snprintf(text, sizeof(text), "%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X", bytes[0],
                  bytes[1], bytes[2], bytes[3], bytes[4], bytes[5], bytes[6], bytes[7], bytes[8], bytes[9], bytes[10],
                  bytes[11], bytes[12], bytes[13], bytes[14], bytes[15]);
    return std::string(text);
}

// A file named in the settings wins over the one in the library folder. Empty when neither is
// known, and the identifier is then not stored.
std::string GetVendorIdentifierFile()
{
    const DeviceSettings settings = GetDeviceSettings();
    if (!settings.identifierFile.empty())
        return settings.identifierFile;
    const std::string library = GetLibraryFolder();
    return library.empty() ? std::string() : library + "/VendorIdentifier";
}

std::string GetVendorIdentifier()
{
    if (!GetDeviceSettings().hasVendorIdentifier)
        return std::string();
    const std::string file = GetVendorIdentifierFile();
    std::vector<uint8_t> bytes;
    if (!file.empty() && ReadDeviceFile(file, bytes))
    {
        std::string stored(bytes.begin(), bytes.end());
        // The file is written with a line break at its end, which the check of exactly 36
        // characters would refuse.
        while (!stored.empty() && (stored.back() == '\n' || stored.back() == '\r'))
            stored.pop_back();
        if (IsWellFormedVendorIdentifier(stored))
            return stored;
    }
    // Reached when the file is absent, unreadable or malformed; a malformed one is replaced by the
    // new identifier.
    const std::string made = MakeRandomVendorIdentifier();
    if (!made.empty() && !file.empty())
    {
        const std::string line = made + "\n";
        // The result of the write does not change the answer: the caller gets the new identifier
        // even if it could not be stored, and a later call then makes another.
        WriteDeviceFileAtomically(file, std::vector<uint8_t>(line.begin(), line.end()));
    }
    return made;
}

std::string GetProcessorArchitectureName()
{
    struct utsname names;
    if (uname(&names) != 0)
        return std::string();
    return names.machine;
}

int QueryProcessorCount()
{
    const long count = sysconf(_SC_NPROCESSORS_ONLN);
    // sysconf answers -1 when it cannot tell; callers get at least 1.
    return count < 1 ? 1 : static_cast<int>(count);
}

std::optional<uint64_t> QueryPhysicalMemoryBytes()
{
    // Installed answers are final: if they hold no value, the system is not asked instead.
    if (const MemoryQueryAnswers* answers = s_MemoryAnswers.load(std::memory_order_acquire))
        return answers->physicalBytes;
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGE_SIZE);
    if (pages <= 0 || pageSize <= 0)
        return std::nullopt;
    // Both factors are widened before multiplying, as the product can exceed a 32-bit long.
    return static_cast<uint64_t>(pages) * static_cast<uint64_t>(pageSize);
}

std::optional<VirtualMemoryStatistics> QueryVirtualMemoryStatistics()
{
    if (const MemoryQueryAnswers* answers = s_MemoryAnswers.load(std::memory_order_acquire))
        return answers->statistics;
    std::vector<uint8_t> bytes;
    const long pageSize = sysconf(_SC_PAGE_SIZE);
    if (pageSize <= 0 || !ReadDeviceFile("/proc/meminfo", bytes))
        return std::nullopt;
    const std::string text(bytes.begin(), bytes.end());
    const std::optional<uint64_t> free = MemInfoBytes(text, "MemFree");
    const std::optional<uint64_t> active = MemInfoBytes(text, "Active");
    const std::optional<uint64_t> inactive = MemInfoBytes(text, "Inactive");
    // Pages that cannot be paged out stand in for the wired count.
    const std::optional<uint64_t> wired = MemInfoBytes(text, "Unevictable");
    // All four figures or none, so a caller never sees a zero that stands for an absent line.
    if (!free || !active || !inactive || !wired)
        return std::nullopt;
    const uint64_t page = static_cast<uint64_t>(pageSize);
    VirtualMemoryStatistics statistics;
    // The figures are in bytes here and are turned into whole pages: 8192 kB are 8388608 bytes,
    // which makes 2048 pages of 4096 bytes.
    statistics.freePages = static_cast<uint32_t>(*free / page);
    statistics.activePages = static_cast<uint32_t>(*active / page);
    statistics.inactivePages = static_cast<uint32_t>(*inactive / page);
    statistics.wiredPages = static_cast<uint32_t>(*wired / page);
    statistics.pageSize = static_cast<uint32_t>(page);
    return statistics;
}

void SetMemoryQueryAnswers(const MemoryQueryAnswers* answers)
{
    s_MemoryAnswers.store(answers, std::memory_order_release);
}
