// ZorvaEngine.WWW over a scripted platform download: the request the engine is asked for (headers, body,
// the version header), the response read as bytes, text and headers, the text encoding named by the
// response, cached downloads, every call after Dispose, form posts and the URL and Q codecs.

#include "Platform/ScriptHost/ScriptHostHeap.h"
#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Runtime/ScriptInterface/WWWAPI.h"
#include "Runtime/ScriptInterface/WWWBindings.h"
#include "Runtime/ScriptInterface/WWWPostForm.h"
#include "Runtime/ScriptInterface/WWWUrlCodec.h"
#include "Runtime/Serialize/Bundles/WWW.h"
#include "Runtime/Serialize/Player/WWWCachedBindings.h"
#include "Tests/ScriptInterface/API/ScriptAPITestSupport.h"
#include "Tests/Support/ScriptedDownload.h"
#include "Tests/Support/WWWPostFormBuilder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using namespace apitest;

using downloadtest::g_Last;
using downloadtest::MakeScriptedDownload;
using downloadtest::ScriptedDownload;

// Copies by the array's length, so zero bytes inside it survive. Null becomes "(null)", which
// keeps "no array" apart from "an array with no bytes" in a comparison.
std::string Bytes(scripthost::ManagedArray* array)
{
    if (array == nullptr)
        return "(null)";
    return std::string(static_cast<const char*>(array->GetData()), static_cast<size_t>(array->GetLength()));
}

// The inverse of Bytes. A string without bytes gives an array of length 0, never null, so only the
// caller decides whether InitWWW sees a body at all.
scripthost::ManagedArray* ByteArray(const std::string& bytes)
{
    scripthost::ManagedArray* array =
        scripthost::NewArray(&scripthost::ClassOf<uint8_t>(), static_cast<int32_t>(bytes.size()));
    for (size_t i = 0; i < bytes.size(); ++i)
        array->At<uint8_t>(static_cast<int32_t>(i)) = static_cast<uint8_t>(bytes[i]);
    return array;
}

// Swaps the platform's download factory for MakeScriptedDownload during each test. A WWW from Open
// is then backed by a ScriptedDownload, which the test reaches through g_Last and completes with
// Finish, so the test picks the moment at which the download is done.
class WWWAPITest : public ScriptAPITest
{
  protected:
    void SetUp() override
    {
        ScriptAPITest::SetUp();
        m_PreviousFactory = GetPlatformDownloadFactory();
        SetPlatformDownloadFactory(&MakeScriptedDownload);
        // g_Last outlives a test; clearing it keeps an earlier pointer from passing as this test's
        // download.
        g_Last = nullptr;
    }
    void TearDown() override
    {
        // The factory is global, so left in place it would also serve whatever runs after this
        // fixture.
        SetPlatformDownloadFactory(m_PreviousFactory);
        ScriptAPITest::TearDown();
    }

    // A download of the URL whose last reference the script object holds.
    ZorvaEngine::WWW* Open(const char* url) { return ZorvaEngine::WWW::Create(S(url)); }

    // An enumerator that yields the object on each of its steps.
    StepEnumerator* Yielding(const char* name, int steps, scripthost::ManagedObject* yielded)
    {
        auto* enumerator =
            static_cast<StepEnumerator*>(scripthost::Heap::NewObject(&scripthost::ClassOf<StepEnumerator>()));
        enumerator->name = name;
        enumerator->steps = steps;
        // Each step yields this same object. With two steps the first yield can meet a running
        // download and the second a finished one, which is how the first test covers both.
        enumerator->current = yielded;
        return enumerator;
    }

    PlatformDownloadFactory m_PreviousFactory = nullptr;
};

// Two frames add no second entry while the download is unfinished. After Finish one frame logs
// "Wait:2"; that step yields the same download, by then done, so the enumerator reaches its end
// only a frame later.
TEST_F(WWWAPITest, AYieldingCoroutineResumesOnceTheDownloadIsDone)
{
    Probe* probe = AddBehaviour<Probe>(MakeObject("Owner"));
    ZorvaEngine::WWW* www = Open("http://localhost/wait");
    ScriptedDownload* download = g_Last;
    Log().clear();
    probe->StartCoroutine(Yielding("Wait", 2, www));
    Frame();
    Frame();
    EXPECT_EQ(Log(), std::vector<std::string>{"Wait:1"});
    // The script object's reference and the wait's.
    EXPECT_EQ(download->GetReferenceCount(), 2);

    download->Finish("x");
    Frame();
    EXPECT_EQ(Log(), (std::vector<std::string>{"Wait:1", "Wait:2"}));
    // Yielding a finished download resumes in the next frame, not within this one.
    Frame();
    EXPECT_EQ(Log(), (std::vector<std::string>{"Wait:1", "Wait:2", "Wait:end"}));
    // The wait has given its reference back, 2 to 1. Dispose below drops the last one.
    EXPECT_EQ(download->GetReferenceCount(), 1);
    EXPECT_TRUE(ReportsOfType(kLogTypeError).empty());
    www->Dispose();
}

