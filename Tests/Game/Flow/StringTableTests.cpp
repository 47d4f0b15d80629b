// String tables and the language manager in the started player: lookups, duplicate keys, the table through
// the serialized-file writer and reader, and the choice of language with its fallback to the default table.

#include "Game/Flow/GameConstants.h"
#include "Game/Flow/LanguageManager.h"
#include "Game/Flow/StringTable.h"
#include "Game/UI/Toolkit/Widgets/UIFontAsset.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Serialize/ResourceManager.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Serialize/SerializedFileWriter.h"
#include "Tests/Game/Flow/FlowTestSupport.h"
#include "Tools/ContentBuilder/FontContent.h"

namespace
{
// Makes string tables from code, so that each test controls the exact keys, texts and order. A
// handle in m_Kept holds each managed table until TearDown, because a pointer in a C++ local may
// not keep it from being collected. The handles do not stand in for a scene reference: an
// unused-asset pass may still unload such a table.
class StringTableTest : public FlowPlayerTest
{
  protected:
    // The table's name is its language. Entries keep the given order, repeats included, and an
    // empty list gives an array of length 0. Build is left to the caller and must run before
    // lookups.
    StringTable* NewTable(const char* language, std::initializer_list<std::pair<const char*, const char*>> texts)
    {
        StringTable* table = StringTable::Create();
        table->set_name(flowtext::Str(language));
        table->entries = scripthost::NewArrayOf<StringEntry*>(&scripthost::ClassOf<StringEntry>(),
                                                              static_cast<int32_t>(texts.size()));
        int32_t i = 0;
        for (const auto& [key, text] : texts)
            (*table->entries)[i++] = StringEntry::Create(flowtext::Str(key), flowtext::Str(text));
        m_Kept.push_back(scripthost::Heap::NewHandle(table));
        return table;
    }
    // The writer, the reader and the resource manager work on the native object, which the managed
    // one reaches through its cached pointer.
    static ::Object* NativeOf(ZorvaEngine::Object* object) { return static_cast<::Object*>(object->m_CachedPtr); }
    // Makes the table loadable from the resources under the tables folder.
    static void AddToResources(StringTable* table)
    {
        // A fatal assertion needs a void function and leaves only this helper, so the calling test
        // would run on.
        ResourceManager* resources = GetResourceManager();
        ASSERT_NE(nullptr, resources);
        std::string path = std::string(GameConstants::kStringTablesFolder) + "/" + NameOf(table);
        // The whole path goes to lower case, folder included, so a table named Spanish is
        // registered as spanish. The cast to unsigned char is needed because tolower is undefined
        // for negative values other than EOF.
        for (char& c : path)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        resources->AddResource(path.c_str(), NativeOf(table));
    }
    void TearDown() override
    {
        // The handles go before the base class takes the player down.
        for (scripthost::GCHandle handle : m_Kept)
            scripthost::Heap::FreeHandle(handle);
        FlowPlayerTest::TearDown();
    }
    std::vector<scripthost::GCHandle> m_Kept;
};

// Goes to Lookup with the key as given, null included, and turns the result into UTF-8 so that it
// compares with plain literals.
std::string Look(StringTable* table, scripthost::ManagedString* key)
{
    return flowtext::Utf8(table->Lookup(key));
}
} // namespace

