// The language manager's table reaching the toolkit's roots: at awake and after each successful language
// change every enabled root's hierarchy gets "OnStringTableChanged" with the table; a failed change sends
// nothing, and objects outside the roots hear nothing.

#include "Game/Flow/GameConstants.h"
#include "Game/Flow/LanguageManager.h"
#include "Game/Flow/StringTable.h"
#include "Game/UI/Toolkit/Layout/UIRootScaler.h"
#include "Platform/ScriptHost/ScriptHostRegistration.h"
#include "Tests/Game/Flow/FlowTestSupport.h"

namespace
{
constexpr const char* kProbeModuleName = "FlowLanguageTestScripts.dll";

// Counts the string-table broadcasts it receives and keeps the last table.
class StringTableProbe : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(StringTableProbe, ZorvaEngine::MonoBehaviour, "", "StringTableProbe")
  public:
    int32_t received = 0;
    scripthost::ManagedObject* table = nullptr;
    void OnStringTableChanged(scripthost::ManagedObject* value)
    {
        ++received;
        table = value;
    }
    static void DeclareScriptMembers(scripthost::ClassBuilder<StringTableProbe>& c)
    {
        c.Field<&StringTableProbe::received>("received")
            .Field<&StringTableProbe::table>("table")
            .Method<&StringTableProbe::OnStringTableChanged>("OnStringTableChanged");
    }
};

void DeclareProbeModule(scripthost::ModuleBuilder& m)
{
    m.Class<StringTableProbe>();
}

class LanguageBroadcastTest : public FlowPlayerTest
{
  protected:
    void SetUp() override
    {
        // Before the Data folder is made, so that it lists the module with the game's.
        scripthost::RegisterModule(kProbeModuleName, &DeclareProbeModule);
        FlowPlayerTest::SetUp();
    }
    static StringTableProbe* ProbeUnder(ZorvaEngine::GameObject* parent, const char* name)
    {
        ZorvaEngine::GameObject* child = NewObject(name);
        if (parent != nullptr)
            child->get_transform()->set_parent(parent->get_transform());
        return child->AddComponent<StringTableProbe>();
    }
};
} // namespace

TEST_F(LanguageBroadcastTest, TheAwakeTableAndEachChangeReachTheToolkitsRootsAsOnStringTableChanged)
{
    ASSERT_TRUE(IsLive(LanguageManager::Instance));
    ZorvaEngine::Object::DestroyImmediate(LanguageManager::Instance);
    ZorvaEngine::PlayerPrefs::SetString(flowtext::Str(GameConstants::kLanguagePreferenceKey), flowtext::Str("English"));
    auto* root = NewBehaviour<Toolkit::UIRootScaler>("Interface Root");
    ASSERT_NE(root, nullptr);
    StringTableProbe* onRoot = ProbeUnder(root->get_gameObject(), "Label");
    StringTableProbe* deep = ProbeUnder(onRoot->get_gameObject(), "Deep Label");
    StringTableProbe* loose = ProbeUnder(nullptr, "Loose Label");

    LanguageManager* manager = NewBehaviour<LanguageManager>("Languages");
    ASSERT_TRUE(IsLive(manager) && IsLive(manager->table));
    EXPECT_EQ(1, onRoot->received);
    EXPECT_EQ(1, deep->received);
    EXPECT_EQ(deep->table, manager->table);
    EXPECT_EQ(0, loose->received);

    manager->SetLanguage(flowtext::Str("French"));
    EXPECT_EQ(2, deep->received);
    EXPECT_EQ("French", NameOf(dynamic_cast<ZorvaEngine::Object*>(deep->table)));
    manager->SetLanguage(flowtext::Str("Elvish"));
    EXPECT_EQ(2, deep->received) << "a missing table changes nothing";
    manager->SetLanguage(flowtext::Str("French"));
    EXPECT_EQ(2, deep->received) << "the same language again is no change";
    EXPECT_EQ(0, loose->received);
}
