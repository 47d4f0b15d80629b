#pragma once
// Engine event callbacks: eight fixed arrays of six functions without arguments, through which independent
// modules hear of engine events without knowing each other.
//   array 0  level loaded (after a level replaced the scene)
//   array 1  the animation module's registration; nothing invokes it
//   array 2  objects unloaded (run by the scene-unloading code)
//   array 5  graphics initialised (end of the graphics start-up)
//   arrays 3, 4, 6, 7 unused
// Written and read on the main thread. An array index outside 0..7 is ignored with a report.

using EngineEventFunction = void (*)();

class EngineEventCallbacks
{
  public:
    static constexpr int kArrayCount = 8;
    static constexpr int kEntriesPerArray = 6;

    enum Array : int
    {
        kLevelLoaded = 0,
        kAnimationModule = 1,
        kObjectsUnloaded = 2,
        kGraphicsInitialized = 5,
    };

    // The first empty entry takes the function; with all six taken it is silently not registered. One
    // function may be registered twice.
    void Register(int array, EngineEventFunction function);
    // Clears every entry equal to the function.
    void Unregister(int array, EngineEventFunction function);
    // Calls every non-empty entry, first to sixth.
    void Invoke(int array);
    void ClearAll();

    EngineEventFunction GetEntry(int array, int index) const;

  private:
    static bool CheckArray(int array);

    EngineEventFunction m_Functions[kArrayCount][kEntriesPerArray] = {};
};

EngineEventCallbacks& GetEngineEventCallbacks();
