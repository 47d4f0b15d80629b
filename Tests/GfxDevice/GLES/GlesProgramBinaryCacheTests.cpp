// The program-binary cache: when it is on, where its folder is, how files are named, read and written.
#include "Platform/Core/ApplicationFolders.h"
#include "Runtime/Core/Files/FileSystem.h"
#include "Runtime/Core/Utilities/ApplicationPaths.h"
#include "Runtime/GfxDevice/GLES/GlesCapabilitiesGLES20.h"
#include "Runtime/GfxDevice/GLES/GlesExtensionFunctions.h"
#include "Runtime/GfxDevice/GLES/GlesGpuDetection.h"
#include "Runtime/GfxDevice/GLES/GlesProgramBinaryCache.h"
#include "Runtime/GfxDevice/GLES/Sha256.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Tests/GfxDevice/GLES/Support/GlesTestHarness.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>

namespace
{
// Follows a program binary through its cache: the hash, the file name made from the program's
// inputs, the file with its four-byte format ahead of the binary, and the conditions that turn the
// cache on. The recorder tests script the extension, entry points and format count and load the
// function table before they initialise the cache. Storing and loading use the path from
// GetProgramBinaryPath, which is empty while there is no cache folder. The last test makes the
// round trip with a program linked by Mesa.
std::string Hex(const uint8_t* bytes, size_t size)
{
    static const char kHex[] = "0123456789abcdef";
    std::string text;
    for (size_t i = 0; i < size; ++i)
    {
        // The high half comes first and leading zeros are kept, so 0x0f gives "0f" and a 32-byte
        // digest gives 64 characters.
        text += kHex[bytes[i] >> 4];
        text += kHex[bytes[i] & 15];
    }
    return text;
}

TEST(Sha256, KnownDigests)
{
    // The third text is 56 bytes long. With the padding byte and the 8-byte length it no longer
    // fits one 64-byte block, so Final has to process a second.
    const std::pair<std::string, const char*> cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::string(1000, 'a'), "41edece42d63e8d9bf515a9ba6932e1c20cbc9f5a5d134645adb5db1b9737ea3"},
    };
    for (const auto& [text, digest] : cases)
    {
        // Fed in pieces of 7 bytes, across block boundaries.
        Sha256 hash;
        // The last piece may be shorter: 1000 bytes make 142 pieces of 7 and one of 6. For the
        // empty text the loop does not run, so Final is tested without any Update.
        for (size_t at = 0; at < text.size(); at += 7)
            hash.Update(text.data() + at, std::min<size_t>(7, text.size() - at));
        uint8_t out[Sha256::kDigestSize];
        hash.Final(out);
        EXPECT_EQ(Hex(out, sizeof(out)), digest) << text.size();
    }
}

TEST(ProgramBinaryCache, FileNamesIdentifyTextFogRendererAndVersion)
{
    // One place more than the name length, for the terminating zero that strlen needs.
    char base[kProgramBinaryFileNameLength + 1];
    MakeProgramBinaryFileName("void main(){}", 0, "PowerVR", "OpenGL ES 2.0", base);
    EXPECT_EQ(std::strlen(base), 32u);
    for (char c : std::string(base))
        EXPECT_TRUE(std::isxdigit(static_cast<unsigned char>(c)));

    // A set drops duplicates, so the base name and the five variants reach a size of 6 only if no
    // two of them are equal.
    std::set<std::string> names = {base};
    char name[kProgramBinaryFileNameLength + 1];
    MakeProgramBinaryFileName("void main(){ }", 0, "PowerVR", "OpenGL ES 2.0", name);
    names.insert(name);
    MakeProgramBinaryFileName("void main(){}", 1, "PowerVR", "OpenGL ES 2.0", name);
    names.insert(name);
    MakeProgramBinaryFileName("void main(){}", 0, "Adreno", "OpenGL ES 2.0", name);
    names.insert(name);
    MakeProgramBinaryFileName("void main(){}", 0, "PowerVR", "OpenGL ES 2.0 newer", name);
    names.insert(name);
    // Moving text between the parts changes the name as well.
    MakeProgramBinaryFileName("void main(){}P", 0, "owerVR", "OpenGL ES 2.0", name);
    names.insert(name);
    EXPECT_EQ(names.size(), 6u);
    // The same inputs must give the same name again, or a stored file would not be found later.
    MakeProgramBinaryFileName("void main(){}", 0, "PowerVR", "OpenGL ES 2.0", name);
    EXPECT_STREQ(name, base);
}

