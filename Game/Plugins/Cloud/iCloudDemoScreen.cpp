/*
 * Draws two columns of buttons and runs the matching action in the same OnGUI call that sees the
 * press. The value buttons go through CloudPrefs, the file buttons through CloudDocumentFiles and
 * iCloudBinding, and each action writes to the log. The file actions share fileName: it starts as
 * the sample name, and creating a test file points it at a new one, which the state, overwrite,
 * read and evict buttons then use.
 */
#include "Game/Plugins/Cloud/iCloudDemoScreen.h"

#include "Game/Plugins/Cloud/CloudPrefs.h"
#include "Game/Plugins/Cloud/iCloudBinding.h"
#include "Game/Plugins/DemoScreenControls.h"
#include "Game/Plugins/Json/PayloadMap.h"
#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Runtime/IMGUI/ScriptSide/GUILayoutControls.h"
#include "Runtime/ScriptInterface/Debug.h"
#include "Runtime/ScriptInterface/EngineServicesAPI.h"

#include <string>

namespace
{
scripthost::ManagedString* CloudDemoText(const char* text)
{
    return scripthost::NewStringFromUtf8(text);
}

void CloudDemoLog(const std::string& line)
{
    ZorvaEngine::Debug::Log("iCloud demo: " + line);
}

} // namespace

iCloudDemoScreen::iCloudDemoScreen() : fileName(CloudDemoText(kInitialFileName)) {}

void iCloudDemoScreen::OnGUI()
{
    BeginColumn();
    if (democontrols::Button(kSaveText))
        SavePreferences();
    if (democontrols::Button(kTokenText))
        LogIdentityToken();
    if (democontrols::Button(kSetAndReadText))
        SetAndReadValues();
    if (democontrols::Button(kReadAgainText))
        ReadValuesAgain();
    if (democontrols::Button(kDeleteAllText))
        DeleteAllPreferences();
    // No second BeginColumn follows, so this call also has to start the next column, which the
    // last EndColumn closes.
    EndColumn(true);
    if (democontrols::Button(kAvailableText))
        LogCloudAvailable();
    if (democontrols::Button(kFileStateText))
        LogFileState();
    if (democontrols::Button(kCreateFileText))
        CreateTestFile();
    if (democontrols::Button(kOverwriteFileText))
        OverwriteTestFile();
    if (democontrols::Button(kReadFileText))
        ReadTestFile();
    if (democontrols::Button(kEvictFileText))
        EvictTestFile();
    EndColumn();
}

void iCloudDemoScreen::SavePreferences()
{
    CloudDemoLog(std::string("save: ") + (CloudPrefs::Save() ? "True" : "False"));
}

void iCloudDemoScreen::LogIdentityToken()
{
    // The token identifies the user's cloud account: only whether there is one is logged.
    scripthost::ManagedString* token = iCloudBinding::ubiquityIdentityToken();
    // A null token and an empty one both count as absent; the null test comes first because
    // GetLength is called through the pointer.
    const bool present = token != nullptr && token->GetLength() > 0;
    CloudDemoLog(std::string("identity token: ") + (present ? "present" : "absent"));
}

void iCloudDemoScreen::SetAndReadValues()
{
    // Each value is read back right after its write, so the log shows what CloudPrefs returns and
    // not the literal passed in.
    CloudPrefs::SetInt(CloudDemoText(kIntKey), 29);
    CloudDemoLog("int: " + std::to_string(CloudPrefs::GetInt(CloudDemoText(kIntKey))));
    CloudPrefs::SetString(CloudDemoText(kStringKey), CloudDemoText("a sample text"));
    CloudDemoLog("string: " + democontrols::TextOrNull(CloudPrefs::GetString(CloudDemoText(kStringKey))));
    CloudPrefs::SetBool(CloudDemoText(kBoolKey), true);
    CloudDemoLog(std::string("bool: ") + (CloudPrefs::GetBool(CloudDemoText(kBoolKey)) ? "True" : "False"));
    // 2.5 has an exact binary form, so an unchanged value logs as "2.500000".
    CloudPrefs::SetFloat(CloudDemoText(kFloatKey), 2.5f);
    CloudDemoLog("float: " + std::to_string(CloudPrefs::GetFloat(CloudDemoText(kFloatKey))));
    CloudPrefs::SetDictionary(CloudDemoText(kDictionaryKey),
                              PayloadMap::FromJson(u"{\"colour\":\"blue\",\"runs\":3,\"fast\":true}"));
    // The sample object has three entries, so a full round trip logs 3; a null dictionary logs 0,
    // the same as an empty one.
    PayloadMap* dictionary = CloudPrefs::GetDictionary(CloudDemoText(kDictionaryKey));
    CloudDemoLog("dictionary entries: " + std::to_string(dictionary != nullptr ? dictionary->get_Count() : 0));
}

