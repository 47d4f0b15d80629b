#pragma once
// Preferences and documents that follow the player's cloud account.
//
// CloudPrefs keeps each preference twice: in the cloud's key-value store and in the local PlayerPrefs. Writes
// and deletions go to the cloud first and then to the local store, always both and with no rollback when
// one side fails; reads consult the cloud only, so a value kept only locally is not seen (off the device the
// getters answer the binding's defaults). A boolean is the int 1 or 0 locally, a float a double in the
// cloud, a dictionary its JSON text locally.
//
// CloudDocumentFiles reads and writes whole files in one folder, chosen once per run at its first use: the
// cloud's container when the document store is available then, else the persistent data path. A file first
// written while the cloud is in use is made in the persistent data path and handed to the cloud (addFile);
// later writes of that name overwrite the container's copy in place.
//
// Names are plain file names of that folder: a name with a separator, "." or "..", or an absolute one is
// refused with one log line and the operation's failure result (false, null), and nothing is touched. File
// errors of an accepted name raise System.IO.IOException to the caller. Main thread only.

#include "Game/Plugins/Json/PayloadMap.h"
#include "Platform/ScriptHost/ManagedTypes.h"
#include "Platform/ScriptHost/ScriptHostRegistration.h"

#include <cstdint>
#include <string>

class CloudPrefs : public scripthost::ManagedObject
{
    ZORVA_SCRIPT_CLASS(CloudPrefs, scripthost::ManagedObject, "", "CloudPrefs")
  public:
    using String = scripthost::ManagedString*;

    // Whether the cloud document store was available at this class's first use.
    static bool get_IsCloudAvailable();
    static bool Save();
    static bool HasKey(String key);
    static scripthost::ArrayOf<scripthost::ManagedString*>* AllKeys();
    static void DeleteKey(String key);
    static void DeleteAll();
    static void SetInt(String key, int32_t value);
    static int32_t GetInt(String key);
    static void SetFloat(String key, float value);
    static float GetFloat(String key);
    static void SetString(String key, String value);
    static String GetString(String key);
    static void SetBool(String key, bool value);
    static bool GetBool(String key);
    static void SetDictionary(String key, PayloadMap* dictionary);
    static PayloadMap* GetDictionary(String key);

    // Forgets the one-time decision (tests between players).
    static void ResetForTests();
    static void DeclareScriptMembers(scripthost::ClassBuilder<CloudPrefs>& c);

  private:
    static bool s_Decided;
    static bool s_IsCloudAvailable;
};

// Whole files in one folder.
class LocalDocumentStore : public scripthost::ManagedObject
{
    ZORVA_SCRIPT_CLASS(LocalDocumentStore, scripthost::ManagedObject, "", "LocalDocumentStore")
  public:
    using String = scripthost::ManagedString*;
    using Bytes = scripthost::ArrayOf<uint8_t>;

    scripthost::ManagedString* basePath = nullptr;

    static LocalDocumentStore* Create(const std::string& basePath);

    bool Exists(String name);
    // True, a missing file included; false only for a refused name.
    bool Delete(String name);
    virtual bool WriteAllText(String name, String text);
    virtual bool WriteAllBytes(String name, Bytes* bytes);
    // Null for a missing file.
    Bytes* ReadAllBytes(String name);
    scripthost::ArrayOf<scripthost::ManagedString*>* ReadAllLines(String name);
    // The full paths of the regular files directly in the folder.
    scripthost::ArrayOf<scripthost::ManagedString*>* GetFiles();

    static void DeclareScriptMembers(scripthost::ClassBuilder<LocalDocumentStore>& c);

  protected:
    // The path of an accepted name in the folder; empty (after one log line) for a refused one.
    std::string PathOf(const char* operation, String name) const;
    static bool WriteFile(const std::string& path, const std::string& bytes);
};

// The cloud's container: a new name is written in the persistent data path and moved in by the cloud.
class CloudDocumentStore : public LocalDocumentStore
{
    ZORVA_SCRIPT_CLASS(CloudDocumentStore, LocalDocumentStore, "", "CloudDocumentStore")
  public:
    static CloudDocumentStore* Create(const std::string& basePath);

    bool WriteAllText(String name, String text) override;
    bool WriteAllBytes(String name, Bytes* bytes) override;

    static void DeclareScriptMembers(scripthost::ClassBuilder<CloudDocumentStore>&) {}

  private:
    bool Write(String name, const std::string& bytes);
};

class CloudDocumentFiles : public scripthost::ManagedObject
{
    ZORVA_SCRIPT_CLASS(CloudDocumentFiles, scripthost::ManagedObject, "", "CloudDocumentFiles")
  public:
    using String = scripthost::ManagedString*;

    static bool Exists(String name);
    static bool Delete(String name);
    static bool WriteAllBytes(String name, scripthost::ArrayOf<uint8_t>* bytes);
    static bool WriteAllText(String name, String text);
    static scripthost::ArrayOf<uint8_t>* ReadAllBytes(String name);
    static scripthost::ArrayOf<scripthost::ManagedString*>* ReadAllLines(String name);
    static scripthost::ArrayOf<scripthost::ManagedString*>* GetFiles();
    // The store chosen at the first use.
    static LocalDocumentStore* GetStore();

    static void ResetForTests();
    static void DeclareScriptMembers(scripthost::ClassBuilder<CloudDocumentFiles>& c);

  private:
    static LocalDocumentStore* s_Store;
};

void DeclareCloudPrefsScriptClasses(scripthost::ModuleBuilder& m);