TEST(ProgramBinaryCache, FilesNotLongerThanTheHeaderAreRefused)
{
    // The first four bytes are the format as a number in memory order, 0x0201 on a little-endian
    // machine. The two after them are the binary.
    const uint8_t bytes[] = {0x01, 0x02, 0x00, 0x00, 0xAA, 0xBB};
    uint32_t format = 0;
    const uint8_t* binary = nullptr;
    size_t length = 0;
    // Four bytes are a complete header with an empty binary, and that is refused just like a
    // header cut short.
    for (size_t size : {0u, 1u, 3u, 4u})
        EXPECT_FALSE(ParseProgramBinaryFile(bytes, size, format, binary, length)) << size;
    ASSERT_TRUE(ParseProgramBinaryFile(bytes, sizeof(bytes), format, binary, length));
    EXPECT_EQ(format, 0x0201u);
    // The result points into the caller's buffer, so that buffer must stay alive while the binary
    // is in use.
    EXPECT_EQ(binary, bytes + 4);
    EXPECT_EQ(length, 2u);
}

// Supplies a caches folder of the test's choice and leaves the others empty, so an empty argument
// means there is no temporary cache path at all.
class SingleCacheProvider : public ApplicationFolderProvider
{
  public:
    explicit SingleCacheProvider(std::string caches) : m_Caches(std::move(caches)) {}
    std::string GetDocumentsFolder() const override { return ""; }
    std::string GetCachesFolder() const override { return m_Caches; }
    std::string GetLibraryFolder() const override { return ""; }
    std::string GetBundleFolder() const override { return ""; }

  private:
    std::string m_Caches;
};

// Starts each test with everything the cache needs: the extension, both OES functions, one binary
// format and an accepted renderer. The tests then take conditions away.
class ProgramBinaryCacheRecorder : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        m_GL->SetString(GL_EXTENSIONS, "GL_OES_get_program_binary");
        m_GL->ExportFunctions({"glGetProgramBinaryOES", "glProgramBinaryOES"});
        m_GL->SetInteger(GL_NUM_PROGRAM_BINARY_FORMATS, 1);
        // Must follow the exports above, since the table is filled from lookups made here.
        LoadGLES2ExtensionFunctions();
        m_Caps.rendererString = "PowerVR SGX 543";
    }
    // One test installs a provider that lives on its own stack. Going back to the test folders
    // here means the pointer to it is not kept for the next test.
    void TearDown() override { UseTestApplicationFolders(); }

    ScopedGLRecorder m_GL;
    GfxCapabilities m_Caps;
};

TEST_F(ProgramBinaryCacheRecorder, FolderLivesUnderTheTemporaryCachePath)
{
    ASSERT_TRUE(InitProgramBinaryCache(m_Caps));
    const std::string cachePath = core::ToStdString(GetTemporaryCachePath());
    ASSERT_FALSE(cachePath.empty());
    EXPECT_EQ(core::ToStdString(GetProgramBinaryCacheFolder()), cachePath + "/ZorvaShaderCache/");
    // Initialising must create the folder on disk, not just work out its name.
    EXPECT_TRUE(IsDirectoryCreated(GetProgramBinaryCacheFolder()));
}

