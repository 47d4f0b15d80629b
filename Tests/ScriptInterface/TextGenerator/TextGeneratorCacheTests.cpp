// ZorvaEngine.TextGenerator's script side: the cached Populate, the settings check against the font and the
// lazily filled, read-only result lists, over a fake native generator that counts its generations and
// answers a layout of four vertices, one character and one line per character.

#include "Platform/ScriptHost/ScriptHostRuntime.h"
#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Objects/NamedObject.h"
#include "Runtime/ScriptInterface/TextAPI.h"
#include "Runtime/Text/Font.h"
#include "Tests/Support/EngineScriptModuleTest.h"
#include "Tests/Support/RaisedScriptException.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
using ZorvaEngine::Color;
using ZorvaEngine::Font;
using ZorvaEngine::TextGenerationSettings;
using ZorvaEngine::TextGenerator;
using ZorvaEngine::Vector2;
using Ref = ScriptingObjectPtr;

// Tests the caching done by the script class TextGenerator by putting counting fakes in place of
// its native calls. Populate on the script side either answers from its cache or reaches
// FakePopulate, which records the arguments and the text length; the other fakes derive their
// counts and sizes from that length. The result lists then pull their contents through the Get
// fakes when they are first read. All fakes share the one record returned by Fake(), which the
// fixture resets when the script host starts.
struct FakeGenerator
{
    int populates = 0;
    int vertexReads = 0;
    // Starts at -1 so that a recorded 0, which the bitmap font test expects, cannot be mistaken
    // for a call that never came.
    int32_t lastFontSize = -1;
    int32_t lastFitMode = -1;
    // Length of the last text; every count, and the width of the layout, is worked out from it.
    int32_t characters = 0;
    // What FakePopulate returns. It changes nothing else: the text length is recorded for a failed
    // generation too.
    bool answer = true;
    bool fontIsDynamic = true;
};

FakeGenerator& Fake()
{
    // A function-local static, because the internal calls are plain functions and have no other
    // way to reach the test's state.
    static FakeGenerator fake;
    return fake;
}

void FakeInit(Ref self)
{
    // Only the address matters: it gives the script object a non-null native record. All
    // generators share it, and the fakes never read it.
    static int record = 0;
    static_cast<ScriptingNativeRecordObject*>(self)->m_Ptr = &record;
}
void FakeDispose(Ref self)
{
    // There is nothing to free, since the record is a static; clearing the pointer is all that
    // disposal means here.
    static_cast<ScriptingNativeRecordObject*>(self)->m_Ptr = nullptr;
}
// The parameter list has to stay in step with the signature given to Install for this call.
// Colour, extents and pivot arrive as pointers.
bool FakePopulate(Ref, ScriptingStringPtr text, Ref, const Color*, int32_t fontSize, int32_t, bool, int32_t fitMode,
                  int32_t, const Vector2*, const Vector2*)
{
    ++Fake().populates;
    Fake().lastFontSize = fontSize;
    Fake().lastFitMode = fitMode;
    // A null text counts as zero characters, which makes every count 0.
    Fake().characters = text != nullptr ? text->GetLength() : 0;
    return Fake().answer;
}
ZorvaEngine::Rect FakeRectExtents(Ref)
{
    // 12 units of width per character at a fixed height: five characters give 60 by 20.
    return ZorvaEngine::Rect(0.0f, 0.0f, 12.0f * static_cast<float>(Fake().characters), 20.0f);
}
int32_t FakeVertexCount(Ref)
{
    return Fake().characters * 4;
}
int32_t FakeCharacterCount(Ref)
{
    return Fake().characters;
}
int32_t FakeLineCount(Ref)
{
    return Fake().characters;
}
int32_t FakeGetVerts(Ref, ScriptingArrayPtr array)
{
    ++Fake().vertexReads;
    auto* vertices = static_cast<scripthost::ArrayOf<ZorvaEngine::UIVertex>*>(array);
    // Never writes past the array it is given, so a list that is too short would show up as a
    // short count.
    const int32_t count = std::min(array->GetLength(), FakeVertexCount(nullptr));
    // Each vertex gets its own index as x, so a test can tell which element it has read.
    for (int32_t i = 0; i < count; ++i)
        (*vertices)[i].position.x = static_cast<float>(i);
    return count;
}
int32_t FakeGetCharacters(Ref, ScriptingArrayPtr array)
{
    // Reports a count without writing any elements; the tests look only at how many there are.
    return std::min(array->GetLength(), Fake().characters);
}
int32_t FakeGetLines(Ref, ScriptingArrayPtr array)
{
    return std::min(array->GetLength(), Fake().characters);
}
bool FakeFontDynamic(Ref)
{
    return Fake().fontIsDynamic;
}

