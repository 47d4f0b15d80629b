// The unused-asset pass: what the scene, kept objects and the script heap reference survives, the rest is
// unloaded and counted; scene game objects and transforms never go; large instance IDs take the hash
// lookup with the same result.

#include "Runtime/Core/Objects/InstanceIDMap.h"
#include "Runtime/Serialize/Player/AsyncOperation.h"
#include "Runtime/Serialize/Player/BackgroundLoadQueue.h"
#include "Runtime/Serialize/Player/UnloadUnusedAssets.h"

#include "PlayerTestSupport.h"

namespace
{
// The instance IDs that the pretend script heap refers to. It is file-level because the scan hook
// is a plain function without a user argument.
std::vector<int> g_ScriptHeap;

// Appends to the list it is given and leaves the entries already there alone.
void ScanScriptHeap(core::vector<int>& wrapped)
{
    wrapped.insert(wrapped.end(), g_ScriptHeap.begin(), g_ScriptHeap.end());
}

class UnloadUnusedAssetsTest : public PlayerTest
{
  protected:
    void SetUp() override
    {
        PlayerTest::SetUp();
        // The list outlives each test, so IDs left by an earlier one must go before they can keep
        // an object alive here.
        g_ScriptHeap.clear();
        SetUnusedAssetScriptHooks(&ScanScriptHeap, nullptr);
    }

    // Looks an object up by ID, because a pointer to an unloaded object must not be used after the
    // pass.
    static bool Alive(int id) { return Object::FindLiveObject(id) != nullptr; }