TEST_F(StringTableTest, LookupsAndRepeatedKeys)
{
    // PLAY stands three times, once right after another and once apart from it. Two of the three
    // are extra, hence two warnings, and Play is the text that stays.
    StringTable* table =
        NewTable("English", {{"PLAY", "Play"}, {"QUIT", "Quit"}, {"PLAY", "Go"}, {"PLAY", "Run"}, {"SPACE", " a b "}});
    table->Build();
    EXPECT_EQ("Play", Look(table, flowtext::Str("PLAY"))) << "the first occurrence wins";
    EXPECT_EQ(2u, ConsoleCount("repeats the key PLAY")) << "one warning per extra occurrence";
    EXPECT_EQ(" a b ", Look(table, flowtext::Str("SPACE"))) << "no trimming";
    // An unknown key comes back in brackets so that it shows on screen. An empty or null key gives
    // empty text without brackets.
    EXPECT_EQ("[MISSING]", Look(table, flowtext::Str("MISSING")));
    EXPECT_EQ("", Look(table, flowtext::Str("")));
    EXPECT_EQ("", Look(table, nullptr));
    EXPECT_EQ("Quit", flowtext::Utf8(table->Get(flowtext::Str("QUIT"))));
    EXPECT_EQ(nullptr, table->textTransform);

    StringTable* shaped = NewTable(GameConstants::kShapedLanguage, {{"PLAY", "x"}});
    shaped->Build();
    // This table asks for a transform by nothing but its language name, which Build has to
    // recognise; the English table above got none.
    EXPECT_NE(nullptr, shaped->textTransform);
}

TEST_F(StringTableTest, ATableRoundTripsThroughTheSerializedFileWriterAndReader)
{
    StringTable* table = NewTable("French", {{"PLAY", "Jouer"}, {"QUIT", "Quitter"}, {"EMPTY", ""}});
    SerializedFileWriter writer;
    // The 7 is the object's id in the file, and ReadObject below must ask for the same one.
    writer.AddObject(7, *NativeOf(table));
    SerializationBuffer bytes;
    ASSERT_TRUE(writer.WriteToBuffer(bytes));
    // The file reads from this buffer's memory. The buffer is declared before the file and so is
    // destroyed after it.
    uint8_t* block = bytes.data();
    SerializedFile file;
    ASSERT_TRUE(file.OpenFromMemory(&block, bytes.size(), 0, 0));
    // Read into a table made from code, as the loader reads into the object it made for the entry.
    StringTable* read = NewTable("Other", {});
    ::Object* back = NativeOf(read);
    file.ReadObject(7, 0, kCreateObjectDefault, false, back);
    // The pointer is passed in already set. That it is unchanged shows that the reader filled the
    // given object and made no second one.
    ASSERT_EQ(NativeOf(read), back);
    ASSERT_EQ(read, static_cast<::MonoBehaviour*>(back)->GetInstance());
    EXPECT_EQ("French", NameOf(read));
    ASSERT_NE(nullptr, read->entries);
    ASSERT_EQ(3, read->entries->GetLength());
    EXPECT_EQ("QUIT", flowtext::Utf8((*read->entries)[1]->key));
    EXPECT_EQ("Quitter", flowtext::Utf8((*read->entries)[1]->text));
    // Only the entries travel through the file, so the lookup has to be built again from what was
    // read.
    read->Build();
    EXPECT_EQ("Jouer", Look(read, flowtext::Str("PLAY")));
    // A key whose text is empty counts as found and gives "", not [EMPTY].
    EXPECT_EQ("", Look(read, flowtext::Str("EMPTY")));
}

