#pragma once
// The services of the persistent manager that the object model calls: load on demand, the thread-safe load,
// the loadable test and forgetting an object's file registration. The persistent manager lives in the
// serialized-data layer above the core; it installs itself here when it is created and removes itself when
// it is destroyed. Tests install a double. Without one nothing can be loaded and nothing is registered with
// a file.
//
// (The conversions between instance IDs and file references are the serialized-data layer's own:
// Runtime/Serialize/Transfer/PersistentPointerConversion.h.)

class Object;

class IPersistentManagerServices
{
  public:
    virtual ~IPersistentManagerServices() = default;

    // Under the manager's lock: the object when loaded, else read from its open file, produced, awoken and
    // returned; null when the ID has no file registration or its file is not open. Main thread.
    virtual Object* GetOrLoadObject(int instanceID) = 0;
    // The same for callers that are not on the main thread.
    virtual Object* LoadObjectThreadSafe(int instanceID) = 0;
    // True when the object is loaded, or its file data exists and its stored class is registered and
    // concrete.
    virtual bool IsObjectLoadable(int instanceID) = 0;
    // Drops the ID's file registration (mode 1 drops pending file data too) and clears the live object's
    // persistent bit.
    virtual void MakeObjectUnpersistent(int instanceID, int mode) = 0;
};

void SetPersistentManagerServices(IPersistentManagerServices* services);
IPersistentManagerServices* GetPersistentManagerServices();

// Modes of MakeObjectUnpersistent.
constexpr int kUnpersistentKeepFileData = 0;
constexpr int kUnpersistentDestroyed = 1;

// Nothing when the ID names a live object whose persistent bit is clear; otherwise the persistent manager
// forgets the registration and the live object's persistent bit is cleared.
void MakeObjectUnpersistent(int instanceID, int mode);
