#include "Platform/Core/ApplicationFolders.h"
#include "Platform/ScriptHost/ModuleManifest.h"
#include "Platform/ScriptHost/ScriptHostExceptions.h"
#include "Platform/ScriptHost/ScriptHostRuntime.h"
#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Objects/ClassRegistry.h"
#include "Runtime/Core/Objects/EditorExtension.h"
#include "Runtime/Core/Objects/NamedObject.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingObjectBridge.h"
#include "Runtime/Mono/ScriptingUtility.h"
#include "Runtime/Mono/TextAsset.h"
#include "Runtime/ScriptInterface/InternalCallRegistration.h"
#include "Runtime/ScriptInterface/ScriptObjectClasses.h"
#include "Runtime/ScriptInterface/TextAssetBindings.h"
#include "Runtime/ScriptInterface/ZorvaEngineScriptModule.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace
{
int QuietConsole(int, const char*, va_list)
{
    return 0;
}

class TextAssetFolders : public ApplicationFolderProvider
{
  public:
    std::string bundle;
    std::string GetDocumentsFolder() const override { return bundle + "/Documents"; }
    std::string GetCachesFolder() const override { return bundle + "/Caches"; }
    std::string GetLibraryFolder() const override { return bundle + "/Library"; }
    std::string GetBundleFolder() const override { return bundle; }
};

// The engine's script API module loaded by a runtime manager, with the text asset class registered.
class TextAssetBindingTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        RegisterZorvaEngineScriptModule();
        CleanupObjectModule();
        InitializeObjectModule();
        AddClassRegistration(EditorExtension::kClassID, &EditorExtension::RegisterClass, nullptr, nullptr, nullptr);
        AddClassRegistration(NamedObject::kClassID, &NamedObject::RegisterClass, nullptr, nullptr, nullptr);
        AddClassRegistration(TextAsset::kClassID, &TextAsset::RegisterClass, nullptr, nullptr, nullptr);
        AddClassRegistration(MonoManager::kClassID, &MonoManager::RegisterClass, nullptr, nullptr, nullptr);
        RunClassRegistrations();
        BuildManagerClassIDTable();

        char pattern[] = "/tmp/zorva-textasset-XXXXXX";
        m_Folders.bundle = mkdtemp(pattern);
        const std::string managed = m_Folders.bundle + "/Data/Managed";
        std::filesystem::create_directories(managed);
        SetApplicationFolderProvider(&m_Folders);
        scripthost::ModuleManifest manifest;
        manifest.moduleName = kZorvaEngineModuleName;
        manifest.classListHash = scripthost::FindRegisteredModule(kZorvaEngineModuleName)->GetClassListHash();
        const std::vector<uint8_t> bytes = scripthost::WriteModuleManifest(manifest);
        std::ofstream(managed + "/ZorvaEngine.dll", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));

        SetConsoleHook(&QuietConsole);
        InstallScriptInterfaceInternalCalls();
        core::vector<core::string> paths;
        paths.push_back(core::string(managed.c_str()));
        ASSERT_TRUE(InitializeScriptHost(paths, paths[0]));
        m_Manager =
            static_cast<MonoManager*>(Object::Produce(MonoManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        m_Manager->GetAssemblyNames().push_back(core::string(kZorvaEngineModuleName));
        SetManagerInTable(kMonoManagerSlot, m_Manager);
        m_Manager->AwakeAfterLoad(0);
    }
    void TearDown() override
    {
        SetManagerInTable(kMonoManagerSlot, nullptr);
        DestroySingleObject(m_Manager);
        CleanupScriptHost();
        SetLogCallback(nullptr, false);
        SetConsoleHook(nullptr);
        SetApplicationFolderProvider(nullptr);
        std::error_code ignored;
        std::filesystem::remove_all(m_Folders.bundle, ignored);
        CleanupObjectModule();
        InitializeObjectModule();
    }
    TextAsset* NewTextAsset(const std::string& data, bool binary)
    {
        TextAsset* asset =
            static_cast<TextAsset*>(Object::Produce(TextAsset::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        asset->SetScriptText(core::string(data.data(), data.size()), binary);
        return asset;
    }
    static std::string Bytes(ScriptingArrayPtr array)
    {
        const int length = ScriptingArrayLength(array);
        return length == 0 ? std::string()
                           : std::string(static_cast<const char*>(ScriptingArrayElementAddress(array, 0, 1)), length);
    }

    TextAssetFolders m_Folders;
    MonoManager* m_Manager = nullptr;
};

TEST_F(TextAssetBindingTest, TextAndBytesOfTheData)
{
    EXPECT_NE(nullptr, scripthost::LookupInternalCall(ZorvaEngine::kTextAssetGetTextName));
    EXPECT_NE(nullptr, scripthost::LookupInternalCall(ZorvaEngine::kTextAssetGetBytesName));
    struct Case
    {
        std::string data;
        bool binary;
        std::string text;
        std::string bytes;
    };
    const std::string binaryData("\x89PNG\xff\x01", 6);
    const Case cases[] = {
        {"hello", false, "hello", "hello"},
        {"", false, "", ""},
        {binaryData, true, "", binaryData},        // binary data: no text, every byte
        {binaryData, false, "PNG\x01", "PNG\x01"}, // set as text: bytes above 126 dropped
    };
    for (const Case& c : cases)
    {
        TextAsset* asset = NewTextAsset(c.data, c.binary);
        ScriptingObjectPtr wrapper = GetOrCreateScriptingObject(asset);
        ASSERT_NE(nullptr, wrapper);
        EXPECT_EQ(&scripthost::ClassOf<ZorvaEngine::TextAsset>(), wrapper->GetClass());
        EXPECT_EQ(c.text, scripthost::StringToUtf8(ZorvaEngine::TextAsset_Get_Custom_PropText(wrapper)));
        ScriptingArrayPtr bytes = ZorvaEngine::TextAsset_Get_Custom_PropBytes(wrapper);
        ASSERT_NE(nullptr, bytes);
        EXPECT_EQ(m_Manager->GetCoreClassTable().byteClass, bytes->GetElementClass());
        EXPECT_EQ(c.bytes, Bytes(bytes));
        DestroySingleObject(asset);
    }
}

TEST_F(TextAssetBindingTest, ADestroyedTextAssetRaisesTheNullReferenceError)
{
    TextAsset* asset = NewTextAsset("gone", false);
    ScriptingObjectPtr wrapper = GetOrCreateScriptingObject(asset);
    DestroySingleObject(asset);
    for (int call = 0; call < 2; ++call)
    {
        try
        {
            if (call == 0)
                ZorvaEngine::TextAsset_Get_Custom_PropText(wrapper);
            else
                ZorvaEngine::TextAsset_Get_Custom_PropBytes(wrapper);
            ADD_FAILURE() << "nothing raised";
        }
        catch (const scripthost::ScriptExceptionThrow& thrown)
        {
            EXPECT_EQ("System.NullReferenceException", thrown.exception->GetClass()->GetFullName());
            EXPECT_EQ("", scripthost::StringToUtf8(thrown.exception->m_Message));
        }
    }
}
} // namespace
