// Finding shaders by name: the script mapper's choice among equal names, the legacy names, the stored map,
// and the shader language's lookup for baked shaders and for shaders that record what they found.

#include "Runtime/Serialize/ObjectDataCopy.h"
#include "Tests/Graphics/Lumaquill/Runtime/RuntimeShaderTestSupport.h"

#include <cstring>
#include <string>
#include <vector>

namespace RuntimeShaderTests
{
namespace
{
using ScriptMapperTest = RuntimeShaderTest;

// The body lands inside the outer braces, so it can carry several blocks, such as a subshader
// followed by a Fallback.
std::string NamedShader(const std::string& name, const std::string& body = "SubShader { Pass { } }")
{
    return "Shader \"" + name + "\" { " + body + " }";
}

// The first match is taken whatever its flags, and a later match replaces it unless it has bits 1,
// 4 and 8 all set. So {0, 13} stays with the first, {0, 5} moves to the second, and {13, 13} stays
// with the first.
TEST_F(ScriptMapperTest, AmongEqualNamesTheLastVisibleWinsAndAHiddenOneOnlyWhenFirst)
{
    const struct
    {
        uint32_t firstFlags;
        uint32_t secondFlags;
        int expected; // 0 the first made, 1 the second
    } cases[] = {
        {0, 0, 1},         {0, 1 | 4 | 8, 0},         {0, 1 | 4, 1}, // all three bits are needed to be passed over
        {1 | 4 | 8, 0, 1}, {1 | 4 | 8, 1 | 4 | 8, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.firstFlags << " " << c.secondFlags);
        // The cases share one mapper, so entries of the previous case are dropped before the next
        // pair is made.
        assets.mapper->GetShaders().Clear();
        Shader* first = assets.MakeShader(NamedShader("Twin"));
        Shader* second = assets.MakeShader(NamedShader("Twin"));
        // Both shaders are mapped already when their flags are set, so the lookup has to read the
        // flags at search time and not when a name is added.
        first->SetHideFlags(c.firstFlags);
        second->SetHideFlags(c.secondFlags);
        EXPECT_EQ(assets.mapper->FindShader("Twin"), c.expected == 0 ? first : second);
        // With the second gone the first is the answer in every case, even with all three bits
        // set, because it is now the first match.
        DestroySingleObject(second);
        // A reference that no longer resolves is skipped.
        EXPECT_EQ(assets.mapper->FindShader("Twin"), first);
        DestroySingleObject(first);
        EXPECT_EQ(assets.mapper->FindShader("Twin"), nullptr);
    }
}

TEST_F(ScriptMapperTest, LegacyNamesAreLookedUpOnceByExactText)
{
    Shader* specular = assets.MakeShader(NamedShader("Specular"));
    Shader* decal = assets.MakeShader(NamedShader("Decal"));
    // A legacy name may begin with a space that is part of the key: " Glossy" leads to "Specular",
    // while "Glossy" is neither a legacy name nor a mapped one. Case counts as well, so " decal"
    // finds nothing. "Decal" is found directly under its mapped name.
    const struct
    {
        const char* name;
        Shader* expected;
    } cases[] = {
        {" Glossy", specular}, {"Glossy", nullptr}, {" Decal", decal},
        {"Decal", decal},      {" decal", nullptr}, {"Lightmapped/Bumped", nullptr}, // its current name is not included
        {"", nullptr},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(assets.mapper->FindShader(c.name), c.expected) << '"' << c.name << '"';
    }
    EXPECT_STREQ(ScriptMapper::FindLegacyName("Hidden/TerrainEngine/Splatmap/Lightmap-FirstPass"),
                 "Nature/Terrain/Diffuse");
    EXPECT_STREQ(ScriptMapper::FindLegacyName("Lightmapped/Bumped"), "Legacy Shaders/Lightmapped/Bumped Diffuse");
    // A current name is not itself a legacy name, so one step of translation ends the search and
    // there is no chain to follow.
    EXPECT_EQ(ScriptMapper::FindLegacyName("Legacy Shaders/Lightmapped/Bumped Diffuse"), nullptr);
}

TEST_F(ScriptMapperTest, AStoredMapWithTheSameShaderTwiceKeepsTheFirstName)
{
    // Left out of the scene's mapper, so the names below can come only from the map that is
    // stored.
    Shader* first = assets.MakeShader(NamedShader("Real"), false);
    Shader* second = assets.MakeShader(NamedShader("Other"), false);
    ScriptMapper* stored =
        static_cast<ScriptMapper*>(Object::Produce(ScriptMapper::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    stored->GetShaders().Add(PPtr<Shader>(first), "First");
    stored->GetShaders().Add(PPtr<Shader>(second), "Second");
    stored->GetShaders().Add(PPtr<Shader>(first), "Again"); // already mapped: the first name stays
    SerializationBuffer bytes;
    ASSERT_TRUE(WriteObjectToVector(*stored, bytes, 0));
    ScriptMapper* copy =
        static_cast<ScriptMapper*>(Object::Produce(ScriptMapper::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    // The read returns how many bytes it consumed; equality with the full size shows that reading
    // and writing agree on the layout.
    ASSERT_EQ(ReadObjectFromVector(*copy, bytes, 0), bytes.size());
    EXPECT_EQ(copy->FindShader("First"), first);
    EXPECT_EQ(copy->FindShader("Second"), second);
    EXPECT_EQ(copy->FindShader("Again"), nullptr);
    SerializationBuffer again;
    ASSERT_TRUE(WriteObjectToVector(*copy, again, 0));
    // Writing the copy again gives identical bytes, so the order of the pairs survives a round
    // trip.
    EXPECT_EQ(bytes, again);

    // The stored pairs (in instance-ID order) made to name the first shader twice: the read keeps the name
    // of the pair stored first.
    const core::string keptName = copy->GetShaders().GetObjectToName().begin()->second;
    // Which shader has the lower instance ID is not assumed; the name to be dropped is whichever
    // of the two was not stored first.
    const core::string droppedName = keptName == "First" ? "Second" : "First";
    const int32_t from = second->GetInstanceID();
    const int32_t to = first->GetInstanceID();
    int replaced = 0;
    // The place of the ID in the data is not known here, so every byte offset is tried, with
    // memcpy because an offset may be unaligned. Writing i + 4 on the left keeps the unsigned
    // comparison from wrapping for a buffer shorter than four bytes.
    for (size_t i = 0; i + 4 <= bytes.size(); ++i)
    {
        int32_t value;
        std::memcpy(&value, bytes.data() + i, 4);
        if (value == from)
        {
            std::memcpy(bytes.data() + i, &to, 4);
            ++replaced;
        }
    }
    // Exactly one hit proves that the pair's reference was changed and that no other bytes
    // happened to hold the same value.
    ASSERT_EQ(replaced, 1);
    ScriptMapper* twice =
        static_cast<ScriptMapper*>(Object::Produce(ScriptMapper::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    ASSERT_EQ(ReadObjectFromVector(*twice, bytes, 0), bytes.size());
    // Two stored pairs now name one shader, and the map holds one entry per shader, so the later
    // pair is discarded along with its name.
    ASSERT_EQ(twice->GetShaders().GetObjectToName().size(), 1u);
    EXPECT_EQ(twice->GetShaders().GetObjectToName().begin()->second, keptName);
    EXPECT_EQ(twice->FindShader(keptName), first);
    EXPECT_EQ(twice->FindShader(droppedName), nullptr);
}

TEST_F(ScriptMapperTest, ABakedShaderSearchesOnlyItsDependencies)
{
    Shader* base = assets.MakeShader(NamedShader("Base", "SubShader { Pass { Name \"B\" } }"));
    // Not in its dependencies: no fallback even though the mapper knows "Base".
    Shader* baked = assets.MakeShader(NamedShader("Baked", "SubShader { Pass { } } Fallback \"Base\""), false);
    baked->SetBaked(true);
    // MakeShader has already parsed the text once before the baked flag was set, and that parse
    // could record "Base". Emptying the list makes the next parse start with no dependencies.
    baked->GetDependencies().clear();
    console.clear();
    ASSERT_TRUE(baked->SetScriptText(baked->GetScriptText()));
    EXPECT_EQ(baked->GetRuntimeShader()->GetSubShaderCount(), 1);
    EXPECT_TRUE(ConsoleHas("Shader 'Baked': fallback shader 'Base' not found\n")) << ConsoleText();
    // Listed: found there, by its own name or by the current name of a legacy one.
    baked->GetDependencies().push_back(PPtr<Shader>(base));
    ASSERT_TRUE(baked->SetScriptText(baked->GetScriptText()));
    // One subshader of its own plus the one from the fallback. The dependency count stays at 1,
    // since a baked shader's lookup adds nothing to the list.
    EXPECT_EQ(baked->GetRuntimeShader()->GetSubShaderCount(), 2);
    EXPECT_EQ(baked->GetDependencies().size(), 1u);
    // Not mapped, so the list is the only place where the next lookup can find it. " Diffuse" is a
    // legacy name whose current name is "Diffuse".
    Shader* diffuse = assets.MakeShader(NamedShader("Diffuse"), false);
    ShaderDependencyList listed = {PPtr<Shader>(diffuse)};
    EXPECT_EQ(FindShaderByName(" Diffuse", &listed, kShaderLookupDependenciesOnly), diffuse);
    // "Base" is known to the mapper but absent from this list, so the dependencies-only mode gives
    // null.
    EXPECT_EQ(FindShaderByName("Base", &listed, kShaderLookupDependenciesOnly), nullptr);
    EXPECT_EQ(listed.size(), 1u);
}

TEST_F(ScriptMapperTest, AShaderThatIsNotBakedRecordsEachShaderFoundOnceInOrder)
{
    // Both libraries must be mapped before the user shader is made, because its UsePass and
    // Fallback names are looked up during the parse.
    Shader* a = assets.MakeShader(NamedShader("Lib/A", "SubShader { Pass { Name \"P\" } }"));
    Shader* b = assets.MakeShader(NamedShader("Lib/B", "SubShader { Pass { Name \"Q\" } }"));
    Shader* user = assets.MakeShader(
        NamedShader("User", "SubShader { UsePass \"Lib/B/Q\" UsePass \"Lib/A/P\" UsePass \"Lib/B/Q\" } "
                            "Fallback \"Lib/A\""),
        false);
    ASSERT_TRUE(user->IsSupported());
    std::vector<int> found;
    for (const PPtr<Shader>& dependency : user->GetDependencies())
        found.push_back(dependency.GetInstanceID());
    // The source names Lib/B, Lib/A, Lib/B and then Lib/A as the fallback. Repeats are not added,
    // which leaves B and then A, in order of first use and not of creation.
    EXPECT_EQ(found, (std::vector<int>{b->GetInstanceID(), a->GetInstanceID()}));
    EXPECT_FALSE(user->IsBaked());
}
} // namespace
} // namespace RuntimeShaderTests
