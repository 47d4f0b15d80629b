/*
 * Answers the engine's folder questions by passing each one to a provider: the one installed
 * through an atomic pointer, or a stateless Linux default when that pointer is null. The default
 * builds its answers from environment variables and the running program's location. Nothing is
 * cached, so a changed variable or provider shows in the next call. A base folder that cannot be
 * found travels up as an empty text, never as a bare relative path.
 */
#include "Platform/Core/ApplicationFolders.h"

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace
{
constexpr const char* kBundleFolderName = "Tumblecrest.app";
constexpr const char* kApplicationFolderName = "Tumblecrest";
constexpr const char* kBundleOverrideVariable = "ZORVA_BUNDLE_PATH";
constexpr const char* kHomeOverrideVariable = "ZORVA_HOME";

// Stops at one character so that the root survives: "/data//" becomes "/data", "//" becomes "/",
// and an empty text stays empty.
std::string WithoutTrailingSeparators(std::string path)
{
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

// An unset variable and one set to nothing both give an empty text, so callers fall through to
// their next choice in either case.
std::string GetEnvironment(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? std::string(value) : std::string();
}

// The folder of the running program, from the kernel's link to it; empty when it cannot be read.
std::string GetProgramFolder()
{
    std::string path(4096, '\0');
    const ssize_t length = readlink("/proc/self/exe", path.data(), path.size());
    // readlink adds no terminator and cuts a long path silently, so a completely filled buffer may
    // hold a truncated path and counts as a failure.
    if (length <= 0 || static_cast<size_t>(length) >= path.size())
        return std::string();
    path.resize(static_cast<size_t>(length));
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return std::string();
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

class LinuxApplicationFolders final : public ApplicationFolderProvider
{
  public:
    std::string GetDocumentsFolder() const override { return InHome("Documents"); }
    std::string GetCachesFolder() const override { return InHome("Library/Caches"); }
    std::string GetLibraryFolder() const override { return InHome("Library"); }

    std::string GetBundleFolder() const override
    {
        const std::string overridden = GetEnvironment(kBundleOverrideVariable);
        // A relative override names a folder from where the program was started (the program never changes
        // its working folder); the engine's paths below the bundle are taken as absolute ones.
        if (!overridden.empty())
        {
            std::error_code error;
            const std::filesystem::path absolute = std::filesystem::absolute(overridden, error);
            // Normalising is purely textual and can keep a final '/', hence the trim:
            // "out/../app/" started from "/work" gives "/work/app". If no absolute path can be
            // formed, the override is used as given.
            return WithoutTrailingSeparators(error ? overridden : absolute.lexically_normal().string());
        }
        const std::string programFolder = GetProgramFolder();
        if (programFolder.empty())
            return std::string();
        // The root already ends in '/', so it is dropped before joining; otherwise the result
        // would begin with "//".
        return (programFolder == "/" ? std::string() : programFolder) + "/" + kBundleFolderName;
    }

  private:
    static std::string Home()
    {
        const std::string overridden = GetEnvironment(kHomeOverrideVariable);
        if (!overridden.empty())
            return WithoutTrailingSeparators(overridden);
        const std::string dataHome = GetEnvironment("XDG_DATA_HOME");
        if (!dataHome.empty())
            return WithoutTrailingSeparators(dataHome) + "/" + kApplicationFolderName;
        const std::string userHome = GetEnvironment("HOME");
        if (!userHome.empty())
            return WithoutTrailingSeparators(userHome) + "/.local/share/" + kApplicationFolderName;
        return std::string();
    }

    static std::string InHome(const char* relative)
    {
        const std::string home = Home();
        if (home.empty())
            return std::string();
        return (home == "/" ? std::string() : home) + "/" + relative;
    }
};

const LinuxApplicationFolders s_DefaultFolders;
std::atomic<const ApplicationFolderProvider*> s_Provider{nullptr};

const ApplicationFolderProvider& Provider()
{
    // The acquire pairs with the release store in the setter, so a thread that sees the pointer
    // also sees the provider as it was built before installation.
    const ApplicationFolderProvider* provider = s_Provider.load(std::memory_order_acquire);
    return provider != nullptr ? *provider : s_DefaultFolders;
}
} // namespace

void SetApplicationFolderProvider(const ApplicationFolderProvider* provider)
{
    s_Provider.store(provider, std::memory_order_release);
}

const ApplicationFolderProvider* GetApplicationFolderProvider()
{
    return s_Provider.load(std::memory_order_acquire);
}

std::string GetDocumentsPath()
{
    // Trimmed again here because an installed provider may return a trailing '/'.
    return WithoutTrailingSeparators(Provider().GetDocumentsFolder());
}
std::string GetCachesPath()
{
    return WithoutTrailingSeparators(Provider().GetCachesFolder());
}
std::string GetLibraryFolder()
{
    return WithoutTrailingSeparators(Provider().GetLibraryFolder());
}
std::string GetBundlePath()
{
    return WithoutTrailingSeparators(Provider().GetBundleFolder());
}

const ApplicationFolderProvider& GetDefaultApplicationFolderProvider()
{
    return s_DefaultFolders;
}
