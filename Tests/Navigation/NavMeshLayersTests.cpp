// The navigation layers: the built-in layers after reset, the cost lookup and its bounds, and the stored
// layout (field names, the "not editable" marks that follow each layer's edit type, a write and read).

#include "Runtime/Serialize/ObjectTypeTree.h"
#include "Runtime/Serialize/Transfer/TypeTree.h"
#include "Tests/Navigation/NavComponentTestSupport.h"

namespace
{
using NavMeshLayersTest = NavComponentTest;

TEST_F(NavMeshLayersTest, ResetGivesTheBuiltInLayersAndUnitCostsElsewhere)
{
    EXPECT_EQ(layers->m_Layers[0].name, "Default");
    EXPECT_EQ(layers->m_Layers[1].name, "Not Walkable");
    EXPECT_EQ(layers->m_Layers[1].editType, 0);
    EXPECT_EQ(layers->m_Layers[2].name, "Jump");
    for (int i = 0; i < NavMeshLayers::kLayerCount; ++i)
        EXPECT_EQ(layers->GetLayerCost(i), i == 2 ? 2.0f : 1.0f) << i;
    EXPECT_EQ(layers->m_Layers[31].editType, 3);
    EXPECT_EQ(GetNavMeshLayers(), layers);
}

TEST_F(NavMeshLayersTest, ACostOutsideTheLayersIsReportedAndZero)
{
    layers->m_Layers[31].cost = 7.5f;
    EXPECT_EQ(layers->GetLayerCost(31), 7.5f);
    EXPECT_EQ(CountConsole("Index out of bounds"), 0);
    EXPECT_EQ(layers->GetLayerCost(32), 0.0f);
    EXPECT_EQ(layers->GetLayerCost(-1), 0.0f);
    EXPECT_EQ(CountConsole("Index out of bounds"), 2);
}

TEST_F(NavMeshLayersTest, LayersAreStoredUnderTheirNamesWithTheirEditMarks)
{
    layers->m_Layers[5].name = "Ice";
    layers->m_Layers[5].cost = 3.0f;
    SerializationBuffer bytes;
    ASSERT_TRUE(WriteObjectToVector(*layers, bytes, 0));
    auto* copy =
        static_cast<NavMeshLayers*>(Object::Produce(NavMeshLayers::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    EXPECT_EQ(ReadObjectFromVector(*copy, bytes, 0), bytes.size());
    EXPECT_EQ(copy->m_Layers[5].name, "Ice");
    EXPECT_EQ(copy->GetLayerCost(5), 3.0f);
    EXPECT_EQ(copy->m_Layers[1].name, "Not Walkable");

    TypeTree tree;
    GenerateTypeTree(*layers, tree, 0);
    struct Case
    {
        const char* path;
        const char* type;
        int32_t flags; // the "not editable" mark and the node's own flags
    };
    const Case cases[] = {
        {"Built-in Layer 0", "NavMeshLayerData", -1},
        {"Built-in Layer 0.name", "string", 0x10}, // built-in names are fixed
        {"Built-in Layer 0.cost", "float", 0},     // the default layer's cost may change
        {"Built-in Layer 1.cost", "float", 0x10},  // "Not Walkable" changes nothing
        {"Built-in Layer 2.editType", "int", 0x11},
        {"User Layer 0.name", "string", 0},
        {"User Layer 28.cost", "float", 0},
    };
    for (const Case& c : cases)
    {
        const TypeTree* node = FindTypeTreeNodeByPath(tree, c.path);
        ASSERT_NE(node, nullptr) << c.path;
        EXPECT_EQ(node->m_Type, c.type) << c.path;
        if (c.flags >= 0)
        {
            EXPECT_EQ(node->m_MetaFlag & 0x11, c.flags) << c.path;
        }
    }
    EXPECT_EQ(FindTypeTreeNodeByPath(tree, "User Layer 29"), nullptr);
}
} // namespace