TEST_F(StringTableTest, ApplyFontsRedirectsEachFontAndAMissingOneClearsItsRedirect)
{
    // Puts each font on a game object of its own, as a component, so the fonts belong to the
    // scene.
    auto font = [](const char* name)
    { return ZorvaEngine::GameObject::Create(flowtext::Str(name))->AddComponent<Toolkit::UIFontAsset>(); };
    Toolkit::UIFontAsset* body = font("Body Font");
    Toolkit::UIFontAsset* title = font("Title Font");
    Toolkit::UIFontAsset* old = font("Old Title Font");
    // The title font starts with a redirect, so the null at the end proves that it was cleared and
    // not merely never set.
    title->SetRedirect(old);
    ASSERT_EQ(title->GetRedirect(), old);
    StringTable* table = NewTable("French", {{"PLAY", "Jouer"}});
    // Three cases in one array: a path that loads, a path with no font behind it, and an entry
    // without a font to redirect, which must not stop the others.
    table->fontReplacements = scripthost::NewArrayOf<FontReplacement*>(&scripthost::ClassOf<FontReplacement>(), 3);
    (*table->fontReplacements)[0] = FontReplacement::Create(body, flowtext::Str(kBitmapFontResourcePath));
    (*table->fontReplacements)[1] = FontReplacement::Create(title, flowtext::Str("fonts/no such font"));
    (*table->fontReplacements)[2] = FontReplacement::Create(nullptr, flowtext::Str(kBitmapFontResourcePath));
    // Through the serialized-file writer and reader the replacements keep their paths.
    SerializedFileWriter writer;
    writer.AddObject(9, *NativeOf(table));
    SerializationBuffer bytes;
    ASSERT_TRUE(writer.WriteToBuffer(bytes));
    uint8_t* block = bytes.data();
    SerializedFile file;
    ASSERT_TRUE(file.OpenFromMemory(&block, bytes.size(), 0, 0));
    StringTable* read = NewTable("Other", {});
    ::Object* back = NativeOf(read);
    file.ReadObject(9, 0, kCreateObjectDefault, false, back);
    ASSERT_NE(nullptr, read->fontReplacements);
    ASSERT_EQ(3, read->fontReplacements->GetLength());
    // The path is kept as text and not resolved on the way, so even one that leads nowhere comes
    // back unchanged.
    EXPECT_EQ("fonts/no such font", flowtext::Utf8((*read->fontReplacements)[1]->path));

    // The unused-asset pass that ends ApplyFonts unloads what nothing in the scene holds, such as this table.
    table->ApplyFonts();
    // The frames give the unload pass time to run, so the check that the installed font is live
    // comes after it. Nothing below touches the table, which may be gone by then.
    Frame();
    Frame();
    Toolkit::UIFontAsset* installed = body->GetRedirect();
    ASSERT_TRUE(IsLive(installed)) << "the language's font stays loaded while a font redirects to it";
    EXPECT_EQ(kBitmapFontName, NameOf(installed->get_gameObject()));
    // Both sides return the same data because the body font passes the question on to its
    // redirect.
    EXPECT_EQ(body->GetBitmapData(), installed->GetBitmapData()) << "queries go to the language's font";
    EXPECT_EQ(title->GetRedirect(), nullptr) << "a missing font clears the replacement";
}

TEST_F(StringTableTest, TheSystemLanguageChoosesTheTableAndIsStored)
{
    struct Case
    {
        int32_t code;
        const char* language;
    };
    // Pairs a system language code with the expected table. The last row holds the codes that give
    // English, with -3 showing that a negative code is no special case.
    const Case cases[] = {{1, "Arabic"},   {6, "Chinese"},     {14, "French"},  {21, "Italian"}, {22, "Japanese"},
                          {23, "Korean"},  {28, "Portuguese"}, {30, "Russian"}, {34, "Spanish"}, {37, "Turkish"},
                          {10, "English"}, {15, "English"},    {40, "English"}, {-3, "English"}};
    for (const Case& c : cases)
        EXPECT_STREQ(c.language, LanguageManager::LanguageForSystemLanguage(c.code)) << c.code;

    scripthost::ManagedString* key = flowtext::Str(GameConstants::kLanguagePreferenceKey);
    // A stored language wins over the system's, as the Korean step below shows, so the key must be
    // absent to reach the first-start choice.
    ZorvaEngine::PlayerPrefs::DeleteKey(key);
    const std::string first = flowtext::Utf8(LanguageManager::GetLanguage());
    EXPECT_EQ(LanguageManager::LanguageForSystemLanguage(ZorvaEngine::Application::get_systemLanguage()), first);
    EXPECT_TRUE(ZorvaEngine::PlayerPrefs::HasKey(key)) << "stored on first start";
    ZorvaEngine::PlayerPrefs::SetString(key, flowtext::Str("Korean"));
    EXPECT_EQ("Korean", flowtext::Utf8(LanguageManager::GetLanguage()));
}