// Signature is spelled out by the caller and Function is deduced. The cast removes the function's
// real type, so the compiler does not compare the two: a mismatch between them would only show
// when the script calls in.
template <class Signature, class Function> void Install(const char* name, Function function)
{
    scripthost::AddInternalCall(name, reinterpret_cast<scripthost::InternalCallFunction>(function),
                                scripthost::InternalCallSignatureOf<Signature>::Get());
}

class TextGeneratorCacheTest : public EngineScriptModuleTest
{
  protected:
    // Makes the engine's font class and NamedObject known for these tests. The leading :: is
    // needed because plain Font means the script class here.
    void AddTestClassRegistrations() override
    {
        AddClassRegistration(NamedObject::kClassID, &NamedObject::RegisterClass, nullptr, nullptr, nullptr);
        AddClassRegistration(::Font::kClassID, &::Font::RegisterClass, nullptr, nullptr, nullptr);
    }
    void OnScriptHostStarted() override
    {
        // The record and the warning list are statics that outlive a test, so both start afresh
        // here before the test body makes its first call.
        Fake() = FakeGenerator();
        Warnings().clear();
        SetLogCallback(&CaptureWarning, false);
        using ZorvaEngine::Rect;
// Joins adjacent string literals into the full call name, so the argument has to be a literal:
// "Init" gives "ZorvaEngine.TextGenerator::Init".
#define ZORVA_GENERATOR(name) "ZorvaEngine.TextGenerator::" name
        Install<void(Ref)>(ZORVA_GENERATOR("Init"), &FakeInit);
        Install<void(Ref)>(ZORVA_GENERATOR("Dispose"), &FakeDispose);
        Install<bool(Ref, ScriptingStringPtr, Ref, const Color*, int32_t, int32_t, bool, int32_t, int32_t,
                     const Vector2*, const Vector2*)>(ZORVA_GENERATOR("INTERNAL_CALL_Populate_Internal"),
                                                      &FakePopulate);
        Install<Rect(Ref)>(ZORVA_GENERATOR("get_rectExtents"), &FakeRectExtents);
        Install<int32_t(Ref)>(ZORVA_GENERATOR("get_vertexCount"), &FakeVertexCount);
        Install<int32_t(Ref)>(ZORVA_GENERATOR("get_characterCount"), &FakeCharacterCount);
        Install<int32_t(Ref)>(ZORVA_GENERATOR("get_lineCount"), &FakeLineCount);
        Install<int32_t(Ref, ScriptingArrayPtr)>(ZORVA_GENERATOR("GetVerts"), &FakeGetVerts);
        Install<int32_t(Ref, ScriptingArrayPtr)>(ZORVA_GENERATOR("GetCharacters"), &FakeGetCharacters);
        Install<int32_t(Ref, ScriptingArrayPtr)>(ZORVA_GENERATOR("GetLines"), &FakeGetLines);
#undef ZORVA_GENERATOR
        // Lets a test choose between a dynamic and a bitmap font through a flag, without any font
        // data.
        Install<bool(Ref)>("ZorvaEngine.Font::get_dynamic", &FakeFontDynamic);
    }

    static std::vector<std::string>& Warnings()
    {
        static std::vector<std::string> warnings;
        return warnings;
    }
    // Keeps warnings only, so other log output does not disturb the counts.
    static void CaptureWarning(const char* message, const char*, LogType type)
    {
        if (type == kLogTypeWarning)
            Warnings().emplace_back(message);
    }

    // Starting point for the requests. Members not set here keep their defaults, and without an
    // argument the font is null.
    static TextGenerationSettings Settings(Font* font = nullptr)
    {
        TextGenerationSettings s;
        s.color = Color(1.0f, 0.5f, 0.25f, 1.0f);
        s.extents = Vector2(100.0f, 50.0f);
        s.pivot = Vector2(0.5f, 0.5f);
        s.font = font;
        return s;
    }
    static scripthost::ManagedString* S(const char* text)
    {
        return scripthost::NewStringFromUtf8(text);
    }
};

