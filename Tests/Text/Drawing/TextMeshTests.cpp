// Text meshes: world units from the font's pixel scale and the character size, anchors and alignments, the
// inactive object that builds nothing until a font texture rebuild, a mesh renderer added later, two text
// meshes sharing one cache entry, and the serialized form.
#include "Runtime/Serialize/ObjectTypeTree.h"
#include "Tests/Support/SerializedFileRoundTrip.h"
#include "Tests/Support/TypeTreeFields.h"
#include "Tests/Text/Drawing/TextDrawingTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace TextDrawingTests
{
namespace
{
class TextMeshTest : public TextDrawingTest
{
  protected:
    TextMesh* MakeText(const char* text, GameObject* owner = nullptr)
    {
        if (owner == nullptr)
            owner = MakeObject("text");
        TextMesh* mesh =
            static_cast<TextMesh*>(Object::Produce(TextMesh::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        mesh->Reset();
        mesh->m_Text = text;
        mesh->m_Font = PPtr<Font>(font);
        owner->AddComponentInternal(mesh);
        return mesh;
    }
    static std::vector<Vector3f> Vertices(Mesh& mesh)
    {
        core::vector<Vector3f> v;
        mesh.GetVertices(v);
        return std::vector<Vector3f>(v.begin(), v.end());
    }
};

TEST_F(TextMeshTest, CharacterSizeTwoOnPixelScaleATenthMakesAFontPixelAFifthOfAUnit)
{
    TextMesh* text = MakeText("ab");
    text->m_CharacterSize = 2.0f;
    text->m_OffsetZ = 0.5f;
    text->ApplyToMesh();
    const std::vector<Vector3f> v = Vertices(*text->GetMesh());
    ASSERT_GE(v.size(), 8u);
    // Glyph 'b' from font pixel (6, 0) to (12, 8): y flips.
    EXPECT_FLOAT_EQ(v[4].x, 1.2f);
    EXPECT_FLOAT_EQ(v[4].y, 0.0f);
    EXPECT_FLOAT_EQ(v[6].x, 2.4f);
    EXPECT_FLOAT_EQ(v[6].y, -1.6f);
    EXPECT_FLOAT_EQ(v[4].z, 0.5f);
}

TEST_F(TextMeshTest, AnchorsAndAlignmentsPlaceTheBlock)
{
    // Two lines: "abcd" (24 wide) and "ab" (12 wide); the block is 24 x 24 font pixels, k = 0.1.
    TextMesh* text = MakeText("abcd\nab");
    text->m_Anchor = 0;
    text->m_Alignment = 2;
    text->ApplyToMesh();
    std::vector<Vector3f> v = Vertices(*text->GetMesh());
    // Upper left at the origin; every line ends at x = k * w = 2.4.
    EXPECT_FLOAT_EQ(v[0].x, 0.0f);
    EXPECT_FLOAT_EQ(v[0].y, 0.0f);
    EXPECT_FLOAT_EQ(v[3 * 4 + 2].x, 2.4f); // 'd' right edge
    EXPECT_FLOAT_EQ(v[6 * 4 + 2].x, 2.4f); // second line's 'b'
    EXPECT_FLOAT_EQ(v[5 * 4].x, 1.2f);

    text->m_Anchor = 4;
    text->m_Alignment = 1;
    text->ApplyToMesh();
    v = Vertices(*text->GetMesh());
    // Centred on x = 0 and the block centred on y = 0.
    EXPECT_FLOAT_EQ(v[0].x, -1.2f);
    EXPECT_FLOAT_EQ(v[3 * 4 + 2].x, 1.2f);
    EXPECT_FLOAT_EQ(v[5 * 4].x, -0.6f);
    EXPECT_FLOAT_EQ(v[0].y, 1.2f);
    const AABB& bounds = text->GetMesh()->GetBounds();
    EXPECT_FLOAT_EQ(bounds.GetCenter().x, 0.0f);
    EXPECT_FLOAT_EQ(bounds.GetCenter().y, 0.0f);
}

TEST_F(TextMeshTest, AnInactiveObjectBuildsNothingAtAwakeButAFontTextureRebuildBuildsIt)
{
    GameObject* owner = MakeObject("hidden");
    owner->Deactivate(0);
    TextMesh* text = MakeText("abc", owner);
    EXPECT_EQ(TextMeshCache::GetEntryCount(), 0u);
    RefreshAllTextMeshes(); // the font code's call after a rebuild
    EXPECT_EQ(TextMeshCache::GetEntryCount(), 1u);
    EXPECT_EQ(text->GetMesh()->GetVertexCount(), 16u);
}

TEST_F(TextMeshTest, AMeshRendererAddedLaterReceivesTheMeshAtOnce)
{
    GameObject* owner = MakeObject("later");
    TextMesh* text = MakeText("abc", owner);
    MeshRenderer* renderer = AddComponent<MeshRenderer>(*owner);
    EXPECT_EQ(renderer->GetSharedMesh().GetInstanceID(), text->GetMesh()->GetInstanceID());
}

TEST_F(TextMeshTest, TwoTextMeshesWithTheSameSettingsShareOneEntryAndOwnTheirMeshes)
{
    TextMesh* a = MakeText("same");
    TextMesh* b = MakeText("same");
    EXPECT_EQ(TextMeshCache::GetEntryCount(), 1u);
    EXPECT_NE(a->GetMesh(), b->GetMesh());
    EXPECT_EQ(Vertices(*a->GetMesh()), Vertices(*b->GetMesh()));
    const int meshID = a->GetMesh()->GetInstanceID();
    DestroySingleObject(a);
    EXPECT_EQ(Object::FindLiveObject(meshID), nullptr); // the owned mesh went with it
}

TEST_F(TextMeshTest, AFontReferenceToAnotherClassFallsBackToTheBuiltInFont)
{
    TextMesh* text = MakeText("abc");
    text->m_Font = PPtr<Font>(material->GetInstanceID()); // a stored reference naming a material
    EXPECT_EQ(text->GetFont(), nullptr);                  // no built-in font in this scene
    text->ApplyToMesh();                                  // nothing to lay out with: the mesh stays as it was
    EXPECT_EQ(TextMeshCache::GetEntryCount(), 1u);
}

TEST_F(TextMeshTest, RoundTripsThroughTheSerializedFile)
{
    TextMesh* text = MakeText("round <b>trip</b>");
    text->m_OffsetZ = 1.5f;
    text->m_CharacterSize = 3.0f;
    text->m_LineSpacing = 1.25f;
    text->m_Anchor = 7;
    text->m_Alignment = 2;
    text->m_TabSize = 8.0f;
    text->m_FontSize = 14;
    text->m_FontStyle = 3;
    text->m_RichText = false;
    text->m_Color.color = ColorRGBA32(1, 2, 3, 4);
    Object* back = ReadBackThroughSerializedFile(*text);
    ASSERT_NE(back, nullptr);
    ASSERT_TRUE(back->IsDerivedFrom(TextMesh::kClassID));
    TextMesh* read = static_cast<TextMesh*>(back);
    EXPECT_EQ(read->m_Text, text->m_Text);
    EXPECT_EQ(read->m_OffsetZ, 1.5f);
    EXPECT_EQ(read->m_CharacterSize, 3.0f);
    EXPECT_EQ(read->m_LineSpacing, 1.25f);
    EXPECT_EQ(read->m_Anchor, 7);
    EXPECT_EQ(read->m_Alignment, 2);
    EXPECT_EQ(read->m_TabSize, 8.0f);
    EXPECT_EQ(read->m_FontSize, 14);
    EXPECT_EQ(read->m_FontStyle, 3);
    EXPECT_FALSE(read->m_RichText);
    EXPECT_EQ(read->m_Color.color, ColorRGBA32(1, 2, 3, 4));
}
TEST_F(TextMeshTest, TheStoredLayoutIsVersionThreeWithAVersionTwoColour)
{
    TextMesh* text = MakeText("x");
    TypeTree tree;
    GenerateTypeTree(*text, tree, 0);
    EXPECT_EQ(tree.m_Version, 3);
    EXPECT_EQ(FieldsOf(tree),
              (std::vector<std::string>{"m_GameObject:PPtr<GameObject>", "m_Text:string", "m_OffsetZ:float",
                                        "m_CharacterSize:float", "m_LineSpacing:float", "m_Anchor:SInt16",
                                        "m_Alignment:SInt16", "m_TabSize:float", "m_FontSize:int", "m_FontStyle:int",
                                        "m_RichText:bool", "m_Font:PPtr<Font>", "m_Color:ColorRGBA"}));
    const TypeTree& color = *tree.m_Children.back();
    EXPECT_EQ(color.m_Version, 2);
    EXPECT_EQ(FieldsOf(color), std::vector<std::string>{"rgba:unsigned int"});
}
} // namespace
} // namespace TextDrawingTests
