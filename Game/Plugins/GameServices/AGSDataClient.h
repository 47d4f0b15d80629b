#pragma once
// The first game-services plugin's data side: AGSDataClient with its one notification event, and fourteen
// wrappers around a platform handle of the data service. Without a native side none of it does anything but
// answer neutral values: every getter and lookup returns its type's zero value (null, 0, false, 0.0) whatever
// its arguments, every setter takes its arguments and changes nothing, and every listing is null. The event
// is the only piece that can fire: the callback receiver's dataNotification message raises it.
//
// The wrappers keep the service's shapes (which operations each handle type has, with which arguments), so
// code written against the service compiles and runs here; their positional names stand for operations
// whose meaning belongs to the service. AGSDataWrapper3 is the base of the other thirteen.

#include "Game/Plugins/GameServices/AGSRecords.h"
#include "Game/World/Terrain/GameEvent.h"
#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"

#include <cstdint>
#include <vector>

class AGSDataWrapper1;

class AGSDataClient : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(AGSDataClient, ZorvaEngine::MonoBehaviour, "", "AGSDataClient")
  public:
    static inline GameEvent<> dataNotificationEvent;

    // The answer "dataNotification" (its payload is not looked at): the event, when it has a handler.
    static void HandleDataNotification();
    // The service's data map; none here.
    static AGSDataWrapper1* GetDataMap() { return nullptr; }
    static void Synchronize();
    static void SynchronizeProgress();
    static void Flush();

    static void ResetForTests();
    static void DeclareScriptMembers(scripthost::ClassBuilder<AGSDataClient>& c);
};

// The service's handle kinds and synchronisation states; nothing reads them here.
enum class AGSDataHandleKind : int32_t
{
    kUnknown = 0,
    kMap = 1,
    kNumber = 2,
    kText = 3,
    kList = 4,
};

enum class AGSDataSyncState : int32_t
{
    kIdle = 0,
    kPending = 1,
    kConflicted = 2,
};

class AGSDataWrapper3
{
  public:
    explicit AGSDataWrapper3(const void* handle) : m_Handle(handle) {}
    virtual ~AGSDataWrapper3() = default;

    const void* GetHandle() const { return m_Handle; }
    // Whether the handle is set; neither answer has an effect here.
    virtual void TestHandle() const;
    template <class T> T Lookup(const AGSText& key, const AGSText& path) const { return Lookup<T>(key, path, nullptr); }
    template <class T> T Lookup(const AGSText&, const AGSText&, const void*) const { return T{}; }
    int32_t CountOf(const AGSText&) const { return 0; }

  private:
    const void* m_Handle;
};

// Twelve keyed lookups, each followed by a listing.
class AGSDataWrapper1 : public AGSDataWrapper3
{
  public:
    using AGSDataWrapper3::AGSDataWrapper3;
#define AGS_WRAPPER1_PAIR(n)                                                                                           \
    template <class T> T Lookup##n(const AGSText&) const                                                               \
    {                                                                                                                  \
        return T{};                                                                                                    \
    }                                                                                                                  \
    const void* Listing##n() const                                                                                     \
    {                                                                                                                  \
        return nullptr;                                                                                                \
    }
    AGS_WRAPPER1_PAIR(1)
    AGS_WRAPPER1_PAIR(2)
    AGS_WRAPPER1_PAIR(3)
    AGS_WRAPPER1_PAIR(4)
    AGS_WRAPPER1_PAIR(5)
    AGS_WRAPPER1_PAIR(6)
    AGS_WRAPPER1_PAIR(7)
    AGS_WRAPPER1_PAIR(8)
    AGS_WRAPPER1_PAIR(9)
    AGS_WRAPPER1_PAIR(10)
    AGS_WRAPPER1_PAIR(11)
    AGS_WRAPPER1_PAIR(12)
#undef AGS_WRAPPER1_PAIR
};

class AGSDataWrapper2 : public AGSDataWrapper3
{
  public:
    using AGSDataWrapper3::AGSDataWrapper3;
};

class AGSDataWrapper4 : public AGSDataWrapper3
{
  public:
    using AGSDataWrapper3::AGSDataWrapper3;
    void Set1(const AGSText&, int64_t) {}
    void Set2(const AGSText&, double) {}
    void Set3(const AGSText&, const AGSText&) {}
    void Set4(const AGSText&, bool) {}
    void Set5(int64_t) {}
    void Set6(double) {}
    void Set7(const AGSText&) {}
    void Set8(bool) {}
    int64_t GetInt64() const { return 0; }
    double GetDouble() const { return 0.0; }
    AGSText GetText() const { return std::nullopt; }
    bool GetFlag() const { return false; }
};

