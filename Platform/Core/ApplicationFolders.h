#pragma once
// The application's folders as the shell knows them: the documents folder, the caches folder, the per-user
// Library folder and the application bundle. The engine asks through these functions; the application shell
// installs its own provider, and until it does the Linux defaults below answer:
//
// - bundle: the folder "Tumblecrest.app" beside the running program, or $ZORVA_BUNDLE_PATH when set;
// - the per-user data folder ("home"): $ZORVA_HOME when set, else $XDG_DATA_HOME/Tumblecrest, else
//   $HOME/.local/share/Tumblecrest; documents are its "Documents", the Library folder its "Library" and the
//   caches "Library/Caches", as in the device's application sandbox.
//
// Paths are UTF-8 and carry no trailing '/'. An empty text means the platform has no such folder. Nothing is
// created here; callers create what they need.

#include <string>

class ApplicationFolderProvider
{
  public:
    virtual ~ApplicationFolderProvider() = default;
    virtual std::string GetDocumentsFolder() const = 0;
    virtual std::string GetCachesFolder() const = 0;
    virtual std::string GetLibraryFolder() const = 0;
    virtual std::string GetBundleFolder() const = 0;
};

// Installs the shell's provider (kept by pointer: it must outlive its use); null goes back to the defaults.
// Set on the main thread before the engine asks.
void SetApplicationFolderProvider(const ApplicationFolderProvider* provider);
// The installed provider, null while the defaults serve (to put it back after a temporary one).
const ApplicationFolderProvider* GetApplicationFolderProvider();

// The user's documents folder: screenshots and the persistent data path.
std::string GetDocumentsPath();
// The caches folder: the base of the temporary cache path.
std::string GetCachesPath();
// The per-user Library folder; empty when there is none.
std::string GetLibraryFolder();
// The application bundle folder, which holds "Data".
std::string GetBundlePath();

// The Linux defaults, also reachable while another provider is installed.
const ApplicationFolderProvider& GetDefaultApplicationFolderProvider();