    // The pass's first line for the counts.
    std::string SummaryLine(int unloaded, int left) const
    {
        return "\nUnloading " + std::to_string(unloaded) +
               " unused Assets to reduce memory usage. Loaded Objects now: " + std::to_string(left) + ".\n";
    }
};

TEST_F(UnloadUnusedAssetsTest, ATextureUsedThroughTheSceneSurvivesAndAnUnusedOneIsUnloaded)
{
    // Builds the chain from game object to renderer to material to texture. The second texture and
    // the second material are referenced by nothing, so exactly two objects should go.
    GameObject* ground = MakeObject("Ground");
    TestRenderer* renderer = AddComponent<TestRenderer>(ground);
    TestMaterial* material = MakeAsset<TestMaterial>("Used");
    TestTexture* used = MakeAsset<TestTexture>("Used");
    material->m_Texture = used;
    renderer->m_Material = material;
    TestTexture* unused = MakeAsset<TestTexture>("Unused");
    TestMaterial* unusedMaterial = MakeAsset<TestMaterial>("UnusedMaterial");
    // Nothing refers to this game object and it refers to no asset, yet it must survive.
    GameObject* bare = GameObject::CreateFromCode("Bare");
    // The IDs are read while the objects still exist; after the pass these two pointers dangle.
    const int unusedID = unused->GetInstanceID();
    const int unusedMaterialID = unusedMaterial->GetInstanceID();
    // Taken after everything is made, so the summary must report this size less the two unloaded
    // objects.
    const int before = GetInstanceIDMapSize();

    UnloadUnusedAssets(false);

    EXPECT_FALSE(Alive(unusedID));
    EXPECT_FALSE(Alive(unusedMaterialID));
    EXPECT_TRUE(Alive(used->GetInstanceID()));
    EXPECT_TRUE(Alive(material->GetInstanceID()));
    EXPECT_TRUE(Alive(renderer->GetInstanceID()));
    EXPECT_TRUE(Alive(bare->GetInstanceID()));
    ASSERT_EQ(consoleLines.size(), 2u);
    EXPECT_EQ(consoleLines[0], SummaryLine(2, before - 2));
    // Searching backwards from position 0 can match only at the start, so this is a test for the
    // prefix.
    EXPECT_EQ(consoleLines[1].rfind("Total: ", 0), 0u);
    EXPECT_NE(consoleLines[1].find(" ms (FindLiveObjects: "), std::string::npos);
    EXPECT_NE(consoleLines[1].find(" ms CreateObjectMapping: "), std::string::npos);
    EXPECT_NE(consoleLines[1].find(" ms MarkObjects: "), std::string::npos);
    EXPECT_NE(consoleLines[1].find(" ms  DeleteObjects: "), std::string::npos);
    // The tail is six characters long: a space, two letters, the bracket and two line feeds.
    EXPECT_EQ(consoleLines[1].substr(consoleLines[1].size() - 6), " ms)\n\n");
    EXPECT_TRUE(messages.empty());
}

TEST_F(UnloadUnusedAssetsTest, AScriptHeapReferenceKeepsATextureOnlyWhenScriptsAsked)
{
    TestTexture* texture = MakeAsset<TestTexture>("Static");
    const int id = texture->GetInstanceID();
    g_ScriptHeap.push_back(id);
    // The pass that scans the heap has to come first, since the texture must still exist for the
    // second one. The ID stays in the heap list throughout, so only the argument makes the
    // difference.
    UnloadUnusedAssets(true);
    EXPECT_TRUE(Alive(id));
    UnloadUnusedAssets(false);
    EXPECT_FALSE(Alive(id));
}

TEST_F(UnloadUnusedAssetsTest, AnObjectWithTheKeepFlagSurvivesWithWhatItReferences)
{
    TestMaterial* kept = MakeAsset<TestMaterial>("Kept");
    TestTexture* texture = MakeAsset<TestTexture>("KeptTexture");
    kept->m_Texture = texture;
    // Only the material gets the flag; the texture has to survive through the material's
    // reference.
    kept->SetHideFlags(4);
    UnloadUnusedAssets(false);
    EXPECT_TRUE(Alive(kept->GetInstanceID()));
    EXPECT_TRUE(Alive(texture->GetInstanceID()));
}

TEST_F(UnloadUnusedAssetsTest, ScriptComponentsWithoutAGameObjectAreNoRoots)
{
    // Produced directly and never added to a game object, so its link must not keep the texture
    // alive.
    TestScript* loose =
        static_cast<TestScript*>(Object::Produce(TestScript::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    TestTexture* texture = MakeAsset<TestTexture>("Loose");
    loose->m_Link = texture;
    // The counterpart: the same kind of script with the same kind of link, but attached to a game
    // object, so its texture stays.
    GameObject* owner = MakeObject("Owner");
    TestScript* attached = AddComponent<TestScript>(owner);
    TestTexture* linked = MakeAsset<TestTexture>("Linked");
    attached->m_Link = linked;
    const int looseID = loose->GetInstanceID();
    const int textureID = texture->GetInstanceID();
    // Runs as a script request with an empty heap list, so the heap cannot be what keeps an
    // object.
    UnloadUnusedAssets(true);
    EXPECT_FALSE(Alive(looseID));
    EXPECT_FALSE(Alive(textureID));
    EXPECT_TRUE(Alive(linked->GetInstanceID()));
}

TEST_F(UnloadUnusedAssetsTest, LargeInstanceIDsGiveTheSameResult)
{
    // The second argument fixes the instance ID. 70000 is reached through the renderer's material
    // 64002, while 70002 is referenced by nothing and is the only one of the three to go.
    TestMaterial* material = static_cast<TestMaterial*>(
        Object::Produce(TestMaterial::kClassID, 64002, kMemBaseObject, kCreateObjectDefault));
    TestTexture* texture =
        static_cast<TestTexture*>(Object::Produce(TestTexture::kClassID, 70000, kMemBaseObject, kCreateObjectDefault));
    TestTexture* orphan =
        static_cast<TestTexture*>(Object::Produce(TestTexture::kClassID, 70002, kMemBaseObject, kCreateObjectDefault));
    ASSERT_NE(orphan, nullptr);
    material->m_Texture = texture;
    GameObject* ground = MakeObject("Ground");
    AddComponent<TestRenderer>(ground)->m_Material = material;
    UnloadUnusedAssets(false);
    EXPECT_TRUE(Alive(64002));
    EXPECT_TRUE(Alive(70000));
    EXPECT_FALSE(Alive(70002));
}

TEST_F(UnloadUnusedAssetsTest, TheQueuedOperationRunsThePassAsAScriptRequest)
{
    TestTexture* texture = MakeAsset<TestTexture>("Static");
    TestTexture* orphan = MakeAsset<TestTexture>("Orphan");
    // The heap is the only thing that refers to this texture, so its survival shows that the
    // operation scans the heap as UnloadUnusedAssets(true) does.
    g_ScriptHeap.push_back(texture->GetInstanceID());
    const int orphanID = orphan->GetInstanceID();
    AsyncOperation* operation = CreateUnloadUnusedAssetsOperation();
    ASSERT_TRUE(StepUntilDone(*operation));
    // The operation is released only after it has finished, and gives up the reference obtained
    // from the create call.
    operation->Release();
    EXPECT_TRUE(Alive(texture->GetInstanceID()));
    EXPECT_FALSE(Alive(orphanID));
}
} // namespace