TEST_F(ProgramBinaryCacheRecorder, OffWithoutATemporaryCachePath)
{
    const SingleCacheProvider noCaches("");
    SetApplicationFolderProvider(&noCaches);
    ASSERT_TRUE(GetTemporaryCachePath().empty());
    EXPECT_FALSE(InitProgramBinaryCache(m_Caps));
    EXPECT_TRUE(GetProgramBinaryCacheFolder().empty());

    // No path, so nothing is stored, least of all under the bare file name in the working folder.
    EXPECT_TRUE(GetProgramBinaryPath("program text", 2, m_Caps).empty());
    char name[kProgramBinaryFileNameLength + 1];
    MakeProgramBinaryFileName("program text", 2, m_Caps.rendererString.c_str(), m_Caps.versionString.c_str(), name);
    // A leftover file of this name would make the last check fail.
    std::remove(name);
    // The program has a binary to give, so the refusal below comes from the empty path and not
    // from a lack of data.
    m_GL->SetProgramParameter(GL_PROGRAM_BINARY_LENGTH, 5);
    m_GL->SetProgramBinary(0x1234, {1, 2, 3, 4, 5});
    EXPECT_FALSE(StoreProgramBinary(3, GetProgramBinaryPath("program text", 2, m_Caps)));
    EXPECT_FALSE(IsFileCreated(name));
}

TEST_F(ProgramBinaryCacheRecorder, OffForSomeRenderersMissingEntryPointsOrNoFormats)
{
    // Everything else is in order at this point, so the renderer name alone turns the cache off.
    for (const char* renderer : {"Immersion.16", "Vivante GC1000"})
    {
        m_Caps.rendererString = renderer;
        EXPECT_FALSE(InitProgramBinaryCache(m_Caps)) << renderer;
    }
    m_Caps.rendererString = "PowerVR";
    m_GL->SetInteger(GL_NUM_PROGRAM_BINARY_FORMATS, 0);
    EXPECT_FALSE(InitProgramBinaryCache(m_Caps));
    m_GL->SetInteger(GL_NUM_PROGRAM_BINARY_FORMATS, 2);
    EXPECT_TRUE(InitProgramBinaryCache(m_Caps));
    m_GL->UnexportFunction("glProgramBinaryOES");
    // The table still holds the pointer found in SetUp, so the removed export takes effect only
    // after loading again.
    LoadGLES2ExtensionFunctions();
    EXPECT_FALSE(InitProgramBinaryCache(m_Caps));
}

TEST_F(ProgramBinaryCacheRecorder, SharedSetUpAsksOnlyWithTheExtension)
{
    GfxCapabilities caps;
    ScopedConsoleCapture console;
    InitSharedGLES2Setup(caps);
    EXPECT_TRUE(caps.hasProgramBinaryCache);
    // Drops the extension string kept from the first set-up. Otherwise the empty string set next
    // would not be seen, as a kept string is not fetched again.
    ResetGlesGlobalState();
    m_GL->SetString(GL_EXTENSIONS, "");
    // Reuses the same capabilities on purpose to the check: the flag is true from the first call
    // and must be set back to false.
    InitSharedGLES2Setup(caps);
    EXPECT_FALSE(caps.hasProgramBinaryCache);
}