TEST_F(TextGeneratorCacheTest, ARepeatedRequestCostsNothingAndKeepsTheLists)
{
    TextGenerator* generator = TextGenerator::Create();
    Font* font = Font::Create(S("Dynamic"));
    EXPECT_TRUE(generator->Populate(S("abc"), Settings(font)));
    TextGenerator::VertexList* vertices = generator->Vertices();
    EXPECT_EQ(vertices->get_Count(), 12);
    // False here means that nothing was generated, not that something went wrong: the same text
    // and settings were answered from the cache.
    EXPECT_FALSE(generator->Populate(S("abc"), Settings(font)));
    EXPECT_EQ(Fake().populates, 1);
    EXPECT_EQ(generator->Vertices(), vertices);
    EXPECT_EQ(vertices->get_Count(), 12);
    // Index 11 is the last of the 3 * 4 = 12 vertices, and the fake wrote the index into x.
    EXPECT_EQ(vertices->get_Item(11).position.x, 11.0f);
    EXPECT_EQ(Fake().vertexReads, 1) << "the list is read once per generation";

    // A failed generation answers false and still counts as made.
    Fake().answer = false;
    EXPECT_FALSE(generator->Populate(S("other"), Settings(font)));
    EXPECT_EQ(Fake().populates, 2);
    // "other" has five characters, so 5 * 12 = 60: the size follows the latest generation even
    // though it answered false.
    EXPECT_EQ(generator->GeneratedSize().x, 60.0f);
}

TEST_F(TextGeneratorCacheTest, SettingsThatMatchDoNotRegenerateAndMarkStaleDoes)
{
    TextGenerator* generator = TextGenerator::Create();
    Font* font = Font::Create(S("Dynamic"));
    TextGenerationSettings base = Settings(font);
    ASSERT_TRUE(generator->Populate(S("text"), base));

    TextGenerationSettings sameBytes = base;
    // Colours are compared as bytes with the fraction cut off: 0.5 * 255 = 127.5 and 0.501 * 255 =
    // 127.755 both become 127.
    sameBytes.color.g = 0.5f + 0.001f; // both give channel 127
    TextGenerationSettings nearExtents = base;
    // Near 100 neighbouring floats are about 0.0000076 apart, so the sum really is a different
    // float. The match therefore has to allow a small tolerance.
    nearExtents.extents.x = 100.0f + 1e-5f;
    EXPECT_FALSE(generator->Populate(S("text"), sameBytes));
    EXPECT_FALSE(generator->Populate(S("text"), nearExtents));
    EXPECT_EQ(Fake().populates, 1);

    generator->MarkStale();
    // The text and settings are the ones already cached; only the stale mark makes this call
    // generate again.
    EXPECT_TRUE(generator->Populate(S("text"), base));
    EXPECT_EQ(Fake().populates, 2);

    struct Change
    {
        const char* what;
        void (*apply)(TextGenerationSettings&);
    };
    // Each entry changes a single member of a fresh copy of the base, so a failure names the
    // member that the comparison ignored. Lambdas without captures convert to the plain function
    // pointer in Change.
    const Change changes[] = {
        {"colour channel", [](TextGenerationSettings& s) { s.color.r = 0.5f; }},
        {"font size", [](TextGenerationSettings& s) { s.fontSize = 12; }},
        {"rich text", [](TextGenerationSettings& s) { s.richText = true; }},
        {"anchor", [](TextGenerationSettings& s) { s.anchor = 4; }},
        {"pivot", [](TextGenerationSettings& s) { s.pivot.y = 0.0f; }},
        {"font", [](TextGenerationSettings& s) { s.font = nullptr; }},
    };
    for (const Change& change : changes)
    {
        TextGenerationSettings changed = base;
        change.apply(changed);
        EXPECT_FALSE(changed.Matches(base)) << change.what;
    }
    // The settings are the cached ones again, so the new text alone must cause the third
    // generation.
    EXPECT_TRUE(generator->Populate(S("other text"), base));
    EXPECT_EQ(Fake().populates, 3);
}

