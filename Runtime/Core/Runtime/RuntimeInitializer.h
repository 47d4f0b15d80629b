#pragma once
// Start-up registrations. A unit with start-up or shut-down work registers a pair of functions from a static
// constructor; StartRuntime runs the init halves sorted by order key, StopRuntime the clean-up halves in
// reverse.
//
// The table is a fixed array of 40 records that is filled during static construction, before anything could
// report a problem, so an overflow has to be impossible rather than detected. Every registration therefore
// names its entry in RuntimeInitializerID below: the enumeration's size is checked against the table at build
// time, and ZORVA_REGISTER_RUNTIME_INITIALIZER defines one symbol per entry, so registering one entry twice
// fails to link. To add start-up work, add an entry here and register it once in the unit that owns it.

#include <cstdint>

using RuntimeInitFunction = void (*)();
using RuntimeCleanupFunction = void (*)();

// One registration: the order key (ascending; every registration of this engine passes 0) and the two
// halves, either of which may be null.
struct RuntimeInitializer
{
    int32_t order;
    RuntimeInitFunction init;
    RuntimeCleanupFunction cleanup;
};

constexpr int kMaxRuntimeInitializers = 40;

// The registrations of the engine, one entry per registering unit.
enum RuntimeInitializerID : int
{
    kRuntimeInitializerObjectModule,     // instance-ID map and class tables (Runtime/Core/Objects)
    kRuntimeInitializerEventManagerPool, // "EventManager" pool of object event listeners
    kRuntimeInitializerBuiltinStrings,   // built-in table of interned names
    kRuntimeInitializerMemoryPools,      // global list of shared memory pools (Runtime/Core/Memory)
    kRuntimeInitializerComponentRules,   // component rule tables (Runtime/Core/Scene)
    kRuntimeInitializerBuiltinResources, // the built-in resource manager (Runtime/Serialize)
    kRuntimeInitializerWebStreams,       // pending web-archive streams and their chunk pool (Runtime/Serialize/Bundles)
    kRuntimeInitializerGUIEventQueue,    // the GUI's input event queue (Runtime/IMGUI/Base)
    kRuntimeInitializerAnimationBindingCache,    // the generic animation binding cache (Runtime/Animation/Binding)
    kRuntimeInitializerLegacyAnimationTypeTrees, // the legacy curve binder's type-tree cache (Runtime/Animation/Legacy)
    kRuntimeInitializerIDCount                   // keep last
};

static_assert(kRuntimeInitializerIDCount <= kMaxRuntimeInitializers,
              "more start-up registrations than the runtime initialiser table holds");

// The fixed table. Constant-initialised, so registrations from static constructors of any unit may run
// before this unit's own static initialisation.
class RuntimeInitializerTable
{
  public:
    constexpr RuntimeInitializerTable() : m_Records{}, m_Count(0) {}

    // Appends the record at the end. A full table keeps its records and answers false; for the engine's
    // table this cannot happen (see above).
    bool Add(const RuntimeInitializer& record);

    // Sorts the whole table by ascending order key (unstable: nothing may rely on the order of equal keys),
    // then calls every init half in table order. An init that registers more work extends the walk, since the
    // count is read again after each call. An empty table returns at once.
    void ExecuteInitializers();
    // Calls every clean-up half from the last record to the first: the reverse of the init order.
    void ExecuteCleanups();

    int GetCount() const { return m_Count; }
    const RuntimeInitializer& GetRecord(int index) const { return m_Records[index]; }

  private:
    RuntimeInitializer m_Records[kMaxRuntimeInitializers];
    int m_Count;
};

// The engine's table, run by StartRuntime and StopRuntime.
RuntimeInitializerTable& GetRuntimeInitializerTable();

// Appends (order, init, cleanup) to the engine's table and returns the registration unchanged. Each entry is
// taken once; a second registration of an entry (or a value outside the enumeration) is ignored, so the
// table never holds more than kRuntimeInitializerIDCount records. Nothing is reported: this runs during
// static construction.
RuntimeInitializerID AddRuntimeInitializer(RuntimeInitializerID registration, RuntimeInitFunction init,
                                           RuntimeCleanupFunction cleanup, int32_t order);

void ExecuteRuntimeInitializers();
void ExecuteRuntimeCleanups();

// Registers start-up work for one entry of RuntimeInitializerID from a static constructor, at namespace scope:
//   ZORVA_REGISTER_RUNTIME_INITIALIZER(kRuntimeInitializerEventManagerPool, &InitPool, &CleanupPool, 0);
// The claim symbol has external linkage, so a second registration of the same entry is a link error.
#define ZORVA_REGISTER_RUNTIME_INITIALIZER(id, init, cleanup, order)                                                   \
    extern const char g_RuntimeInitializerClaim_##id;                                                                  \
    const char g_RuntimeInitializerClaim_##id = 0;                                                                     \
    static const RuntimeInitializerID s_RuntimeInitializerRegistration_##id =                                          \
        AddRuntimeInitializer((id), (init), (cleanup), (order))
