#pragma once
// A player for the progress storage tests, with folders of its own under the test's Data folder and helpers
// to read and write whole files.

#include "Game/Progress/GameStateStore.h"
#include "Game/Progress/ProgressClasses.h"
#include "Game/Progress/ServiceBootstrap.h"
#include "Game/Progress/Social/SocialManagerImplementations.h"
#include "Game/Progress/StorageService.h"
#include "Platform/Cloud/CloudService.h"
#include "Runtime/Mono/PluginMessageQueue.h"
#include "Tests/Game/Flow/FlowTestSupport.h"
#include "Tests/Game/Plugins/GameNetwork/GameCenterRecording.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

class StoreTest : public FlowPlayerTest
{
  protected:
    void SetUp() override
    {
        FlowPlayerTest::SetUp();
        // Each test makes its own services: the level's would answer the document cloud beside them.
        if (ServiceBootstrap::Instance != nullptr)
            ZorvaEngine::Object::DestroyImmediate(ServiceBootstrap::Instance->get_gameObject());
        ResetProgressStaticsForTests();
    }
    void TearDown() override
    {
        cloud::SetMessageSink(nullptr);
        cloud::Service::Get().Reset();
        ResetProgressStaticsForTests();
        FlowPlayerTest::TearDown();
    }

    // The cloud's native side over folders of the test (the documents folder is the persistent data path),
    // launched as the shell does, its container search finished; its messages go to the engine's queue.
    void LaunchCloud(cloud::Availability availability = cloud::Availability::kAvailable)
    {
        cloud::Settings settings;
        settings.cloudFolder = Folder("cloud-root");
        settings.documentsFolder = scripthost::StringToUtf8(ZorvaEngine::Application::get_persistentDataPath());
        settings.availability = availability;
        cloud::SetMessageSink(&ZorvaSendMessage);
        cloud::Service::Get().Reset(settings);
        cloud::Service::Get().Launch();
        cloud::Service::Get().WaitForContainerSearch();
    }
    std::string Container() { return Folder("cloud-root") + "/" + cloud::kContainerFolderName; }

    std::string Folder(const std::string& name)
    {
        const std::string path = m_Data + "/store-" + name;
        std::filesystem::create_directories(path);
        return path;
    }
    static void WriteFile(const std::string& path, const std::string& content)
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << content;
    }
    static std::string ReadFile(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    static bool Exists(const std::string& path) { return std::filesystem::exists(path); }
    static std::vector<uint8_t> Bytes(const std::string& text)
    {
        return std::vector<uint8_t>(text.begin(), text.end());
    }
    static std::string Text(const std::optional<std::vector<uint8_t>>& bytes)
    {
        return bytes ? std::string(bytes->begin(), bytes->end()) : std::string("<none>");
    }
    // File times must differ between steps that compare them.
    static void Tick() { std::this_thread::sleep_for(std::chrono::milliseconds(15)); }

    // A started folder-cloud service over three folders of the test, made the active service.
    FolderCloudStorageService* NewFolderCloud(const std::string& tag, const std::string& cloud)
    {
        FolderCloudStorageService* service = NewBehaviour<FolderCloudStorageService>(("Storage-" + tag).c_str());
        Frame();
        service->SetLocalFolder(Folder(tag + "-local"));
        service->SetSecondaryFolder(Folder(tag + "-secondary"));
        service->SetCloudFolder(cloud);
        StorageService::Instance = service;
        return service;
    }
};