// Two waits that end without a result. Yielding a WWW already disposed never resumes the
// coroutine, so its three steps stop at "Gone:1" without an error report. Stopping a coroutine
// returns the wait's reference at once, not when the download finishes.
TEST_F(WWWAPITest, ADisposedDownloadStopsTheCoroutineAndAStoppedWaitLetsGo)
{
    Probe* probe = AddBehaviour<Probe>(MakeObject("Owner"));
    ZorvaEngine::WWW* disposed = Open("http://localhost/gone");
    disposed->Dispose();
    Log().clear();
    probe->StartCoroutine(Yielding("Gone", 3, disposed));
    Frame();
    Frame();
    EXPECT_EQ(Log(), std::vector<std::string>{"Gone:1"});

    ZorvaEngine::WWW* www = Open("http://localhost/wait");
    ScriptedDownload* download = g_Last;
    Log().clear();
    probe->StartCoroutine(Yielding("Stopped", 3, www));
    Frame();
    EXPECT_EQ(download->GetReferenceCount(), 2);
    probe->StopAllCoroutines();
    EXPECT_EQ(download->GetReferenceCount(), 1);
    // The script object still keeps the download alive here, and the next two frames show that its
    // completion finds no coroutine to resume.
    download->Finish("x");
    Frame();
    Frame();
    EXPECT_EQ(Log(), std::vector<std::string>{"Stopped:1"});
    EXPECT_TRUE(ReportsOfType(kLogTypeError).empty());
    www->Dispose();
}

// Calls InitWWW directly and compares the whole header map the download received, so an extra
// header fails a case as surely as a missing one.
TEST_F(WWWAPITest, RequestCarriesTheHeadersAndBodyTheScriptGave)
{
    struct Case
    {
        const char* url;
        const char* body; // nullptr: no body
        // Names sit at even indexes, values at odd ones. The seven strings of the fourth case make
        // three pairs and leave "B" at index 6 without a value.
        std::vector<std::string> flat;
        // -1 means a request without a body; otherwise this is the body's length, such as 2 for
        // "xy".
        int expectedPostLength;
        WWWHeaderMap expectedHeaders;
    };
    // Only the lower-case http and https URLs get the version header; the file URL is sent with no
    // headers.
    const Case cases[] = {
        {"file:///tmp/a.txt", nullptr, {}, -1, {}},
        {"http://localhost/a", nullptr, {}, -1, {{"X-Zorva-Version", "4.5.5v1"}}},
        {"https://localhost/a", "", {"A", "1"}, 0, {{"A", "1"}, {"X-Zorva-Version", "4.5.5v1"}}},
        // A trailing unpaired name is dropped; a later duplicate replaces; the version header is the engine's.
        {"http://h/",
         "xy",
         {"A", "1", "A", "2", "X-Zorva-Version", "9", "B"},
         2,
         {{"A", "2"}, {"X-Zorva-Version", "4.5.5v1"}}},
        // Letter case as written: "HTTP" is not "http".
        {"HTTP://h/", nullptr, {}, -1, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.url);
        auto* www =
            static_cast<ZorvaEngine::WWW*>(scripthost::Heap::NewObject(&scripthost::ClassOf<ZorvaEngine::WWW>()));
        scripthost::ManagedArray* flat = scripthost::NewArray(&scripthost::ClassOf<scripthost::ManagedString>(),
                                                              static_cast<int32_t>(c.flat.size()));
        for (size_t i = 0; i < c.flat.size(); ++i)
            flat->At<scripthost::ManagedString*>(static_cast<int32_t>(i)) = S(c.flat[i]);
        ZorvaEngine::WWW_CUSTOM_InitWWW(www, S(c.url), c.body != nullptr ? ByteArray(c.body) : nullptr, flat);
        ASSERT_NE(g_Last, nullptr);
        EXPECT_EQ(www->m_Ptr, g_Last);
        EXPECT_EQ(g_Last->postLength, c.expectedPostLength);
        EXPECT_EQ(g_Last->headers, c.expectedHeaders);
        // The one reference belongs to the script object. Dispose below gives it up, so g_Last may
        // not be read again until the next case has set it.
        EXPECT_EQ(g_Last->GetReferenceCount(), 1);
        www->Dispose();
    }
}