TEST_F(StringTableTest, LevelZerosManagerHoldsTheDefaultTableAndTheBuiltFrenchTableLoads)
{
    LanguageManager* manager = LanguageManager::Instance;
    ASSERT_TRUE(IsLive(manager)) << "level 0 has a language manager";
    ZorvaEngine::PlayerPrefs::SetString(flowtext::Str(GameConstants::kLanguagePreferenceKey), flowtext::Str("English"));
    // Sets a known starting point, since the manager's table otherwise depends on the language of
    // the machine.
    manager->SetLanguage(flowtext::Str("English"));
    ASSERT_TRUE(IsLive(manager->table));
    EXPECT_EQ("OK", LanguageManager::Text(GameConstants::kVersionNoticeButtonKey));
    manager->SetLanguage(flowtext::Str("French"));
    EXPECT_EQ("French", NameOf(manager->table));
    EXPECT_EQ("Nouveau dans cette version", LanguageManager::Text(GameConstants::kVersionNoticeTitleKey));
    // Text marks an unknown key in the same way as a direct lookup, also when the current table is
    // not the default one.
    EXPECT_EQ("[NO_SUCH_KEY]", LanguageManager::Text("NO_SUCH_KEY"));
}

TEST_F(StringTableTest, AMissingTableFallsBackToTheDefaultWithAWarningAndSetLanguageSwitches)
{
    // Level 0's manager goes; a new one chooses again.
    ASSERT_TRUE(IsLive(LanguageManager::Instance));
    // The removal has to be immediate: while the old manager is still the Instance, a new one does
    // not take its place.
    ZorvaEngine::Object::DestroyImmediate(LanguageManager::Instance);
    EXPECT_EQ(nullptr, LanguageManager::Instance);
    StringTable* spanish = NewTable("Spanish", {{"PLAY", "Jugar"}});
    // Registered before the switch to Spanish further down, which loads the table by its path.
    AddToResources(spanish);
    // Must be stored before the new manager is made, because it reads the preference as it starts.
    ZorvaEngine::PlayerPrefs::SetString(flowtext::Str(GameConstants::kLanguagePreferenceKey), flowtext::Str("Klingon"));

    LanguageManager* manager = NewBehaviour<LanguageManager>("Languages");
    ASSERT_TRUE(IsLive(manager));
    EXPECT_EQ(manager, LanguageManager::Instance);
    ASSERT_TRUE(IsLive(manager->table));
    // The choice goes from the stored Klingon, which has no table, to the default one, so texts
    // are available straight away.
    EXPECT_EQ("English", NameOf(manager->table));
    EXPECT_TRUE(ConsoleHas("no string table for the language Klingon")) << ConsoleText();
    EXPECT_EQ("OK", LanguageManager::Text(GameConstants::kVersionNoticeButtonKey));

    manager->SetLanguage(flowtext::Str("Spanish"));
    EXPECT_EQ("Jugar", LanguageManager::Text("PLAY"));
    // A successful switch also writes the preference, here replacing Klingon.
    EXPECT_EQ("Spanish", flowtext::Utf8(LanguageManager::GetLanguage()));
    manager->SetLanguage(flowtext::Str("Elvish"));
    EXPECT_EQ("Spanish", NameOf(manager->table)) << "a missing table keeps the current one";
    EXPECT_TRUE(ConsoleHas("no string table for the language Elvish"));
    // The failed switch stored nothing. Otherwise the next start would look for Elvish and fall
    // back to English instead of returning to Spanish.
    EXPECT_EQ("Spanish", flowtext::Utf8(LanguageManager::GetLanguage()));

    // A second manager leaves the first in place.
    NewBehaviour<LanguageManager>("More Languages");
    EXPECT_EQ(manager, LanguageManager::Instance);
}
