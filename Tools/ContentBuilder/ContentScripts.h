#pragma once
// ContentScripts: the script side of one build, so the builder can write game behaviours and data assets
// with their script fields. Script fields are written from a live script instance, so the builder binds each
// such behaviour to its class: it starts the script host over the Data folder's "Managed" manifests (which
// it has just written) with a runtime manager that loads the build's modules, unless a runtime manager is
// running already (then it uses that one). Stop destroys the bound behaviours first (their instances live in
// the host), then the manager and the host it started; the destructor stops when Stop was not called.

#include "Platform/Core/ApplicationFolders.h"
#include "Runtime/Core/Containers/CoreContainers.h"
#include "Runtime/Core/Containers/CoreString.h"

#include <memory>
#include <string>

class ContentSession;
class MonoBehaviour;
class MonoManager;
class MonoScript;

class ContentScripts
{
  public:
    ContentScripts() = default;
    ~ContentScripts() { Stop(); }
    ContentScripts(const ContentScripts&) = delete;
    ContentScripts& operator=(const ContentScripts&) = delete;

    // After the session has registered the classes and the manifests are in the Data folder's "Managed".
    // While it runs the application's bundle is the Data folder's parent (the runtime manager reads the
    // modules from there). False (nothing can be bound) when the host cannot start.
    bool Start(const core::string& dataFolder);
    bool IsAvailable() const { return m_Available; }

    // A script asset of a class of the game's module, its class resolved; null when the class is unknown.
    MonoScript* CreateScript(ContentSession& session, const char* className, const char* nameSpace = "");
    // A behaviour of the session bound to the script, with a fresh instance of its class; null when the
    // binding fails.
    MonoBehaviour* CreateBehaviour(ContentSession& session, MonoScript& script);

    void Stop();

  private:
    // The shell's folders with the bundle replaced.
    class BuildFolders : public ApplicationFolderProvider
    {
      public:
        BuildFolders(const ApplicationFolderProvider& base, std::string bundle)
            : m_Base(base), m_Bundle(std::move(bundle))
        {
        }
        std::string GetDocumentsFolder() const override { return m_Base.GetDocumentsFolder(); }
        std::string GetCachesFolder() const override { return m_Base.GetCachesFolder(); }
        std::string GetLibraryFolder() const override { return m_Base.GetLibraryFolder(); }
        std::string GetBundleFolder() const override { return m_Bundle; }

      private:
        const ApplicationFolderProvider& m_Base;
        std::string m_Bundle;
    };

    bool m_Available = false;
    bool m_StartedHost = false;
    MonoManager* m_Manager = nullptr; // the manager this build made, or null
    core::vector<int> m_Bound;
    std::unique_ptr<BuildFolders> m_Folders;
    const ApplicationFolderProvider* m_PreviousFolders = nullptr;
    std::string m_LinkBundle; // a temporary bundle whose "Data" links to a folder of another name
};