// The getters differ on a running download: bytes gives an empty array and error gives null, but
// text and responseHeaders raise. A script has to see isDone before it asks for those two.
TEST_F(WWWAPITest, BytesAreEmptyAndTextRaisesUntilTheDownloadIsDone)
{
    ZorvaEngine::WWW* www = Open("http://localhost/text");
    EXPECT_FALSE(www->get_isDone());
    EXPECT_FLOAT_EQ(www->get_progress(), 0.25f);
    EXPECT_EQ(Bytes(www->get_bytes()), "");
    std::string exceptionClass;
    EXPECT_NE(RaisedMessage([&] { www->get_text(); }, &exceptionClass), "(nothing raised)");
    EXPECT_EQ(exceptionClass, "ZorvaEngine.ZorvaException");
    EXPECT_NE(RaisedMessage([&] { www->get_responseHeaders(); }), "(nothing raised)");
    EXPECT_EQ(www->get_error(), nullptr);

    g_Last->Finish("caf\xC3\xA9", "Content-Type: text/plain\n");
    EXPECT_TRUE(www->get_isDone());
    EXPECT_FLOAT_EQ(www->get_progress(), 1.0f);
    EXPECT_EQ(Bytes(www->get_bytes()), "caf\xC3\xA9");
    EXPECT_EQ(Text(www->get_text()), "caf\xC3\xA9");
    EXPECT_EQ(www->get_responseHeaders(), (ZorvaEngine::WWWHeaderTable{{"CONTENT-TYPE", "text/plain"}}));
    www->Dispose();
}

TEST_F(WWWAPITest, TextDecodesWithTheCharsetTheResponseNames)
{
    struct Case
    {
        const char* contentType;
        const char* bytes;
        const char* expectedText;
        const char* expectedEncoding;
        size_t expectedLogLines;
    };
    // Byte E9 is "é" in ISO-8859-1, C3 A9 in UTF-8; byte 80 is the euro sign in windows-1252, E2
    // 82 AC in UTF-8. Quotes and blanks around the charset are stripped, later parameters ignored,
    // and the word "charset" matches in any letter case. A charset that can't be used falls back
    // to utf-8 with one log line; a response naming none does so silently.
    const Case cases[] = {
        {"text/plain; charset=\"ISO-8859-1\"; format=flowed", "caf\xE9", "caf\xC3\xA9", "ISO-8859-1", 0},
        {"text/plain; CharSet = ' windows-1252 '", "\x80", "\xE2\x82\xAC", "windows-1252", 0},
        {"text/plain; charset=no-such-charset", "caf\xC3\xA9", "caf\xC3\xA9", "utf-8", 1},
        {"text/plain; charset=\"\"", "caf\xC3\xA9", "caf\xC3\xA9", "utf-8", 1},
        {"text/plain", "ok", "ok", "utf-8", 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.contentType);
        s_Reports.clear();
        ZorvaEngine::WWW* www = Open("http://localhost/text");
        g_Last->Finish(c.bytes, std::string("Content-Type: ") + c.contentType + "\n");
        EXPECT_EQ(www->GetResponseTextEncoding(), c.expectedEncoding);
        // Drops whatever the encoding query above logged, so the count below is that of get_text
        // alone.
        s_Reports.clear();
        EXPECT_EQ(Text(www->get_text()), c.expectedText);
        EXPECT_EQ(ReportsOfType(kLogTypeLog).size(), c.expectedLogLines);
        www->Dispose();
    }
}

// "\r\n", "\n" and a lone "\r" each end a line. "x-a: 1" and "X-A: 2" fold into one key, and the
// later value 2 stays. The line without a separator is skipped, while "Empty: " keeps its name
// with an empty value.
TEST_F(WWWAPITest, ParseResponseHeadersUpperCasesNamesAndKeepsTheLastValue)
{
    const ZorvaEngine::WWWHeaderTable table = ZorvaEngine::WWW::ParseResponseHeaders(
        S("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nx-a: 1\nX-A: 2\rno separator here\nEmpty: \n"));
    EXPECT_EQ(table, (ZorvaEngine::WWWHeaderTable{{ZorvaEngine::kWWWStatusKey, "HTTP/1.1 200 OK"},
                                                  {"CONTENT-TYPE", "text/html"},
                                                  {"X-A", "2"},
                                                  {"EMPTY", ""}}));
    // The status line is recognised on the first line only.
    EXPECT_EQ(ZorvaEngine::WWW::ParseResponseHeaders(S("A: 1\nHTTP/1.1 200 OK\n")),
              (ZorvaEngine::WWWHeaderTable{{"A", "1"}}));
    std::string exceptionClass;
    RaisedMessage([] { ZorvaEngine::WWW::ParseResponseHeaders(nullptr); }, &exceptionClass);
    EXPECT_EQ(exceptionClass, "System.ArgumentNullException");
}