TEST_F(TextGeneratorCacheTest, ABitmapFontGeneratesAtItsOwnSizeWithAWarningAndTheSameCallHitsTheCache)
{
    Fake().fontIsDynamic = false;
    TextGenerator* generator = TextGenerator::Create();
    Font* bitmap = Font::Create(S("Bitmap"));
    TextGenerationSettings s = Settings(bitmap);
    s.fontSize = 20;
    s.fitMode = 3;
    EXPECT_TRUE(generator->Populate(S("abc"), s));
    // The requested 20 and 3 reach the native side as 0 and 0, because a bitmap font can neither
    // be resized nor fitted. Two settings are overridden and two warnings are logged.
    EXPECT_EQ(Fake().lastFontSize, 0);
    EXPECT_EQ(Fake().lastFitMode, 0);
    EXPECT_EQ(Warnings().size(), 2u);
    // The cache keeps the settings as the caller gave them. If it kept the corrected size 0, the
    // next call with 20 would not match and would generate and warn again.
    EXPECT_EQ(generator->lastSettings.fontSize, 20);
    EXPECT_FALSE(generator->Populate(S("abc"), s));
    EXPECT_EQ(Fake().populates, 1);
    // Still two: a request answered from the cache logs no further warnings.
    EXPECT_EQ(Warnings().size(), 2u);
}

TEST_F(TextGeneratorCacheTest, ResultListsAreReadOnlyAndCheckTheirIndices)
{
    TextGenerator* generator = TextGenerator::Create(2);
    // Room for (2 + 1) * 4 vertices: 40 characters need the array doubled past 160.
    EXPECT_EQ(generator->vertexList->m_Items->GetLength(), 12);
    // A null font is accepted, so the list tests need no font object.
    ASSERT_TRUE(generator->Populate(S(std::string(40, 'x').c_str()), Settings()));
    TextGenerator::VertexList* vertices = generator->Vertices();
    EXPECT_EQ(vertices->get_Count(), 160);
    // The array doubles until the vertices fit: 12, 24, 48, 96, 192, the first value that holds
    // 160.
    EXPECT_EQ(vertices->m_Items->GetLength(), 192);
    EXPECT_TRUE(vertices->get_IsReadOnly());
    EXPECT_EQ(generator->CharacterInfos()->get_Count(), 40);
    EXPECT_EQ(generator->LineInfos()->get_Count(), 40);

    // After a shorter generation the count follows, whatever the array's length.
    ASSERT_TRUE(generator->Populate(S("abc"), Settings()));
    EXPECT_EQ(generator->Vertices()->get_Count(), 12);
    // The array is not shrunk for the smaller result. Its length is only a capacity, and get_Count
    // gives the number of valid elements.
    EXPECT_EQ(vertices->m_Items->GetLength(), 192);
    ZorvaEngine::UIVertex third = vertices->get_Item(2);
    // The search compares values, not addresses: third is a local copy, and its x of 2 belongs to
    // element 2 alone.
    EXPECT_EQ(vertices->IndexOf(third), 2);
    EXPECT_TRUE(vertices->Contains(third));
    third.position.x = -1.0f;
    // No vertex has a negative x, so the altered copy is not found. It also shows that changing
    // the copy leaves the list's own element alone.
    EXPECT_EQ(vertices->IndexOf(third), -1);

    std::string exceptionClass;
    // RaisedMessage returns the message and stores the exception's class name in its second
    // argument, which each call here overwrites.
    RaisedMessage([&] { vertices->Add(third); }, &exceptionClass);
    EXPECT_EQ(exceptionClass, "System.NotSupportedException");
    RaisedMessage([&] { vertices->Clear(); }, &exceptionClass);
    EXPECT_EQ(exceptionClass, "System.NotSupportedException");
    RaisedMessage([&] { vertices->RemoveAt(0); }, &exceptionClass);
    EXPECT_EQ(exceptionClass, "System.NotSupportedException");
    // With 12 vertices the valid indices are 0 to 11. The array behind them has 192 slots, so
    // index 12 is refused only if the check uses the count and not the array's length.
    const std::string message = RaisedMessage([&] { vertices->get_Item(12); }, &exceptionClass);
    EXPECT_EQ(exceptionClass, "System.ArgumentOutOfRangeException");
    EXPECT_NE(message.find("12"), std::string::npos);
}
} // namespace
