// The Sprite asset: its registration, its fields through the serialized-file writer and reader (the texture
// reference included), its type tree, and the bounds and batch channels the sprite batching reads.
#include "Runtime/Core/Objects/ClassRegistrationLists.h"
#include "Runtime/Graphics/GraphicsClassRegistrations.h"
#include "Runtime/Serialize/ObjectTypeTree.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/SerializedFileWriter.h"
#include "Runtime/Serialize/Transfer/TypeTree.h"
#include "Tests/Support/FileRelativeReferences.h"
#include "Tests/Support/LiveObjects.h"
#include "Tests/Support/ObjectBytesTestSupport.h"
#include "Tests/Support/TestDataFolder.h"

#include <map>
#include <string>

#include "SpriteTestSupport.h"

namespace
{
// Lists the direct children as name:type, in tree order. Nested types are checked by calling it
// again on the child.
std::vector<std::string> ChildFields(const TypeTree& tree)
{
    std::vector<std::string> fields;
    for (const auto& child : tree.m_Children)
        fields.push_back(std::string(child->m_Name.c_str()) + ":" + child->m_Type.c_str());
    return fields;
}

// Adds a folder on disk and a persistent manager, for tests that write objects to a file and load
// them back.
class SpriteFileTest : public SpriteTest
{
  protected:
    void SetUp() override
    {
        SpriteTest::SetUp();
        folder = MakeTestDataFolder("zorva-sprite-files");
        // A failure here leaves SetUp before the manager exists; the test body is then skipped,
        // but TearDown still runs.
        ASSERT_FALSE(folder.empty());
        CreatePathNamePersistentManager();
    }
    void TearDown() override
    {
        // DestroyLiveObjects takes the test's own objects along with those loaded from the file.
        // The lists are emptied first, or the base TearDown would destroy the same sprites a
        // second time.
        textures.clear();
        sprites.clear();
        DestroyLiveObjects();
        DestroyPersistentManager();
        RemoveTestDataFolder(folder);
        SpriteTest::TearDown();
    }
    std::string folder;
};
} // namespace

TEST_F(SpriteTest, IsRegisteredAsANamedObjectAndOfferedWithTheTextures)
{
    // The number is written out so that a changed class ID constant makes this fail.
    EXPECT_EQ(Object::GetClassNameByID(213), "Sprite");
    EXPECT_EQ(Object::GetParentClassID(Sprite::kClassID), NamedObject::kClassID);
    // Cleared before, so that an entry left by another test can't satisfy the check, and after, so
    // that none is left behind.
    ClearProvidedClassRegistrations();
    ProvideGraphicsClassRegistrations();
    EXPECT_TRUE(IsClassRegistrationProvided(Sprite::kClassID));
    ClearProvidedClassRegistrations();
}

TEST_F(SpriteFileTest, FieldsAndTheTextureReferenceComeBackFromTheirFile)
{
    Texture2D* texture = MakeBlockTexture(MakeOutlineRing(8, 1, 0, 0, 0));
    Sprite* sprite = MakeSprite(texture, Rectf(1.5f, 2.0f, 5.0f, 4.25f));
    sprite->SetName("leaf");
    sprite->SetOffset(Vector2f(-0.5f, 3.0f));
    sprite->SetPixelsToUnits(32.0f);
    sprite->SetExtrude(7);
    SpriteRenderData& rd = sprite->GetRenderData();
    for (int i = 0; i < 3; ++i)
    {
        SpriteVertex vertex;
        vertex.pos = Vector3f(static_cast<float>(i), 2.0f * i, 0.25f);
        vertex.uv = Vector2f(0.5f * i, 1.0f - 0.5f * i);
        rd.vertices.push_back(vertex);
    }
    // The indices are checked as stored data, not as a drawable mesh: 65535 has no vertex but is
    // the largest 16-bit value, and seven entries do not make whole triangles.
    rd.indices = {0, 1, 2, 2, 1, 0, 65535};

    {
        // Maps each live object to its place in the file, so the sprite's texture reference is
        // written as object 1 of the same file. The numbers 1 and 2 must match those given to
        // AddObjectToWriter below. The mapping ends with this block, before anything is loaded.
        std::map<int, FileObjectRef> refs;
        refs[texture->GetInstanceID()] = FileObjectRef{0, 1};
        refs[sprite->GetInstanceID()] = FileObjectRef{0, 2};
        ScopedFileRelativeReferences scope(refs);
        SerializedFileWriter writer;
        AddObjectToWriter(writer, *texture, 1);
        AddObjectToWriter(writer, *sprite, 2);
        ASSERT_TRUE(writer.WriteToFile((folder + "/sharedassets4.assets").c_str()));
    }
    PersistentManager& manager = *GetPersistentManager();
    // The cast gives null both for a failed load and for an object of another class, so the next
    // check covers both.
    Sprite* back = dynamic_cast<Sprite*>(manager.LoadObject(manager.GetInstanceIDFromPath("sharedassets4.assets", 2)));
    ASSERT_NE(back, nullptr);
    EXPECT_STREQ(back->GetName(), "leaf");
    EXPECT_EQ(back->GetRect(), Rectf(1.5f, 2.0f, 5.0f, 4.25f));
    EXPECT_EQ(back->GetOffset().x, -0.5f);
    EXPECT_EQ(back->GetOffset().y, 3.0f);
    EXPECT_EQ(back->GetPixelsToUnits(), 32.0f);
    EXPECT_EQ(back->GetExtrude(), 7);
    const SpriteRenderData& backRD = back->GetRenderData();
    Texture2D* backTexture = backRD.texture;
    ASSERT_NE(backTexture, nullptr);
    // The original texture is still alive, so the instance ID is compared with the file's own to
    // show that the reference leads to the loaded copy.
    EXPECT_EQ(backTexture->GetInstanceID(), manager.GetInstanceIDFromPath("sharedassets4.assets", 1));
    EXPECT_EQ(backTexture->GetDataWidth(), 8);
    ASSERT_EQ(backRD.vertices.size(), 3u);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(backRD.vertices[static_cast<size_t>(i)].pos.y, 2.0f * i);
        EXPECT_EQ(backRD.vertices[static_cast<size_t>(i)].pos.z, 0.25f);
        EXPECT_EQ(backRD.vertices[static_cast<size_t>(i)].uv.y, 1.0f - 0.5f * i);
    }
    EXPECT_EQ(backRD.indices, rd.indices);
}