// On a cached download the content getters return null and report an error; they don't raise, as
// they do after Dispose. Two calls therefore leave two equal messages.
TEST_F(WWWAPITest, CachedDownloadGivesNoBytes)
{
    // The player registers the cached-download calls (they reach the bundle loader).
    ZorvaEngine::RegisterWWWCachedInternalCalls();
    ZorvaEngine::WWW* www = ZorvaEngine::WWW::OpenCached(S("http://localhost/bundle"), 3);
    ASSERT_NE(www->m_Ptr, nullptr);
    EXPECT_EQ(www->m_Ptr->GetType(), kWWWTypeCached);
    EXPECT_EQ(www->m_Ptr->GetCacheVersion(), 3);
    EXPECT_EQ(www->m_Ptr->GetExpectedCrc(), 0u);
    s_Reports.clear();
    EXPECT_EQ(www->get_bytes(), nullptr);
    EXPECT_EQ(www->get_texture(), nullptr);
    EXPECT_EQ(ReportsOfType(kLogTypeError),
              (std::vector<std::string>{ZorvaEngine::kWWWCachedDataMessage, ZorvaEngine::kWWWCachedDataMessage}));
    www->Dispose();
}

// One Dispose cancels the download, drops the script object's reference and clears m_Ptr. The
// count falls from 2 to 1, and the one left is the test's own.
TEST_F(WWWAPITest, DisposeCancelsReleasesAndLaterCallsRaise)
{
    ZorvaEngine::WWW* www = Open("http://localhost/slow");
    ScriptedDownload* download = g_Last;
    download->Retain(); // keep it alive to observe the cancel
    www->Dispose();
    EXPECT_EQ(download->cancels, 1);
    EXPECT_EQ(download->GetReferenceCount(), 1);
    EXPECT_EQ(www->m_Ptr, nullptr);
    www->Dispose(); // nothing left: no second cancel
    www->Finalize();
    EXPECT_EQ(download->cancels, 1);
    download->Release();

    // None of these getters may answer with a default after Dispose: a script that polls isDone
    // then gets an exception, not false.
    const std::vector<std::function<void()>> calls = {
        [&] { www->get_isDone(); },  [&] { www->get_progress(); }, [&] { www->get_error(); },
        [&] { www->get_bytes(); },   [&] { www->get_text(); },     [&] { www->get_responseHeadersString(); },
        [&] { www->get_texture(); },
    };
    for (const auto& call : calls)
    {
        std::string exceptionClass;
        EXPECT_EQ(RaisedMessage(call, &exceptionClass), ZorvaEngine::kWWWDisposedMessage);
        EXPECT_EQ(exceptionClass, "System.NullReferenceException");
    }
}

// Finalize drops the reference as Dispose does, 2 to 1, but cancels stays 0: collecting the script
// object doesn't cut off another holder of the download.
TEST_F(WWWAPITest, FinalizerReleasesWithoutCancelling)
{
    ZorvaEngine::WWW* www = Open("http://localhost/slow");
    ScriptedDownload* download = g_Last;
    download->Retain();
    www->Finalize();
    EXPECT_EQ(download->cancels, 0);
    EXPECT_EQ(download->GetReferenceCount(), 1);
    download->Release();
}

