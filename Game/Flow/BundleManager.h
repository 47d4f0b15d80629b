#pragma once
// BundleManager: the scene singleton that downloads, loads and applies Bundles for the item family. One
// request (download or load of a list of Bundles) runs at a time; a request made while another runs is
// merged into it and every caller receives the one final result. `Use` makes exactly the given Bundles
// applied; the quality settings call `RefreshQuality` when the variant changes.

#include "Game/Flow/Bundle.h"
#include "Game/Flow/BundleReference.h"
#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"

#include <functional>
#include <string>
#include <vector>

class BundleManager : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(BundleManager, ZorvaEngine::MonoBehaviour, "", "BundleManager")
  public:
    enum Mode : int32_t
    {
        kIdle = 0,
        kDownloading = 1,
        kLoading = 2,
    };
    using Callback = std::function<void(bool success, const std::string& message)>;
    using BundleList = std::vector<Bundle*>;

    static BundleManager* Instance;
    // The live manager, or null.
    static BundleManager* Live();

    // Serialized: every Bundle the game knows.
    scripthost::ArrayOf<Bundle*>* bundles = nullptr;

    std::vector<BundleReference*> references;
    std::vector<Bundle*> queue;
    BundleReference* current = nullptr;
    std::vector<Callback> callbacks;
    std::vector<BundleReference*> inUse;
    int32_t state = kIdle;

    void Download(const BundleList& list, Callback callback);
    void Load(const BundleList& list, Callback callback);
    void CancelDownload();
    BundleReference* CurrentDownload() const { return state == kDownloading ? current : nullptr; }
    bool AllCached(const BundleList& list);
    void Use(const BundleList& list);
    void MarkInUse(const BundleList& list);
    void RefreshQuality();
    void ClearCache();
    BundleReference* FindReference(Bundle* bundle);
    // Logs every Bundle listed twice and every Material or Sound of two Bundles; the first owner is kept.
    // Answers the number of violations.
    int32_t Validate();
    void ReleaseAll();

    void Awake();
    void OnDestroy();
    void TraceExtraReferences(scripthost::Tracer& tracer) override;
    static void DeclareScriptMembers(scripthost::ClassBuilder<BundleManager>& c);

  private:
    void Request(int32_t mode, const BundleList& list, Callback callback);
    void ProcessNext();
    void ItemDone(BundleReference* reference, bool success, const std::string& message);
    void Finish(bool success, const std::string& message);
};

// A predicate over engine objects: matches what is the same engine object as `target`; a destroyed object
// counts as null. It captures the target by reference, so it sees later changes of it.
template <class T> std::function<bool(T*)> SameEngineObject(T* const& target)
{
    return [&target](T* element) { return ZorvaEngine::Object::op_Equality(element, target); };
}

void DeclareBundleManagerScriptClasses(scripthost::ModuleBuilder& m);
