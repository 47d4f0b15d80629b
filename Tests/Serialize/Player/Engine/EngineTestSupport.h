#pragma once
// Shared pieces of the engine start-up tests: a writer of Data folders made from objects built in memory
// with the classes of the build (as the content builder makes them), and a fixture that owns a temporary
// bundle folder, captures every console line in order, and tears the player down after each test.

#include "Runtime/Core/Objects/Object.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Scene/Transform.h"
#include "Tests/Support/TestBundleFolders.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

// Builds serialized files from objects made from code. While it exists the object module holds the
// classes of the build (ShellRegisterClasses); its destruction destroys the objects and leaves the object
// module empty, as a fresh process would find it.
class DataFolderWriter
{
  public:
    DataFolderWriter();
    ~DataFolderWriter();
    DataFolderWriter(const DataFolderWriter&) = delete;
    DataFolderWriter& operator=(const DataFolderWriter&) = delete;

    // An object of the class made from code (Produce, Reset), stored in the file under the path ID.
    template <class T> T* Make(const std::string& file, int pathID)
    {
        return static_cast<T*>(MakeByClassID(T::kClassID, file, pathID));
    }
    Object* MakeByClassID(int classID, const std::string& file, int pathID);
    // A game object with a Transform (path IDs pathID and pathID + 1), optionally under a parent.
    GameObject* MakeGameObject(const std::string& file, int pathID, const char* name, Transform* parent = nullptr);
    // The five core settings managers and, with allGlobal, every other global manager that has a class,
    // into "mainData" (path IDs 1..17 by slot + 1), leaving out the classes listed in skip.
    void MakeGlobalManagers(bool allGlobal, const std::vector<std::string>& levels, const std::vector<int>& skip = {});
    // Writes every file into the folder; references between objects of one file are stored file-relative.
    void Write(const std::string& folder);

  private:
    struct Entry
    {
        Object* object;
        int pathID;
    };
    std::map<std::string, std::vector<Entry>> m_Files;
};

class EngineTest : public ::testing::Test
{
  protected:
    void SetUp() override;
    void TearDown() override;

    std::string DataFolder() const { return m_Bundle + "/Data"; }
    const std::string& BundleFolder() const { return m_Bundle; }
    // The shell's part of the start: the script host over the bundle's "Data/Managed", which holds the
    // engine module's manifest (SetUp starts it; a full shutdown ends it).
    void StartScriptHost();
    // Both start-up halves; false when either fails.
    bool StartPlayer();
    // The console transcript since the last call, cleared.
    std::vector<std::string> TakeConsole();

    static int LiveObjectCount();
    static GameObject* FindGameObject(const std::string& name);

  public:
    std::vector<std::string> console;

  protected:
    std::string m_Bundle;
    TestBundleFolders m_Folders;
};

// What the recording handler of the tests heard, in order ("<game object>:<message>[:<bool>]").
std::vector<std::string>& HeardMessages();
// Registers the recording handler for OnApplicationPause and OnApplicationQuit on class Transform (call
// between the two start-up halves, before the message tables are built).
void RegisterRecordingHandlers();
// When set, the recording handler clears the input manager's quit flag in OnApplicationQuit.
void SetCancelQuitInScripts(bool cancel);
