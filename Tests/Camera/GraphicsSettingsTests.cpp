// Graphics settings: the always-included shader list through a write and read, and the render manager's
// lifetime tied to the class's initialisation and clean-up.

#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Core/Objects/ClassRegistry.h"
#include "Runtime/Serialize/ObjectDataCopy.h"
#include "Tests/Support/LiveObjects.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Checks that the list of always-included shaders survives a write and a read, and that the render
// manager comes with the class's initialisation and goes with its clean-up. The fixture starts the
// object module, registers the settings class with both callbacks and runs the registrations
// before a test makes an object. Teardown removes the live objects first, then the render manager,
// then the object module.
class GraphicsSettingsTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        InitializeObjectModule();
        AddClassRegistration(GameManager::kClassID, &GameManager::RegisterClass, nullptr, nullptr, nullptr);
        AddClassRegistration(GlobalGameManager::kClassID, &GlobalGameManager::RegisterClass, nullptr, nullptr, nullptr);
        AddClassRegistration(GraphicsSettings::kClassID, &GraphicsSettings::RegisterClass,
                             &GraphicsSettings::InitializeClass, nullptr, &GraphicsSettings::CleanupClass);
        RunClassRegistrations();
    }
    void TearDown() override
    {
        DestroyLiveObjects();
        // Runs even after a test that has already disposed of the manager through CleanupClass, so
        // the call has to accept that there is none.
        DisposeRenderManager();
        CleanupObjectModule();
    }
    static GraphicsSettings* Make()
    {
        return static_cast<GraphicsSettings*>(
            Object::Produce(GraphicsSettings::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    }
    static std::vector<int> IDs(const GraphicsSettings& settings)
    {
        std::vector<int> ids;
        for (const PPtr<Shader>& shader : settings.m_AlwaysIncludedShaders)
            ids.push_back(shader.GetInstanceID());
        return ids;
    }
};

TEST_F(GraphicsSettingsTest, TheAlwaysIncludedListReadsBackInOrder)
{
    // The unsorted 12, 2, 8 would show a reader that reorders, and the empty list shows whether
    // the old entry 6 is really cleared.
    const std::vector<std::vector<int>> lists = {{}, {4}, {12, 2, 8}};
    for (const std::vector<int>& list : lists)
    {
        GraphicsSettings* settings = Make();
        for (int id : list)
            settings->m_AlwaysIncludedShaders.push_back(PPtr<Shader>(id));
        SerializationBuffer bytes;
        ASSERT_TRUE(WriteObjectToVector(*settings, bytes, 0));
        GraphicsSettings* copy = Make();
        copy->m_AlwaysIncludedShaders.push_back(PPtr<Shader>(6)); // replaced by what is read
        ASSERT_EQ(ReadObjectFromVector(*copy, bytes, 0), bytes.size());
        EXPECT_EQ(IDs(*copy), list);
        // Reset must leave the list as it was read.
        copy->Reset();
        EXPECT_EQ(IDs(*copy), list);
        SerializationBuffer again;
        ASSERT_TRUE(WriteObjectToVector(*copy, again, 0));
        EXPECT_EQ(bytes, again);
    }
}

TEST_F(GraphicsSettingsTest, TheClassMakesAndDisposesTheRenderManager)
{
    // Starting from no manager means that the pointer seen after InitializeClass can only come
    // from that call.
    DisposeRenderManager();
    EXPECT_EQ(GetRenderManagerPtr(), nullptr);
    GraphicsSettings::InitializeClass();
    EXPECT_NE(GetRenderManagerPtr(), nullptr);
    GraphicsSettings::CleanupClass();
    EXPECT_EQ(GetRenderManagerPtr(), nullptr);
}
} // namespace
