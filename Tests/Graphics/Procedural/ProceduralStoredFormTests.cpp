// The stored forms of the procedural material and texture: their fields, in stored order and with their
// types, read off the type tree that the serialized-file writer and reader walk (a round trip through the
// same code would not notice two fields swapped).

#include "Runtime/Serialize/ObjectTypeTree.h"
#include "Runtime/Serialize/Transfer/TypeTree.h"
#include "Tests/Graphics/Procedural/ProceduralTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace proceduraltests;

namespace
{
// The type trees are generated from real objects, so these tests need the registered classes and
// the Make helpers of the shared fixture.
class ProceduralStoredFormTest : public ProceduralTest
{
};

// "type name" of each child of the node, in order.
std::vector<std::string> Fields(const TypeTree& node)
{
    std::vector<std::string> fields;
    // Only direct children are listed. A nested structure or vector is one entry, such as "vector
    // m_Inputs", and its contents need another call on that child.
    for (const TypeTree* child : node.m_Children)
        fields.push_back(std::string(child->m_Type.c_str()) + " " + child->m_Name.c_str());
    return fields;
}

// Finds a direct child by its stored name and returns null when there is none, so callers assert
// the result before using it. The pointer leads into the tree and is valid only as long as the
// tree is.
const TypeTree* Child(const TypeTree& node, const char* name)
{
    for (const TypeTree* child : node.m_Children)
        if (std::string(child->m_Name.c_str()) == name)
            return child;
    return nullptr;
}

// Compares the complete list, so an added, missing, renamed, retyped or moved field fails. Such a
// change alters the stored form, and the expected list should change only together with it.
TEST_F(ProceduralStoredFormTest, TheMaterialStoresItsFieldsAfterTheMaterialsInTheirOrder)
{
    TypeTree tree;
    GenerateTypeTree(*MakeMaterial(MakeArchive(), "Stone", {kCheckerUID}), tree, 0);
    EXPECT_EQ(std::string(tree.m_Type.c_str()), "ProceduralMaterial");
    const std::vector<std::string> fields = Fields(tree);
    // The fields of the base material come first; the procedural ones are appended after them.
    const std::vector<std::string> material = {"string m_Name", "PPtr<Shader> m_Shader", "vector m_ShaderKeywords",
                                               "int m_CustomRenderQueue", "ZorvaPropertySheet m_SavedProperties"};
    const std::vector<std::string> own = {"int m_Width",
                                          "int m_Height",
                                          "bool m_GenerateMipmaps",
                                          "vector m_Textures",
                                          "unsigned int m_Flags",
                                          "int m_LoadingBehavior",
                                          "PPtr<SubstanceArchive> m_SubstancePackage",
                                          "vector m_Inputs",
                                          "string m_PrototypeName",
                                          "int m_AnimationUpdateRate",
                                          "Hash128 m_Hash"};
    std::vector<std::string> expected = material;
    expected.insert(expected.end(), own.begin(), own.end());
    EXPECT_EQ(fields, expected);

    // The hash as sixteen bytes.
    const TypeTree* hash = Child(tree, "m_Hash");
    ASSERT_NE(hash, nullptr);
    // The hash has no array node: each byte is a field of its own, named "bytes[0]" to
    // "bytes[15]". The count is asserted because the last one is indexed next.
    ASSERT_EQ(hash->m_Children.size(), 16u);
    EXPECT_EQ(std::string(hash->m_Children[15]->m_Name.c_str()), "bytes[15]");
    EXPECT_EQ(std::string(hash->m_Children[15]->m_Type.c_str()), "UInt8");

    // One input: vector -> Array -> (size, data).
    const TypeTree* inputs = Child(tree, "m_Inputs");
    ASSERT_NE(inputs, nullptr);
    ASSERT_EQ(inputs->m_Children.size(), 1u);
    ASSERT_EQ(inputs->m_Children[0]->m_Children.size(), 2u);
    // The element is described once, however many there are: this material has four inputs, yet
    // the Array node has just the size and one SubstanceInput.
    const TypeTree& input = *inputs->m_Children[0]->m_Children[1];
    EXPECT_EQ(std::string(input.m_Type.c_str()), "SubstanceInput");
    EXPECT_EQ(Fields(input), (std::vector<std::string>{
                                 "string name", "string label", "string group", "int type", "SubstanceValue value",
                                 "int internalType", "unsigned int internalIndex", "unsigned int internalIdentifier",
                                 "vector componentLabels", "float minimum", "float maximum", "float step",
                                 "unsigned int flags", "vector alteredTexturesUID", "vector enumValues"}));
    const TypeTree* value = Child(input, "value");
    ASSERT_NE(value, nullptr);
    // The four scalars are separate fields too, followed by the texture reference that an image
    // input uses.
    EXPECT_EQ(Fields(*value), (std::vector<std::string>{"float scalar[0]", "float scalar[1]", "float scalar[2]",
                                                        "float scalar[3]", "PPtr<Texture2D> texture"}));
}

TEST_F(ProceduralStoredFormTest, TheTextureStoresItsFieldsInTheirOrder)
{
    TypeTree tree;
    GenerateTypeTree(*MakeTexture(kCheckerUID), tree, 0);
    EXPECT_EQ(std::string(tree.m_Type.c_str()), "ProceduralTexture");
    // Stored names can differ from the member names: m_Type, m_AlphaSource and m_Format are stored
    // as "Type", "AlphaSource" and "Format". Making them uniform would change the stored form.
    EXPECT_EQ(Fields(tree),
              (std::vector<std::string>{
                  "string m_Name", "PPtr<ProceduralMaterial> m_SubstanceMaterial", "UInt64 m_SubstanceTextureUID",
                  "int Type", "int AlphaSource", "UInt64 m_AlphaSourceUID", "bool AlphaSourceIsGrayscale",
                  "int m_Mipmaps", "int Format", "GLTextureSettings m_TextureSettings", "vector m_BakedData",
                  "TextureParameters m_BakedParameters", "int m_LightmapFormat", "int m_ColorSpace"}));
    const TypeTree* baked = Child(tree, "m_BakedParameters");
    ASSERT_NE(baked, nullptr);
    // The description of the baked pixels is a nested structure of four ints, apart from the
    // texture's own "Format" and "m_Mipmaps".
    EXPECT_EQ(Fields(*baked),
              (std::vector<std::string>{"int width", "int height", "int mipLevels", "int textureFormat"}));
}
} // namespace
