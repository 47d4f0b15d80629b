#pragma once
// iCloudDemoScreen: a button screen on the plugin kit's demonstration base that exercises the cloud-mirrored
// preferences, the key-value binding and the document files; each button logs its result. The identity
// token is a secret: its button logs only whether there is one.

#include "Game/Tween/PluginKit/DemoGuiBase.h"
#include "Platform/ScriptHost/ManagedTypes.h"
#include "Platform/ScriptHost/ScriptHostRegistration.h"

#include <cstdint>

class iCloudDemoScreen : public DemoGuiBase
{
    ZORVA_SCRIPT_CLASS(iCloudDemoScreen, DemoGuiBase, "", "iCloudDemoScreen")
  public:
    // The sample file's name before the first test file is made, and the pattern of the test files' names
    // (the number fills the placeholder).
    static constexpr const char* kInitialFileName = "cloud-sample.txt";
    static constexpr const char* kFileNamePattern = "cloud-test-{0}.txt";
    static constexpr int32_t kFileNumberLimit = 10000; // numbers 0 to 9999

    // Button captions.
    static constexpr const char* kSaveText = "Save the preferences";
    static constexpr const char* kTokenText = "Identity token";
    static constexpr const char* kSetAndReadText = "Set and read values";
    static constexpr const char* kReadAgainText = "Read the int and string again";
    static constexpr const char* kDeleteAllText = "Delete all preferences";
    static constexpr const char* kAvailableText = "Is the cloud available?";
    static constexpr const char* kFileStateText = "Is the file in the cloud?";
    static constexpr const char* kCreateFileText = "Create a test file";
    static constexpr const char* kOverwriteFileText = "Overwrite the test file";
    static constexpr const char* kReadFileText = "Read the test file";
    static constexpr const char* kEvictFileText = "Evict the test file";

    // Sample keys and texts.
    static constexpr const char* kIntKey = "sampleInt";
    static constexpr const char* kStringKey = "sampleString";
    static constexpr const char* kBoolKey = "sampleBool";
    static constexpr const char* kFloatKey = "sampleFloat";
    static constexpr const char* kDictionaryKey = "sampleDictionary";
    static constexpr const char* kFirstFileText = "Written by the cloud demo screen.";
    static constexpr const char* kSecondFileText = "Overwritten by the cloud demo screen.";

    scripthost::ManagedString* fileName = nullptr;

    iCloudDemoScreen();
    void OnGUI();
    // The button actions, in the columns' order.
    void SavePreferences();
    void LogIdentityToken();
    void SetAndReadValues();
    void ReadValuesAgain();
    void DeleteAllPreferences();
    void LogCloudAvailable();
    void LogFileState();
    void CreateTestFile();
    void OverwriteTestFile();
    void ReadTestFile();
    void EvictTestFile();

    static void DeclareScriptMembers(scripthost::ClassBuilder<iCloudDemoScreen>& c);
};