// Writes nothing itself: pressed after DeleteAllPreferences, it shows what the getters answer for
// keys that are gone.
void iCloudDemoScreen::ReadValuesAgain()
{
    CloudDemoLog("int: " + std::to_string(CloudPrefs::GetInt(CloudDemoText(kIntKey))));
    CloudDemoLog("string: " + democontrols::TextOrNull(CloudPrefs::GetString(CloudDemoText(kStringKey))));
}

void iCloudDemoScreen::DeleteAllPreferences()
{
    CloudPrefs::DeleteAll();
    CloudDemoLog("deleted all preferences");
}

void iCloudDemoScreen::LogCloudAvailable()
{
    CloudDemoLog(std::string("cloud available: ") + (CloudPrefs::get_IsCloudAvailable() ? "True" : "False"));
}

// More than a query: isFileDownloaded makes the native side start the download when the content is
// not on the device, so a press can change what the next one reports.
void iCloudDemoScreen::LogFileState()
{
    CloudDemoLog(democontrols::TextOrNull(fileName) +
                 " in the cloud: " + (iCloudBinding::isFileInCloud(fileName) ? "True" : "False") +
                 ", downloaded: " + (iCloudBinding::isFileDownloaded(fileName) ? "True" : "False"));
}

void iCloudDemoScreen::CreateTestFile()
{
    // The three characters of "{0}" give way to the number: 42 makes "cloud-test-42.txt". The
    // pattern must keep its placeholder, since replace throws when find returns npos. Numbers can
    // repeat, so a press may write to an earlier test file's name.
    std::string name = kFileNamePattern;
    name.replace(name.find("{0}"), 3, std::to_string(ZorvaEngine::Random::Range(0, kFileNumberLimit)));
    // Set before the write, so the other file buttons use the new name even when the write fails.
    fileName = CloudDemoText(name.c_str());
    const bool written = CloudDocumentFiles::WriteAllText(fileName, CloudDemoText(kFirstFileText));
    CloudDemoLog("created " + name + ": " + (written ? "True" : "False"));
}

void iCloudDemoScreen::OverwriteTestFile()
{
    const bool written = CloudDocumentFiles::WriteAllText(fileName, CloudDemoText(kSecondFileText));
    CloudDemoLog("overwrote " + democontrols::TextOrNull(fileName) + ": " + (written ? "True" : "False"));
}

void iCloudDemoScreen::ReadTestFile()
{
    // Null and an empty array stay apart in the log: null prints "null", an empty array prints
    // nothing after the colon. Lines are joined without a separator, so "a" and "b" show as "ab".
    scripthost::ArrayOf<scripthost::ManagedString*>* lines = CloudDocumentFiles::ReadAllLines(fileName);
    std::string joined;
    if (lines != nullptr)
        for (int32_t i = 0; i < lines->GetLength(); ++i)
            joined += democontrols::TextOrNull((*lines)[i]);
    CloudDemoLog("read " + democontrols::TextOrNull(fileName) + ": " +
                 (lines != nullptr ? joined : std::string("null")));
}

void iCloudDemoScreen::EvictTestFile()
{
    iCloudBinding::evictFile(fileName);
    CloudDemoLog("evicted " + democontrols::TextOrNull(fileName));
}

void iCloudDemoScreen::DeclareScriptMembers(scripthost::ClassBuilder<iCloudDemoScreen>& c)
{
    // Only the field and OnGUI are registered by name; the button actions are plain C++ calls made
    // from OnGUI.
    c.Field<&iCloudDemoScreen::fileName>("fileName").Method<&iCloudDemoScreen::OnGUI>("OnGUI");
}