TEST_F(ProgramBinaryCacheRecorder, StoreThenLoad)
{
    ASSERT_TRUE(InitProgramBinaryCache(m_Caps));
    const core::string path = GetProgramBinaryPath("program text", 2, m_Caps);
    // Clears away a file from an earlier run, so that the first load finds nothing.
    std::remove(path.c_str());
    EXPECT_FALSE(LoadProgramBinary(3, path)); // absent

    m_GL->SetProgramParameter(GL_PROGRAM_BINARY_LENGTH, 5);
    m_GL->SetProgramBinary(0x1234, {1, 2, 3, 4, 5});
    ASSERT_TRUE(StoreProgramBinary(3, path));
    std::ifstream file(path.c_str(), std::ios::binary);
    const std::vector<uint8_t> stored((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // The expected header is copied from the number's own bytes, so the check holds for either
    // byte order; little-endian gives 34 12 00 00.
    const uint32_t format = 0x1234;
    std::vector<uint8_t> expected(reinterpret_cast<const uint8_t*>(&format),
                                  reinterpret_cast<const uint8_t*>(&format) + 4);
    expected.insert(expected.end(), {1, 2, 3, 4, 5});
    EXPECT_EQ(stored, expected);

    // Forgets the calls made while storing, so that the exact list below shows the load alone.
    m_GL->ClearCalls();
    EXPECT_TRUE(LoadProgramBinary(9, path));
    EXPECT_EQ(m_GL->GetLoadedBinaryFormat(), 0x1234u);
    EXPECT_EQ(m_GL->GetLoadedBinary(), (std::vector<uint8_t>{1, 2, 3, 4, 5}));
    // The link status is asked for right after the binary is handed over, because that is where
    // the GL reports whether it accepted it.
    EXPECT_EQ(m_GL->GetCalls(), (std::vector<std::string>{"glProgramBinaryOES(9, 0x1234, ptr, 5)",
                                                          "glGetProgramiv(9, GL_LINK_STATUS, ptr)"}));

    // A rejected binary: false, and the file stays.
    m_GL->SetProgramParameter(GL_LINK_STATUS, GL_FALSE);
    EXPECT_FALSE(LoadProgramBinary(9, path));
    EXPECT_TRUE(IsFileCreated(path));

    // A file cut inside its header never reaches the GL.
    {
        // The inner scope closes the stream, so both bytes are in the file before it is loaded.
        std::ofstream cut(path.c_str(), std::ios::binary | std::ios::trunc);
        cut.write("\x34\x12", 2);
    }
    m_GL->ClearCalls();
    EXPECT_FALSE(LoadProgramBinary(9, path));
    EXPECT_TRUE(m_GL->GetCalls().empty());
    std::remove(path.c_str());
}

TEST(ProgramBinaryCacheMesa, RoundTripOfARealProgram)
{
    std::string reason;
    if (UseMesaGL(3, &reason) == nullptr)
        GTEST_SKIP() << reason;
    GfxCapabilities caps;
    {
        ScopedConsoleCapture console;
        // Also sets up the cache and its folder, without which the path used below would be empty.
        InitGLES30SharedCapabilities(caps);
    }
    GLint formats = 0;
    GetGL().glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
    // Checked before the skip, so a driver without formats still proves that the cache stays off.
    EXPECT_EQ(caps.hasProgramBinaryCache, formats > 0);
    if (!caps.hasProgramBinaryCache)
        GTEST_SKIP() << "this Mesa offers no program binary formats";
    EXPECT_EQ(core::ToStdString(GetProgramBinaryCacheFolder()),
              core::ToStdString(GetTemporaryCachePath()) + "/ZorvaShaderCache/");

    const GLDispatchTable& gl = GetGL();
    const char* vertex = "#version 300 es\nin vec4 p; void main(){ gl_Position = p; }\n";
    const char* fragment = "#version 300 es\nprecision mediump float; out vec4 c; void main(){ c = vec4(1.0); }\n";
    // Returns a program with both shaders attached but not yet linked; linking is left to the
    // caller.
    auto makeProgram = [&]()
    {
        const GLuint program = gl.glCreateProgram();
        for (auto [type, text] : {std::pair{GL_VERTEX_SHADER, vertex}, std::pair{GL_FRAGMENT_SHADER, fragment}})
        {
            const GLuint shader = gl.glCreateShader(type);
            gl.glShaderSource(shader, 1, &text, nullptr);
            gl.glCompileShader(shader);
            gl.glAttachShader(program, shader);
            // Only marks the shader for deletion. It lives on while attached and goes when the
            // program is deleted.
            gl.glDeleteShader(shader);
        }
        return program;
    };
    const GLuint linked = makeProgram();
    gl.glLinkProgram(linked);
    GLint status = 0;
    gl.glGetProgramiv(linked, GL_LINK_STATUS, &status);
    ASSERT_EQ(status, GL_TRUE);
    const core::string path = GetProgramBinaryPath(vertex, 0, caps);
    ASSERT_TRUE(StoreProgramBinary(linked, path));
    // This program has no shaders attached, so a successful link status can come only from the
    // stored binary.
    const GLuint loaded = gl.glCreateProgram();
    EXPECT_TRUE(LoadProgramBinary(loaded, path));
    gl.glDeleteProgram(linked);
    gl.glDeleteProgram(loaded);
    std::remove(path.c_str());
}
} // namespace