class AGSDataWrapper5 : public AGSDataWrapper3
{
  public:
    using AGSDataWrapper3::AGSDataWrapper3;
    AGSText Get1() const { return std::nullopt; }
    int32_t Get2() const { return 0; }
    bool Get3() const { return false; }
    const void* Get4() const { return nullptr; }
    void Refresh() {}
    void Select(const AGSText&) {}
};

class AGSDataWrapper6 : public AGSDataWrapper3
{
  public:
    using AGSDataWrapper3::AGSDataWrapper3;
    int64_t GetInt64() const { return 0; }
    AGSText GetText() const { return std::nullopt; }
};

class AGSDataWrapper7 : public AGSDataWrapper3
{
  public:
    using AGSDataWrapper3::AGSDataWrapper3;
    void Set1(const AGSText&) {}
    void Set2(const AGSText&, const AGSText&) {}
    void Set3(int32_t) {}
    AGSText Get1() const { return std::nullopt; }
    int32_t Get2() const { return 0; }
};

class AGSDataWrapper8 : public AGSDataWrapper3
{
  public:
    using AGSDataWrapper3::AGSDataWrapper3;
    void Set1(const AGSText&) {}
    void Set2(int64_t) {}
    void Set3(const AGSText&, int64_t) {}
    void Set4(const AGSText&, const AGSText&) {}
    void Set5(const AGSText&, double) {}
    void Set6(const AGSText&, const AGSText&, int64_t) {}
    void Set7(const AGSText&, const AGSText&, double) {}
    void Set8(const AGSText&, const AGSText&, const AGSText&) {}
    const void* Get1() const { return nullptr; }
};

class AGSDataWrapper9 : public AGSDataWrapper3
{
  public:
    using AGSDataWrapper3::AGSDataWrapper3;
    int64_t GetInt64() const { return 0; }
    double GetDouble() const { return 0.0; }
    AGSText GetText() const { return std::nullopt; }
    int32_t GetCount() const { return 0; }
};

class AGSDataWrapper10 : public AGSDataWrapper3
{
  public:
    using AGSDataWrapper3::AGSDataWrapper3;
    void Set1(const AGSText&) {}
    void Set2(double) {}
    void Set3(const AGSText&, const AGSText&) {}
    void Set4(const AGSText&, double) {}
    void Set5(const AGSText&, const AGSText&, const AGSText&) {}
    void Set6(const AGSText&, const AGSText&, double) {}
    const void* Get1() const { return nullptr; }
};

class AGSDataWrapper11 : public AGSDataWrapper3
{
  public:
    using AGSDataWrapper3::AGSDataWrapper3;
    void Set1(const AGSText&) {}
    void Set2(const AGSText&, const AGSText&) {}
    AGSText Get1() const { return std::nullopt; }
};

class AGSDataWrapper12 : public AGSDataWrapper3
{
  public:
    using AGSDataWrapper3::AGSDataWrapper3;
    int32_t Get1() const { return 0; }
};

class AGSDataWrapper13 : public AGSDataWrapper3
{
  public:
    using AGSDataWrapper3::AGSDataWrapper3;
    AGSText Get1() const { return std::nullopt; }
};

class AGSDataWrapper14 : public AGSDataWrapper3
{
  public:
    using AGSDataWrapper3::AGSDataWrapper3;
    void Set1(const AGSText&) {}
    void Set2(const AGSText&, const AGSText&) {}
    template <class T> T Lookup1(const AGSText&) const { return T{}; }
    bool Get1() const { return false; }
    float Get2() const { return 0.0f; }
    AGSText Get3(const AGSText&) const { return std::nullopt; }
};

// Behaviours of the service's scenes with nothing besides construction.
class AGSComponentA : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(AGSComponentA, ZorvaEngine::MonoBehaviour, "", "AGSComponentA")
  public:
    static void DeclareScriptMembers(scripthost::ClassBuilder<AGSComponentA>&) {}
};

class AGSComponentB : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(AGSComponentB, ZorvaEngine::MonoBehaviour, "", "AGSComponentB")
  public:
    static void DeclareScriptMembers(scripthost::ClassBuilder<AGSComponentB>&) {}
};

class AGSComponentC : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(AGSComponentC, ZorvaEngine::MonoBehaviour, "", "AGSComponentC")
  public:
    static void DeclareScriptMembers(scripthost::ClassBuilder<AGSComponentC>&) {}
};

// A loosely typed list as a list of T, capacity the source's count; an element that is no T fails with
// AGSReadError (invalid cast).
template <class T> std::vector<T> AGSTypedList(const JsonList& source)
{
    std::vector<T> list;
    list.reserve(source.size());
    for (const JsonValue& element : source)
    {
        const T* value = element.Get<T>();
        if (value == nullptr)
            throw AGSReadError(AGSReadError::Kind::kInvalidCast, "a list element is not of the list's type");
        list.push_back(*value);
    }
    return list;
}
