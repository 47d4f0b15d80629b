/*
 * Runs Pellucet plugin tests against a recording table of native entries and a script probe that
 * writes down each handler call. SetUp builds on the kit's started player, then clears the shared
 * Heard list, the table, the manager's statics and the service, and connects the service's message
 * sink to ZorvaSendMessage. A test wires up a probe with NewProbe and Handler, sends manager
 * messages with Deliver and reads the outcome from Heard. TearDown undoes this before the kit's
 * own teardown.
 */
#include "Tests/Game/Plugins/Pellucet/PellucetTestSupport.h"

#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Runtime/Mono/PluginMessageQueue.h"

#include <filesystem>
#include <system_error>

namespace pellucettest
{
namespace
{
// A null string becomes the word null, so OnText with label p and no text records p 'null', the
// same line a real text of "null" would give.
std::string Utf8(scripthost::ManagedString* text)
{
    return text != nullptr ? scripthost::StringToUtf8(text) : std::string("null");
}

void DeclarePellucetTestModule(scripthost::ModuleBuilder& m)
{
    m.Class<PellucetProbe>();
}
} // namespace

std::vector<std::string>& Heard()
{
    static std::vector<std::string> heard;
    return heard;
}

void PellucetProbe::OnEvent()
{
    Heard().push_back(Utf8(label));
}

void PellucetProbe::OnText(scripthost::ManagedString* text)
{
    Heard().push_back(Utf8(label) + " '" + Utf8(text) + "'");
}

void PellucetProbe::OnTwoTexts(scripthost::ManagedString* first, scripthost::ManagedString* second)
{
    Heard().push_back(Utf8(label) + " '" + Utf8(first) + "' '" + Utf8(second) + "'");
}

void PellucetProbe::OnMap(PayloadMap* map)
{
    // A null map gives "p null" while an empty one gives "p 0 entries", so the two stay distinct.
    Heard().push_back(Utf8(label) + (map == nullptr ? " null" : " " + std::to_string(map->get_Count()) + " entries"));
}

void PellucetProbe::OnTexture(ZorvaEngine::Object* texture)
{
    Heard().push_back(Utf8(label) + (texture != nullptr ? " texture" : " null"));
}

void PellucetProbe::OnObject(scripthost::ManagedObject* object)
{
    Heard().push_back(Utf8(label) + (object != nullptr ? " object" : " null"));
}

void PellucetProbe::DeclareScriptMembers(scripthost::ClassBuilder<PellucetProbe>& c)
{
    using P = PellucetProbe;
    c.Field<&P::label>("label")
        .Method<&P::OnEvent>("OnEvent")
        .Method<&P::OnText>("OnText")
        .Method<&P::OnTwoTexts>("OnTwoTexts")
        .Method<&P::OnMap>("OnMap")
        .Method<&P::OnTexture>("OnTexture")
        .Method<&P::OnObject>("OnObject");
}

void PellucetPlayerTest::SetUpTestSuite()
{
    scripthost::RegisterModule("PellucetTestScripts.dll", &DeclarePellucetTestModule);
    pluginkit::PluginKitPlayerTest::SetUpTestSuite();
}

void PellucetPlayerTest::SetUp()
{
    pluginkit::PluginKitPlayerTest::SetUp();
    // A fatal assertion only leaves the function that raised it, so a failed base SetUp has to be
    // detected here before going on.
    if (HasFatalFailure())
        return;
    Heard().clear();
    pluginharness::InstallPellucetEntries();
    pluginharness::RecordingEntryTable::Reset();
    PellucetManager::ResetForTests();
    std::error_code error;
    std::filesystem::create_directories(Documents(), error);
    m_Defaults = std::make_unique<UserDefaults>(m_Bundle + "/Preferences.userdefaults");
    SetStandardUserDefaults(m_Defaults.get());
    pellucet::Settings settings;
    settings.documentsFolder = Documents();
    pellucet::Service::Get().Reset(settings);
    pellucet::SetMessageSink(&ZorvaSendMessage);
}

void PellucetPlayerTest::TearDown()
{
    pellucet::SetMessageSink(nullptr);
    pellucet::Service::Get().Reset();
    pluginharness::RecordingEntryTable::Reset();
    PellucetManager::ResetForTests();
    // The global pointer is dropped before its object is destroyed, or it would dangle.
    SetStandardUserDefaults(nullptr);
    m_Defaults.reset();
    pluginkit::PluginKitPlayerTest::TearDown();
}

PellucetProbe* PellucetPlayerTest::NewProbe(const std::string& label)
{
    auto* object = ZorvaEngine::GameObject::Create(Text("Probe " + label));
    auto* probe = object->AddComponent<PellucetProbe>();
    probe->label = Text(label);
    return probe;
}

PluginEventHandler* PellucetPlayerTest::Handler(PellucetProbe* probe, const char* method)
{
    return PluginEventHandler::Create(probe, method);
}

void PellucetPlayerTest::Deliver(const std::vector<std::pair<std::string, std::string>>& messages)
{
    // All messages are posted before the one drain; an empty list still drains.
    for (const auto& [method, text] : messages)
        pluginharness::PostPluginMessage(pellucet::kManagerObjectName, method.c_str(), text.c_str());
    pluginharness::DrainPluginMessages();
}
} // namespace pellucettest