TEST_F(WWWAPITest, FlattenHeadersAlternatesNamesAndValues)
{
    using Pairs = std::vector<std::pair<std::string, std::string>>;
    // The casts choose which kind of header list is meant. A null list gives a null array, not one
    // of length 0.
    EXPECT_EQ(ZorvaEngine::WWW::FlattenHeaders(static_cast<const Pairs*>(nullptr)), nullptr);
    EXPECT_EQ(ZorvaEngine::WWW::FlattenHeaders(static_cast<const ZorvaEngine::WWWHeaderTable*>(nullptr)), nullptr);
    const std::vector<std::pair<std::string, std::string>> headers = {{"B", "2"}, {"A", "1"}};
    scripthost::ManagedArray* flat = ZorvaEngine::WWW::FlattenHeaders(&headers);
    // Two pairs make four strings. "B" stays ahead of "A", so the list's own order is kept and not
    // sorted.
    ASSERT_EQ(flat->GetLength(), 4);
    EXPECT_EQ(Text(flat->At<scripthost::ManagedString*>(0)), "B");
    EXPECT_EQ(Text(flat->At<scripthost::ManagedString*>(1)), "2");
    EXPECT_EQ(Text(flat->At<scripthost::ManagedString*>(2)), "A");
    EXPECT_EQ(Text(flat->At<scripthost::ManagedString*>(3)), "1");
}

TEST(WWWUrlCodecTest, URLEncodingEscapesTheReservedSetControlAndHighBytes)
{
    std::string printable;
    // 0x21 to 0x7E are the 94 visible ASCII characters, of which 25 are reserved. The space at
    // 0x20 is left out because it becomes "+" and not an escape.
    for (int c = 0x21; c < 0x7F; ++c)
        printable += static_cast<char>(c);
    size_t escaped = 0;
    for (char c : printable)
        escaped += ZorvaEngine::WWWUrlCodec::IsURLReserved(static_cast<uint8_t>(c)) ? 1 : 0;
    EXPECT_EQ(escaped, 25u);

    struct Case
    {
        std::string bytes;
        std::string encoded;
    };
    // "+" and "%" must be escaped themselves: left bare, "+" would decode to a space and "%" could
    // begin an escape. The last row passes the length 5 because its leading zero byte would
    // otherwise end the string.
    const Case cases[] = {
        {"", ""},
        {"a b", "a+b"},
        {"AZaz09-._~!*'", "AZaz09-._~!*'"},
        {"a&b=c+d%e", "a%26b%3dc%2bd%25e"},
        {"\"#$()+,/:;<>?@[\\]^`{|}", "%22%23%24%28%29%2b%2c%2f%3a%3b%3c%3e%3f%40%5b%5c%5d%5e%60%7b%7c%7d"},
        {std::string("\x00\x1f\x7f\xc3\xa9", 5), "%00%1f%7f%c3%a9"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.encoded);
        EXPECT_EQ(ZorvaEngine::WWWUrlCodec::URLEncode(c.bytes), c.encoded);
        EXPECT_EQ(ZorvaEngine::WWWUrlCodec::URLDecode(c.encoded), c.bytes);
    }
    // Either case of hexadecimal digits decodes; a "%" without two digits stays.
    EXPECT_EQ(ZorvaEngine::WWWUrlCodec::URLDecode("%C3%a9%4"), "\xc3\xa9%4");
    EXPECT_EQ(ZorvaEngine::WWWUrlCodec::URLDecode("%zz%"), "%zz%");
}

TEST(WWWUrlCodecTest, DecodingWhatEncodingMadeGivesEveryByteBack)
{
    std::string all;
    for (int c = 0; c < 256; ++c)
        all += static_cast<char>(c);
    EXPECT_EQ(ZorvaEngine::WWWUrlCodec::URLDecode(ZorvaEngine::WWWUrlCodec::URLEncode(all)), all);
    // Text that already looks encoded is escaped again, so it too comes back as it was.
    for (const std::string text : {"%41", "a+b", "%", "%%2", "%zz", "100%"})
        EXPECT_EQ(ZorvaEngine::WWWUrlCodec::URLDecode(ZorvaEngine::WWWUrlCodec::URLEncode(text)), text) << text;
}

TEST(WWWUrlCodecTest, QEncodingUsesUpperCaseDigitsAndUnderscoreForSpace)
{
    // The space becomes "_", so a real underscore has to be "=5F" to stay distinct. The digits are
    // upper case, "=C3=BC" for "ü", where URLEncode writes them in lower case.
    EXPECT_EQ(ZorvaEngine::WWWUrlCodec::QPEncode("peak \xc3\xbc=?_.png"), "peak_=C3=BC=3D=3F=5F=2Epng");
    EXPECT_EQ(ZorvaEngine::WWWUrlCodec::QPEncode("A-z!*+/9"), "A-z!*+/9");
}