TEST_F(SpriteTest, TheTypeTreeNamesEveryField)
{
    // A sprite without texture, vertices or indices is enough, since the tree describes the fields
    // and not their contents.
    Sprite* sprite = MakeSprite(nullptr, Rectf());
    TypeTree tree;
    GenerateTypeTree(*sprite, tree, 0);
    EXPECT_EQ(tree.m_Type, "Sprite");
    // The comparison covers order as well as names and types, so moving a field fails here too.
    EXPECT_EQ(ChildFields(tree),
              (std::vector<std::string>{"m_Name:string", "m_Rect:Rectf", "m_Offset:Vector2f", "m_PixelsToUnits:float",
                                        "m_Extrude:int", "m_RD:SpriteRenderData"}));
    const TypeTree& rd = *tree.m_Children.back();
    EXPECT_EQ(ChildFields(rd),
              (std::vector<std::string>{"texture:PPtr<Texture2D>", "vertices:vector", "indices:vector"}));
    // Walks down from the vertices field to its array node and on to that node's second child,
    // which describes one element.
    const TypeTree& vertexData = *rd.m_Children[1]->m_Children[0]->m_Children[1];
    EXPECT_EQ(vertexData.m_Type, "SpriteVertex");
    EXPECT_EQ(ChildFields(vertexData), (std::vector<std::string>{"pos:Vector3f", "uv:Vector2f"}));
    EXPECT_EQ(rd.m_Children[2]->m_Children[0]->m_Children[1]->m_Type, "UInt16");
}

TEST_F(SpriteTest, BoundsAtAPositionAndBatchChannels)
{
    struct Case
    {
        Rectf rect;
        Vector2f offset;
        float p;
        Vector2f at;
        Vector3f centre;
        Vector3f extent;
    };
    // The centre is the position minus the offset in units, and the rectangle's own position has
    // no part in it. The second case gives 3 - 16 / 32 = 2.5 and 4 + 8 / 32 = 4.25. The extent is
    // half the size in units, 64 / 32 / 2 = 1, with a fixed 0.1 in depth.
    const Case cases[] = {
        {Rectf(0, 0, 64, 32), Vector2f(0, 0), 32.0f, Vector2f(0, 0), Vector3f(0, 0, 0), Vector3f(1, 0.5f, 0.1f)},
        {Rectf(5, 7, 64, 32), Vector2f(16, -8), 32.0f, Vector2f(3, 4), Vector3f(2.5f, 4.25f, 0),
         Vector3f(1, 0.5f, 0.1f)},
        {Rectf(0, 0, 10, 10), Vector2f(0, 0), 100.0f, Vector2f(-1, 1), Vector3f(-1, 1, 0),
         Vector3f(0.05f, 0.05f, 0.1f)},
    };
    for (const Case& c : cases)
    {
        Sprite* sprite = MakeSprite(nullptr, c.rect);
        sprite->SetOffset(c.offset);
        sprite->SetPixelsToUnits(c.p);
        const AABB box = sprite->GetBoundsAt(c.at);
        EXPECT_NEAR(box.GetCenter().x, c.centre.x, 1e-6f);
        EXPECT_NEAR(box.GetCenter().y, c.centre.y, 1e-6f);
        EXPECT_NEAR(box.GetCenter().z, c.centre.z, 1e-6f);
        EXPECT_NEAR(box.GetExtent().x, c.extent.x, 1e-6f);
        EXPECT_NEAR(box.GetExtent().y, c.extent.y, 1e-6f);
        EXPECT_NEAR(box.GetExtent().z, c.extent.z, 1e-6f);
    }
    // The channels in 0x0D are always present, and the mask can add only 0x02 and 0x20. All bits
    // set therefore give 0x2F, while 0x1D adds nothing.
    const struct
    {
        uint32_t mask;
        uint32_t channels;
    } masks[] = {{0, 0x0D}, {0xFFFFFFFF, 0x2F}, {0x02, 0x0F}, {0x20, 0x2D}, {0x1D, 0x0D}};
    for (const auto& m : masks)
    {
        // The mask is taken from the second word of the record.
        const uint32_t record[2] = {0xABCDu, m.mask};
        EXPECT_EQ(Sprite::GetBatchChannels(record), m.channels) << m.mask;
    }
    Sprite* sprite = MakeSprite(nullptr, Rectf());
    // The const and the non-const accessor must return the same object, so that changes made
    // through one are seen through the other.
    EXPECT_EQ(&sprite->GetRenderData(), &static_cast<const Sprite*>(sprite)->GetRenderData());
}
