// Engine event callback arrays and the module registry.

#include "Runtime/Core/Objects/EngineEventCallbacks.h"
#include "Runtime/Core/Objects/ModuleRegistry.h"

#include "ObjectTestSupport.h"

namespace
{
// The callbacks are plain functions without a user-data argument, so they reach the running test's
// vector through this pointer. Both fixtures set it in SetUp and null it in TearDown; a Callback
// run outside that span would dereference null.
std::vector<int>* g_EventCalls = nullptr;
// Each N instantiates a separate function with its own address, so an entry can be unregistered by
// address and recognised in the log by its number.
template <int N> void Callback()
{
    g_EventCalls->push_back(N);
}

class EngineEventCallbacksTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        g_EventCalls = &calls;
        // The callback object is reached by reference and outlives the test, so entries left in it
        // would run here and add unexpected numbers.
        callbacks.ClearAll();
    }
    void TearDown() override
    {
        // Entries go before the pointer is nulled, so no Callback of this test stays registered
        // without a vector to write to.
        callbacks.ClearAll();
        g_EventCalls = nullptr;
    }
    EngineEventCallbacks& callbacks = GetEngineEventCallbacks();
    std::vector<int> calls;
};

TEST_F(EngineEventCallbacksTest, SeventhRegistrationIsDroppedAndUnregisteringFreesAnEntry)
{
    // Seven functions for an array that holds six: the last one finds no room and is dropped.
    const EngineEventFunction functions[] = {&Callback<1>, &Callback<2>, &Callback<3>, &Callback<4>,
                                             &Callback<5>, &Callback<6>, &Callback<7>};
    for (EngineEventFunction function : functions)
        callbacks.Register(EngineEventCallbacks::kLevelLoaded, function);
    callbacks.Invoke(EngineEventCallbacks::kLevelLoaded);
    EXPECT_EQ(calls, (std::vector<int>{1, 2, 3, 4, 5, 6}));

    // This empties the third entry without moving the later ones. The next registration takes that
    // gap, so 7 runs between 2 and 4 instead of after 6.
    callbacks.Unregister(EngineEventCallbacks::kLevelLoaded, &Callback<3>);
    callbacks.Register(EngineEventCallbacks::kLevelLoaded, &Callback<7>);
    calls.clear();
    callbacks.Invoke(EngineEventCallbacks::kLevelLoaded);
    EXPECT_EQ(calls, (std::vector<int>{1, 2, 7, 4, 5, 6}));
}

TEST_F(EngineEventCallbacksTest, InvokeCallsSetEntriesInOrderAndArraysAreSeparate)
{
    callbacks.Register(EngineEventCallbacks::kGraphicsInitialized, &Callback<1>);
    callbacks.Register(EngineEventCallbacks::kGraphicsInitialized, &Callback<2>);
    callbacks.Register(EngineEventCallbacks::kGraphicsInitialized, &Callback<1>); // twice is allowed
    callbacks.Register(EngineEventCallbacks::kGraphicsInitialized, &Callback<3>);
    // One call clears both entries that hold Callback<1>, the first and the third. Were only one
    // cleared, the log would be {2, 1, 3}. The gaps stay in place, so entry 0 reads null and
    // Invoke steps over it.
    callbacks.Unregister(EngineEventCallbacks::kGraphicsInitialized, &Callback<1>);
    EXPECT_EQ(callbacks.GetEntry(EngineEventCallbacks::kGraphicsInitialized, 0), nullptr);
    // This goes into another array, so a 9 in the log would mean that Invoke had crossed from one
    // array to the next.
    callbacks.Register(EngineEventCallbacks::kObjectsUnloaded, &Callback<9>);
    callbacks.Invoke(EngineEventCallbacks::kGraphicsInitialized);
    EXPECT_EQ(calls, (std::vector<int>{2, 3}));
}

TEST_F(EngineEventCallbacksTest, ArrayIndexOutsideTheBlockIsRefused)
{
    ObjectReportCapture reports;
    callbacks.Register(8, &Callback<1>);
    callbacks.Register(-1, &Callback<1>);
    callbacks.Invoke(8);
    callbacks.Unregister(12, &Callback<1>);
    EXPECT_TRUE(calls.empty());
    // Register (twice), Invoke and Unregister each report once. The assertion stops the test here
    // on a mismatch, before Messages()[0] is read.
    ASSERT_EQ(reports.Messages().size(), 4u);
    EXPECT_EQ(reports.Messages()[0], "Engine event callback array 8 is out of range (0..7)");
    EXPECT_EQ(callbacks.GetEntry(8, 0), nullptr);
    // Array 0 is valid, but its entries are numbered 0 to 5, so 6 is the first index past the end
    // and gives null.
    EXPECT_EQ(callbacks.GetEntry(0, 6), nullptr);
}

class ModuleRegistryTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        g_EventCalls = &calls;
        Reset();
    }
    void TearDown() override
    {
        Reset();
        g_EventCalls = nullptr;
    }
    // Puts back the three pieces of registry state that these tests change: the module table, the
    // built-in slots and the script interface hook. Clearing the table alone would leave the slots
    // set, and the next registration on an empty table would add them again.
    static void Reset()
    {
        ClearRegisteredModules();
        for (int i = 0; i < kBuiltinModuleCount; ++i)
            SetBuiltinModule(static_cast<BuiltinModule>(i), nullptr, nullptr);
        SetScriptInterfaceInternalCallRegistration(nullptr);
    }
    std::vector<int> calls;
};

TEST_F(ModuleRegistryTest, EmptyTableIsFilledWithTheBuiltinModulesInOrder)
{
    SetScriptInterfaceInternalCallRegistration(&Callback<0>);
    // The slots are set out of order on purpose: the expected log follows the registry's own order
    // of built-in modules, not the order of these calls.
    SetBuiltinModule(kBuiltinModuleGUI, nullptr, &Callback<7>);
    SetBuiltinModule(kBuiltinModuleNavigation, nullptr, &Callback<1>);
    SetBuiltinModule(kBuiltinModulePhysics, nullptr, &Callback<3>);
    SetBuiltinModule(kBuiltinModuleAudio, nullptr, &Callback<6>);
    RegisterAllInternalCalls();
    EXPECT_EQ(calls, (std::vector<int>{0, 1, 3, 6, 7}));
    // Slots without hooks take no entry, and the script interface hook, which ran first as 0, is
    // not counted as a module.
    EXPECT_EQ(GetRegisteredModuleCount(), 4);
}

TEST_F(ModuleRegistryTest, ModuleRegistrationRunsOnlyTheModulesHooks)
{
    // Set only so that a wrong call would show: RegisterModuleInternalCalls must leave this 0 out
    // of the log.
    SetScriptInterfaceInternalCallRegistration(&Callback<0>);
    SetBuiltinModule(kBuiltinModuleTerrain, nullptr, &Callback<4>);
    ASSERT_TRUE(RegisterModule(nullptr, &Callback<2>));
    RegisterModuleInternalCalls(); // the table is not empty: the built-in slot is not added
    EXPECT_EQ(calls, (std::vector<int>{2}));
    // Clearing empties the table but not the built-in slots, so the next call finds an empty
    // table, adds the terrain module and runs 4.
    ClearRegisteredModules();
    calls.clear();
    RegisterModuleInternalCalls();
    EXPECT_EQ(calls, (std::vector<int>{4}));
    EXPECT_EQ(GetRegisteredModuleCount(), 1);
}

TEST_F(ModuleRegistryTest, RegisteredModulesAreKeptAndTheEleventhIsRefused)
{
    ObjectReportCapture reports;
    // The same hook is accepted ten times, so the registry does not filter duplicates and each
    // entry runs on its own.
    for (int i = 0; i < kMaxModuleEntries; ++i)
        EXPECT_TRUE(RegisterModule(nullptr, &Callback<5>));
    EXPECT_FALSE(RegisterModule(nullptr, &Callback<9>));
    ASSERT_EQ(reports.Messages().size(), 1u);
    EXPECT_EQ(reports.Messages()[0], "Module registry is full: at most 10 modules can register internal calls");
    SetBuiltinModule(kBuiltinModuleGUI, nullptr, &Callback<7>); // the table is not empty: not added
    RegisterAllInternalCalls();
    // Parentheses matter here: they build ten elements of value 5, while braces would build the
    // two elements 10 and 5. The script interface hook is null after Reset, and the call simply
    // passes over it.
    EXPECT_EQ(calls, std::vector<int>(10, 5));
    EXPECT_EQ(GetRegisteredModule(10), nullptr);
}
} // namespace
