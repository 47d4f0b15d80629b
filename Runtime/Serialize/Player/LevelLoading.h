#pragma once
// Level loading: the record of the level that is loaded, the mapping from level names and indices to data
// files, the DontDestroyOnLoad list, the PreloadData asset class, and PreloadLevelOperation, the level
// load that runs through the background loading queue: read on the "ZorvaPreload" thread, integrated on
// the main thread by load mode (LevelIntegration.h).

#include "Runtime/Core/Containers/CoreContainers.h"
#include "Runtime/Core/Containers/CoreString.h"
#include "Runtime/Core/Objects/NamedObject.h"
#include "Runtime/Core/Objects/ObjectTransfer.h"
#include "Runtime/Core/Objects/PPtr.h"
#include "Runtime/Serialize/AwakeAfterLoadQueue.h"
#include "Runtime/Serialize/Player/AsyncOperation.h"

#include <atomic>

// Load modes.
enum LevelLoadMode : int
{
    kLoadLevelReplace = 0,
    kLoadLevelAdditive = 1,
    kLoadLevelFirstFromMainData = 2,
};

// The assets to preload with a level: each shared-assets file holds it as its object with local ID 1.
class PreloadData : public NamedObject
{
    ZORVA_DECLARE_OBJECT_CLASS(PreloadData, NamedObject, 150, false)
    ZORVA_DECLARE_OBJECT_TRANSFERS()

  public:
    explicit PreloadData(MemLabelIdentifier label, ObjectCreationMode mode = kCreateObjectDefault)
        : NamedObject(label, mode)
    {
    }
    bool QueryClassFlag() const override { return true; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_Assets, "m_Assets");
    }
    static void RegisterClass() { RegisterObjectClass<PreloadData>(); }

    core::vector<PPtr<Object>> m_Assets;
};

class PreloadLevelOperation : public PreloadManagerOperation
{
  public:
    PreloadLevelOperation(const core::string& levelPath, const core::string& sharedAssetsPath, int levelIndex, int mode,
                          bool mustComplete);

    void Perform() override;
    void IntegrateMainThread() override;
    bool HasIntegrateMainThread() override { return !m_LevelPath.empty(); }
    bool MustCompleteNextFrame() override { return m_MustComplete; }
    bool GetAllowSceneActivation() override { return m_AllowSceneActivation.load(); }
    void SetAllowSceneActivation(bool allow) override { m_AllowSceneActivation.store(allow); }

    const core::string& GetLevelPath() const { return m_LevelPath; }
    int GetLevelIndex() const { return m_LevelIndex; }
    int GetMode() const { return m_Mode; }
    const core::vector<int>& GetPreloadList() const { return m_PreloadList; }

  private:
    std::atomic<bool> m_AllowSceneActivation{true};
    core::vector<int> m_PreloadList;
    int m_LevelIndex = -1;
    core::string m_LevelPath;
    core::string m_SharedAssetsPath;
    int m_Mode = kLoadLevelReplace;
    bool m_MustComplete = false;
    // Filled on the loading thread and emptied on the main thread: a heap label, since a thread's temporary
    // allocator cannot take back blocks of another thread.
    AwakeAfterLoadQueue m_AwakeQueue{kMemSerialization};
};

// Resolves a level by name (index -1) or by index; true when it can be loaded. Unknown levels are reported.
bool ResolveLevelFiles(const core::string& name, int index, core::string& levelPath, core::string& sharedAssetsPath,
                       int& indexOut);
// Whether a bundle provides the level ("BuildPlayer-" + name is a loaded stream).
bool CanLoadLevelFromBundle(const core::string& name);
// Queues a level load; the caller holds one reference of the returned operation.
PreloadLevelOperation* LoadLevel(const core::string& levelPath, const core::string& sharedAssetsPath, int levelIndex,
                                 int mode, bool mustComplete);

int GetLoadedLevelIndex();
core::string GetLoadedLevelName();
int GetLevelCount();
bool IsLoadingLevel();
void DontDestroyOnLoad(Object* object);
void ResetLoadedLevel(int index);
// The entries of the DontDestroyOnLoad list (instance IDs).
const core::vector<int>& GetDontDestroyOnLoadList();
// The replacing integration sets these.
void SetLoadedLevel(int index);
bool IsLoadedLevelFromBundle();

// Offers PreloadData and BuildSettings to the class registration lists.
void ProvideLevelClassRegistrations();

// Drops destroyed entries from the DontDestroyOnLoad list (the last entry moves into the gap) and answers
// the rest.
void DropDeadDontDestroyOnLoadEntries(core::vector<int>& alive);