// A plain name is written between quotes in a header line. A quote would close it early, CR LF
// would end the line and "=?" would look like the start of an encoded word, so these force the
// encoded form although they are seven-bit. The dot in "photo.png" does not.
TEST(WWWPostFormTest, MultipartNamesStayPlainOnlyWhenSevenBitCleanAndSafeInQuotes)
{
    EXPECT_EQ(ZorvaEngine::MultipartHeaderName("photo.png"), "photo.png");
    EXPECT_EQ(ZorvaEngine::MultipartHeaderName("gip\xc3\xa9l"), "=?utf-8?Q?gip=C3=A9l?=");
    EXPECT_EQ(ZorvaEngine::MultipartHeaderName("a=?b"), "=?utf-8?Q?a=3D=3Fb?=");
    EXPECT_EQ(ZorvaEngine::MultipartHeaderName("x\"; filename=\"y"), "=?utf-8?Q?x=22=3B_filename=3D=22y?=");
    EXPECT_EQ(ZorvaEngine::MultipartHeaderName("line\r\nbreak"), "=?utf-8?Q?line=0D=0Abreak?=");
}

TEST_F(WWWAPITest, AFormPostsItsBodyWithItsContentType)
{
    using namespace wwwformtest;
    ZorvaEngine::WWWPostForm* plain = NewPostForm("unused");
    // The "&" inside the value becomes "%26", so the only bare "&" in the body is the one that
    // separates the two fields.
    AddField(plain, "user name", "J\xc3\xb6rg & co");
    AddField(plain, "score", "42=max");
    EXPECT_EQ(plain->get_headers(),
              (ZorvaEngine::WWWHeaderTable{{"Content-Type", "application/x-www-form-urlencoded"}}));
    EXPECT_EQ(Bytes(plain->get_data()), "user+name=J%c3%b6rg+%26+co&score=42%3dmax");

    ZorvaEngine::WWWPostForm* files = NewPostForm("b0und");
    AddField(files, "title", "Peak", nullptr, "text/plain; charset=\"utf-8\"");
    // The length 7 is spelled out because the data ends in a zero byte, which a conversion from
    // the bare literal would lose. The expected body below does the same.
    AddField(files, "shot", std::string("\x89PNG\r\n\0", 7), "gipfel \xc3\xbc.png", "image/png");
    EXPECT_EQ(files->get_headers(),
              (ZorvaEngine::WWWHeaderTable{{"Content-Type", "multipart/form-data; boundary=\"b0und\""}}));
    // Each part opens with "--" and the boundary, a blank line ends its headers, and the closing
    // boundary has "--" on both sides. The title was given no file name, so its part has no
    // filename attribute.
    const std::string expected = std::string("--b0und\r\n"
                                             "Content-Type: text/plain; charset=\"utf-8\"\r\n"
                                             "Content-disposition: form-data; name=\"title\"\r\n"
                                             "\r\n"
                                             "Peak\r\n"
                                             "--b0und\r\n"
                                             "Content-Type: image/png\r\n"
                                             "Content-disposition: form-data; name=\"shot\"; "
                                             "filename=\"=?utf-8?Q?gipfel_=C3=BC=2Epng?=\"\r\n"
                                             "\r\n") +
                                 std::string("\x89PNG\r\n\0", 7) + "\r\n--b0und--\r\n";
    EXPECT_EQ(Bytes(files->get_data()), expected);

    // The download is asked for a POST of that body with the form's header table (and the version header).
    auto* www = static_cast<ZorvaEngine::WWW*>(scripthost::Heap::NewObject(&scripthost::ClassOf<ZorvaEngine::WWW>()));
    www->Construct(S("http://localhost/post"), files);
    ASSERT_NE(g_Last, nullptr);
    EXPECT_EQ(std::string(g_Last->post.begin(), g_Last->post.end()), expected);
    EXPECT_EQ(g_Last->headers, (WWWHeaderMap{{"Content-Type", "multipart/form-data; boundary=\"b0und\""},
                                             {"X-Zorva-Version", "4.5.5v1"}}));
    www->Dispose();

    // An empty form posts nothing: the download is a GET.
    www->Construct(S("http://localhost/empty"), NewPostForm("b"));
    EXPECT_EQ(g_Last->postLength, 0);
    www->Dispose();
    std::string exceptionClass;
    // The cast selects the constructor that takes a form. A null form raises; it is not taken as a
    // request without a body.
    RaisedMessage([&] { www->Construct(S("http://localhost/none"), static_cast<ZorvaEngine::WWWPostForm*>(nullptr)); },
                  &exceptionClass);
    EXPECT_EQ(exceptionClass, "System.NullReferenceException");
}
} // namespace
