/*
 * Plays the part of a GL driver for tests: a call made through the installed table lands in a
 * fake, which writes it down as text in the active recorder and then answers. The generic fakes
 * come from one template and answer zero, while those for object names, state queries, errors,
 * program binaries and buffer mappings ask the recorder for an answer, often one the test has
 * scripted. The fakes are plain functions without an object, so they reach their recorder through
 * s_Active, which Install and Uninstall change together with the dispatch table. With no recorder
 * active, nothing is written down and the answers are fixed defaults.
 */
#include "Platform/GLES/GLRecorder.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <type_traits>
#include <unordered_map>

namespace
{
// ---- The function lists -------------------------------------------------------------------------------------

struct FakeInfo
{
    const char* name;
    const char* params; // the parameter list as written, "(GLenum target, GLuint buffer)"
};

enum CoreIndex : int
{
// This enum and kCoreInfo expand the same list, so an index here is also the row with that
// function's name and parameters. ExtensionIndex and kExtInfo are paired in the same way.
#define X(ret, name, params) kCore_##name,
#include "Platform/GLES/GLFunctionList.inc"
#undef X
    kCoreCount
};

enum ExtensionIndex : int
{
#define X(ret, name, params) kExt_##name,
#include "Platform/GLES/GLExtensionFunctionList.inc"
#undef X
    kExtCount
};

constexpr FakeInfo kCoreInfo[] = {
#define X(ret, name, params) {#name, #params},
#include "Platform/GLES/GLFunctionList.inc"
#undef X
};

constexpr FakeInfo kExtInfo[] = {
#define X(ret, name, params) {#name, #params},
#include "Platform/GLES/GLExtensionFunctionList.inc"
#undef X
};

struct EnumName
{
    GLenum value;
    const char* name;
};

// The rows must be in ascending order of value, because GLEnumToString finds them by binary
// search; a row out of order may be missed. Of several names for one value the first is used.
constexpr EnumName kEnumNames[] = {
#include "Platform/GLES/GLEnumNames.inc"
};

GLRecorder* s_Active = nullptr;

// ---- Argument text ------------------------------------------------------------------------------------------

enum ParamKind : uint8_t
{
    kParamPlain,
    kParamEnum,
    kParamBitfield,
};

// Which parameters are enums or bit fields, read once per function from its declared parameter list.
const std::vector<ParamKind>& ParamKinds(const FakeInfo& info)
{
    static std::mutex s_Mutex;
    static std::unordered_map<const FakeInfo*, std::vector<ParamKind>> s_Kinds;
    // Callers use the returned reference after this lock is released. That works because
    // unordered_map does not move its elements when it grows, and nothing here erases one.
    std::lock_guard<std::mutex> lock(s_Mutex);
    auto found = s_Kinds.find(&info);
    if (found != s_Kinds.end())
        return found->second;
    // The kinds have to come from the declared text, because GLenum, GLbitfield and GLuint are the
    // same C++ type and a template cannot tell them apart. For "(GLenum target, GLuint buffer)"
    // the result is kParamEnum, kParamPlain.
    std::vector<ParamKind> kinds;
    std::string params(info.params);
    // Drops the outer parentheses. "()" leaves an empty text and so no kinds; "(void)" would leave
    // one plain entry that no argument uses.
    params = params.substr(1, params.size() - 2);
    size_t start = 0;
    while (start < params.size())
    {
        size_t end = params.find(',', start);
        if (end == std::string::npos)
            end = params.size();
        std::string param = params.substr(start, end - start);
        param.erase(0, param.find_first_not_of(' '));
        // The blank at the end of the prefix keeps pointers out: "GLenum* format" counts as plain.
        if (param.rfind("GLenum ", 0) == 0)
            kinds.push_back(kParamEnum);
        else if (param.rfind("GLbitfield ", 0) == 0)
            kinds.push_back(kParamBitfield);
        else
            kinds.push_back(kParamPlain);
        start = end + 1;
    }
    return s_Kinds.emplace(&info, std::move(kinds)).first->second;
}

// The C++ type picks the branch at compile time, and the kind matters to integers only. Pointers
// other than strings become "ptr" or "null" and not an address, which would differ from run to run
// and spoil comparisons of recorded text.
template <class T> std::string FormatArg(T value, ParamKind kind)
{
    char buffer[64];
    // Only a const GLchar* is read as text, so it must end in a zero byte. A writable GLchar* is
    // an output buffer that may not be filled yet, and is printed as a pointer.
    if constexpr (std::is_same_v<T, const GLchar*>)
    {
        if (value == nullptr)
            return "null";
        // Appended in place: GCC 12 at -O3 misreads the insert of a literal before a temporary string as an
        // overlapping copy (-Wrestrict).
        std::string quoted = "\"";
        quoted += value;
        quoted += '"';
        return quoted;
    }
    else if constexpr (std::is_pointer_v<T>)
        return value != nullptr ? "ptr" : "null";
    else if constexpr (std::is_floating_point_v<T>)
    {
        // %g drops trailing zeros: 1.0f is recorded as 1 and 0.5f as 0.5.
        std::snprintf(buffer, sizeof(buffer), "%g", static_cast<double>(value));
        return buffer;
    }
    else if constexpr (std::is_integral_v<T>)
    {
        // The kind is tested before signedness, so a bit field of 16640 reads 0x4100, while a
        // plain GLint of -1 reads -1.
        if (kind == kParamEnum)
            return GLEnumToString(static_cast<GLenum>(value));
        if (kind == kParamBitfield)
            std::snprintf(buffer, sizeof(buffer), "0x%llX", static_cast<unsigned long long>(value));
        else if constexpr (std::is_signed_v<T>)
            std::snprintf(buffer, sizeof(buffer), "%lld", static_cast<long long>(value));
        else
            std::snprintf(buffer, sizeof(buffer), "%llu", static_cast<unsigned long long>(value));
        return buffer;
    }
    else
        return "?";
}

// Builds the text from the function's name and its arguments in call order: glBindBuffer with
// 0x8892 and 3 becomes "glBindBuffer(GL_ARRAY_BUFFER, 3)", given that the name table holds that
// value.
template <class... A> void RecordCall(const FakeInfo& info, A... args)
{
    GLRecorder* recorder = GLRecorder::GetActive();
    if (recorder == nullptr)
        return;
    const std::vector<ParamKind>& kinds = ParamKinds(info);
    std::string text = info.name;
    text += '(';
    size_t index = 0;
    // Takes one argument of whatever type; index moves in step with the declared parameters, so
    // each argument meets its own kind. The fold below runs it from left to right. For a function
    // without arguments the fold is empty, and the cast to void marks the lambda as used.
    auto append = [&](auto value)
    {
        if (index > 0)
            text += ", ";
        text += FormatArg(value, index < kinds.size() ? kinds[index] : kParamPlain);
        ++index;
    };
    (append(args), ...);
    (void)append;
    text += ')';
    recorder->Record(std::move(text));
}

// ---- Generic fakes: record, answer zero ---------------------------------------------------------------------

template <int Kind, int Index, class Sig> struct Fake;
// Splits the function pointer type into result and arguments, which gives Call exactly the
// signature of the GL function. Kind (0 for the core list, otherwise the extension list) and Index
// make a separate function per entry, and that is how a fake knows its own name.
template <int Kind, int Index, class R, class... A> struct Fake<Kind, Index, R(GL_APIENTRY*)(A...)>
{
    static R GL_APIENTRY Call(A... args)
    {
        RecordCall(Kind == 0 ? kCoreInfo[Index] : kExtInfo[Index], args...);
        if constexpr (!std::is_void_v<R>)
            return R{};
    }
};

// ---- Fakes with answers -------------------------------------------------------------------------------------

enum NameKind : int
{
    // These are the kinds handed to NextName. Programs and shaders share one because GL draws both
    // from a single name space.
    kNameBuffer,
    kNameTexture,
    kNameFramebuffer,
    kNameRenderbuffer,
    kNameQuery,
    kNameVertexArray,
    kNameProgramOrShader,
    kNameSampler,
    kNameTransformFeedback,
};

template <int Index, int Kind> void GL_APIENTRY FakeGen(GLsizei count, GLuint* names)
{
    // The text shows the count and "ptr", not the names handed out. With no recorder, a null array
    // or a count of 0 or below, nothing is written to the array.
    RecordCall(kCoreInfo[Index], count, names);
    GLRecorder* recorder = GLRecorder::GetActive();
    for (GLsizei i = 0; recorder != nullptr && names != nullptr && i < count; ++i)
        names[i] = recorder->NextName(Kind);
}

GLuint GL_APIENTRY FakeCreateProgram()
{
    RecordCall(kCoreInfo[kCore_glCreateProgram]);
    GLRecorder* recorder = GLRecorder::GetActive();
    return recorder != nullptr ? recorder->NextName(kNameProgramOrShader) : 0;
}

GLuint GL_APIENTRY FakeCreateShader(GLenum type)
{
    RecordCall(kCoreInfo[kCore_glCreateShader], type);
    GLRecorder* recorder = GLRecorder::GetActive();
    return recorder != nullptr ? recorder->NextName(kNameProgramOrShader) : 0;
}

const GLubyte* GL_APIENTRY FakeGetString(GLenum name)
{
    RecordCall(kCoreInfo[kCore_glGetString], name);
    GLRecorder* recorder = GLRecorder::GetActive();
    return recorder != nullptr ? reinterpret_cast<const GLubyte*>(recorder->GetString(name)) : nullptr;
}

template <class T> void WriteIntegers(GLenum pname, T* data)
{
    GLRecorder* recorder = GLRecorder::GetActive();
    const std::vector<GLint>* values = recorder != nullptr ? recorder->FindIntegers(pname) : nullptr;
    // A pname without a script leaves the caller's memory as it was, so a variable keeps the value
    // it had before the query.
    if (values == nullptr || data == nullptr)
        return;
    // Writes every scripted value, so the caller's array must be at least as long as the script:
    // two values for GL_MAX_VIEWPORT_DIMS fill data[0] and data[1].
    for (size_t i = 0; i < values->size(); ++i)
        data[i] = static_cast<T>((*values)[i]);
}

void GL_APIENTRY FakeGetIntegerv(GLenum pname, GLint* data)
{
    RecordCall(kCoreInfo[kCore_glGetIntegerv], pname, data);
    WriteIntegers(pname, data);
}

void GL_APIENTRY FakeGetFloatv(GLenum pname, GLfloat* data)
{
    RecordCall(kCoreInfo[kCore_glGetFloatv], pname, data);
    WriteIntegers(pname, data);
}

void GL_APIENTRY FakeGetBooleanv(GLenum pname, GLboolean* data)
{
    RecordCall(kCoreInfo[kCore_glGetBooleanv], pname, data);
    WriteIntegers(pname, data);
}

GLenum GL_APIENTRY FakeGetError()
{
    // The query itself is recorded like other calls, so error checks in the tested code show up in
    // the recorded text.
    RecordCall(kCoreInfo[kCore_glGetError]);
    GLRecorder* recorder = GLRecorder::GetActive();
    return recorder != nullptr ? recorder->PopError() : GL_NO_ERROR;
}

GLenum GL_APIENTRY FakeCheckFramebufferStatus(GLenum target)
{
    RecordCall(kCoreInfo[kCore_glCheckFramebufferStatus], target);
    GLRecorder* recorder = GLRecorder::GetActive();
    return recorder != nullptr ? recorder->PopFramebufferStatus() : GL_FRAMEBUFFER_COMPLETE;
}

void GL_APIENTRY FakeGetProgramiv(GLuint program, GLenum pname, GLint* params)
{
    RecordCall(kCoreInfo[kCore_glGetProgramiv], program, pname, params);
    GLRecorder* recorder = GLRecorder::GetActive();
    // The answer depends on pname alone; which program is asked about makes no difference.
    // FakeGetShaderiv treats shaders likewise.
    if (recorder != nullptr && params != nullptr)
        *params = recorder->GetProgramParameter(pname);
}

void GL_APIENTRY FakeGetShaderiv(GLuint shader, GLenum pname, GLint* params)
{
    RecordCall(kCoreInfo[kCore_glGetShaderiv], shader, pname, params);
    GLRecorder* recorder = GLRecorder::GetActive();
    if (recorder != nullptr && params != nullptr)
        *params = recorder->GetShaderParameter(pname);
}

void WriteBinary(GLsizei bufSize, GLsizei* length, GLenum* format, void* binary)
{
    GLRecorder* recorder = GLRecorder::GetActive();
    if (recorder == nullptr)
        return;
    const std::vector<uint8_t>& bytes = recorder->GetScriptedBinary();
    // A negative bufSize is raised to 0 before the cast, which would otherwise turn it into a huge
    // size. With 10 scripted bytes and a bufSize of 4, 4 bytes are copied and length reports 4.
    const size_t count = std::min(bytes.size(), static_cast<size_t>(std::max<GLsizei>(bufSize, 0)));
    if (binary != nullptr && count > 0)
        std::memcpy(binary, bytes.data(), count);
    if (length != nullptr)
        *length = static_cast<GLsizei>(count);
    if (format != nullptr)
        *format = recorder->GetScriptedBinaryFormat();
}

template <int Kind, int Index>
void GL_APIENTRY FakeGetProgramBinary(GLuint program, GLsizei bufSize, GLsizei* length, GLenum* format, void* binary)
{
    // Kind and Index pick the row, so the core and the OES form share this body and are still
    // recorded under their own names.
    RecordCall(Kind == 0 ? kCoreInfo[Index] : kExtInfo[Index], program, bufSize, length, format, binary);
    WriteBinary(bufSize, length, format, binary);
}

template <int Kind, int Index>
void GL_APIENTRY FakeProgramBinary(GLuint program, GLenum format, const void* binary, GLsizei length)
{
    RecordCall(Kind == 0 ? kCoreInfo[Index] : kExtInfo[Index], program, format, binary, length);
    if (GLRecorder* recorder = GLRecorder::GetActive())
        recorder->SetLoadedBinary(format, binary, static_cast<size_t>(std::max<GLsizei>(length, 0)));
}

template <int Kind, int Index>
void* GL_APIENTRY FakeMapBufferRange(GLenum target, GLintptr offset, GLsizeiptr length, GLbitfield access)
{
    RecordCall(Kind == 0 ? kCoreInfo[Index] : kExtInfo[Index], target, offset, length, access);
    GLRecorder* recorder = GLRecorder::GetActive();
    // Only the length shapes the memory handed out; target, offset and access are just recorded.
    return recorder != nullptr ? recorder->MapScratch(static_cast<size_t>(std::max<GLsizeiptr>(length, 0))) : nullptr;
}

void* GL_APIENTRY FakeMapBufferOES(GLenum target, GLenum access)
{
    RecordCall(kExtInfo[kExt_glMapBufferOES], target, access);
    GLRecorder* recorder = GLRecorder::GetActive();
    // This entry point has no length parameter, so the size comes from the recorder.
    return recorder != nullptr ? recorder->MapScratch(recorder->GetWholeMapBytes()) : nullptr;
}

void GL_APIENTRY FakeUnknownExport()
{
    RecordCall(FakeInfo{"unknown export", "()"});
}

// Extension fakes by name; the answering forms replace the plain ones.
struct NamedFake
{
    const char* name;
    void* address;
};

template <class F> void* AddressOf(F function)
{
    // As void*, functions of different signatures fit into one table; a caller has to cast back to
    // the right type before the call.
    return reinterpret_cast<void*>(function);
}

const std::vector<NamedFake>& ExtensionFakes()
{
    static const std::vector<NamedFake> s_Fakes = []
    {
        std::vector<NamedFake> fakes = {
#define X(ret, name, params) {#name, AddressOf(&Fake<1, kExt_##name, ret(GL_APIENTRY*) params>::Call)},
#include "Platform/GLES/GLExtensionFunctionList.inc"
#undef X
        };
        // A name missing from the list would be passed over silently. The kExt_ constants used for
        // the fakes below guard against that: they exist only while the list has the entry, so
        // removing one stops the build.
        auto replace = [&](const char* name, void* address)
        {
            for (NamedFake& fake : fakes)
                if (std::strcmp(fake.name, name) == 0)
                    fake.address = address;
        };
        replace("glGetProgramBinaryOES", AddressOf(&FakeGetProgramBinary<1, kExt_glGetProgramBinaryOES>));
        replace("glProgramBinaryOES", AddressOf(&FakeProgramBinary<1, kExt_glProgramBinaryOES>));
        replace("glMapBufferRangeKHR", AddressOf(&FakeMapBufferRange<1, kExt_glMapBufferRangeKHR>));
        replace("glMapBufferRangeOES", AddressOf(&FakeMapBufferRange<1, kExt_glMapBufferRangeOES>));
        replace("glMapBufferRangeEXT", AddressOf(&FakeMapBufferRange<1, kExt_glMapBufferRangeEXT>));
        replace("glMapBufferRangeNV", AddressOf(&FakeMapBufferRange<1, kExt_glMapBufferRangeNV>));
        replace("glMapBufferOES", AddressOf(&FakeMapBufferOES));
        return fakes;
    }();
    return s_Fakes;
}

void* LookupActiveRecorderExport(const char* name)
{
    GLRecorder* recorder = GLRecorder::GetActive();
    return recorder != nullptr && name != nullptr ? recorder->LookupExported(name) : nullptr;
}
} // namespace

std::string GLEnumToString(GLenum value)
{
    char buffer[32];
    // Small values have many meanings: 0 is GL_NONE, GL_ZERO, GL_POINTS and GL_FALSE alike. They
    // are printed as numbers, so GL_TRIANGLES reads 4.
    if (value < 0x100)
    {
        std::snprintf(buffer, sizeof(buffer), "%u", value);
        return buffer;
    }
    const EnumName* end = kEnumNames + sizeof(kEnumNames) / sizeof(kEnumNames[0]);
    const EnumName* found =
        std::lower_bound(kEnumNames, end, value, [](const EnumName& entry, GLenum v) { return entry.value < v; });
    // lower_bound gives the first row that is not below value, which may be a larger one or the
    // end, hence both tests.
    if (found != end && found->value == value)
        return found->name;
    // Padded to four digits: an unlisted 0x123 becomes 0x0123.
    std::snprintf(buffer, sizeof(buffer), "0x%04X", value);
    return buffer;
}

GLRecorder::GLRecorder()
{
// Every listed function first gets its generic fake, and the assignments below then replace some
// with answering ones. In the reverse order the generic fakes would overwrite those.
#define X(ret, name, params) m_Dispatch.name = &Fake<0, kCore_##name, ret(GL_APIENTRY*) params>::Call;
#include "Platform/GLES/GLFunctionList.inc"
#undef X
    m_Dispatch.glGenBuffers = &FakeGen<kCore_glGenBuffers, kNameBuffer>;
    m_Dispatch.glGenTextures = &FakeGen<kCore_glGenTextures, kNameTexture>;
    m_Dispatch.glGenFramebuffers = &FakeGen<kCore_glGenFramebuffers, kNameFramebuffer>;
    m_Dispatch.glGenRenderbuffers = &FakeGen<kCore_glGenRenderbuffers, kNameRenderbuffer>;
    m_Dispatch.glGenQueries = &FakeGen<kCore_glGenQueries, kNameQuery>;
    m_Dispatch.glGenVertexArrays = &FakeGen<kCore_glGenVertexArrays, kNameVertexArray>;
    m_Dispatch.glGenSamplers = &FakeGen<kCore_glGenSamplers, kNameSampler>;
    m_Dispatch.glGenTransformFeedbacks = &FakeGen<kCore_glGenTransformFeedbacks, kNameTransformFeedback>;
    m_Dispatch.glCreateProgram = &FakeCreateProgram;
    m_Dispatch.glCreateShader = &FakeCreateShader;
    m_Dispatch.glGetString = &FakeGetString;
    m_Dispatch.glGetIntegerv = &FakeGetIntegerv;
    m_Dispatch.glGetFloatv = &FakeGetFloatv;
    m_Dispatch.glGetBooleanv = &FakeGetBooleanv;
    m_Dispatch.glGetError = &FakeGetError;
    m_Dispatch.glCheckFramebufferStatus = &FakeCheckFramebufferStatus;
    m_Dispatch.glGetProgramiv = &FakeGetProgramiv;
    m_Dispatch.glGetShaderiv = &FakeGetShaderiv;
    m_Dispatch.glGetProgramBinary = &FakeGetProgramBinary<0, kCore_glGetProgramBinary>;
    m_Dispatch.glProgramBinary = &FakeProgramBinary<0, kCore_glProgramBinary>;
    m_Dispatch.glMapBufferRange = &FakeMapBufferRange<0, kCore_glMapBufferRange>;
    m_Dispatch.lookupExportedFunction = &LookupActiveRecorderExport;

    m_Strings[GL_VENDOR] = "Zorva";
    m_Strings[GL_RENDERER] = "GL Recorder";
    // Until SetString changes it, code that reads the version sees an ES 2.0 context.
    m_Strings[GL_VERSION] = "OpenGL ES 2.0 GL Recorder";
    m_Strings[GL_SHADING_LANGUAGE_VERSION] = "OpenGL ES GLSL ES 1.00";
    m_Strings[GL_EXTENSIONS] = "";
}

GLRecorder::~GLRecorder()
{
    // The installed table is a member of this object, so GetGL would otherwise go on pointing into
    // a destroyed recorder.
    Uninstall();
}

void GLRecorder::Install()
{
    // Takes over from a recorder installed earlier without remembering it; uninstalling this one
    // brings back the empty table, not the earlier recorder's.
    s_Active = this;
    SetGLDispatch(&m_Dispatch);
}

void GLRecorder::Uninstall()
{
    // Only the active recorder may clear the table. If A is installed, then B, and A is destroyed,
    // B stays in place.
    if (s_Active != this)
        return;
    s_Active = nullptr;
    SetGLDispatch(nullptr);
}

GLRecorder* GLRecorder::GetActive()
{
    return s_Active;
}

void GLRecorder::SetString(GLenum name, const char* value)
{
    // Null removes the entry, after which GetString answers null, as GL does for a name it does
    // not accept.
    if (value == nullptr)
        m_Strings.erase(name);
    else
        m_Strings[name] = value;
}

const char* GLRecorder::GetString(GLenum name) const
{
    auto found = m_Strings.find(name);
    // The pointer belongs to the stored string, so it must not be used after SetString has changed
    // or removed that name.
    return found != m_Strings.end() ? found->second.c_str() : nullptr;
}

void GLRecorder::ExportFunctions(std::initializer_list<const char*> names)
{
    // Adds to what earlier calls exported. A name need not be in either function list;
    // LookupExported has a fallback for the others.
    for (const char* name : names)
        m_Exported.insert(name);
}

void GLRecorder::SetProgramBinary(GLenum format, std::vector<uint8_t> bytes)
{
    m_BinaryFormat = format;
    m_Binary = std::move(bytes);
}

std::vector<std::string> GLRecorder::GetCallsStartingWith(std::initializer_list<const char*> prefixes) const
{
    std::vector<std::string> result;
    // The order of the calls is kept, and the break adds a call once even if several prefixes
    // match. "glBindBuffer" also finds glBindBufferBase calls; "glBindBuffer(" does not.
    for (const std::string& call : m_Calls)
        for (const char* prefix : prefixes)
            if (call.rfind(prefix, 0) == 0)
            {
                result.push_back(call);
                break;
            }
    return result;
}

const std::vector<GLint>* GLRecorder::FindIntegers(GLenum pname) const
{
    auto found = m_Integers.find(pname);
    // Null tells "not scripted" apart from a scripted list, even an empty one.
    return found != m_Integers.end() ? &found->second : nullptr;
}

GLenum GLRecorder::PopError()
{
    // Scripted errors come out oldest first, one per query, and then GL_NO_ERROR for good, so a
    // loop that drains glGetError comes to an end.
    if (m_Errors.empty())
        return GL_NO_ERROR;
    const GLenum error = m_Errors.front();
    m_Errors.pop_front();
    return error;
}

GLenum GLRecorder::PopFramebufferStatus()
{
    // A test scripts only the failures it wants: one queued status answers the next check, and
    // later checks find the framebuffer complete again.
    if (m_FramebufferStatuses.empty())
        return GL_FRAMEBUFFER_COMPLETE;
    const GLenum status = m_FramebufferStatuses.front();
    m_FramebufferStatuses.pop_front();
    return status;
}

GLint GLRecorder::GetProgramParameter(GLenum pname) const
{
    auto found = m_ProgramParams.find(pname);
    if (found != m_ProgramParams.end())
        return found->second;
    // Unscripted programs link and validate, and other parameters read 0. A scripted value is
    // looked up first, so a script of 0 for GL_LINK_STATUS makes linking fail.
    return pname == GL_LINK_STATUS || pname == GL_VALIDATE_STATUS ? GL_TRUE : 0;
}

GLint GLRecorder::GetShaderParameter(GLenum pname) const
{
    auto found = m_ShaderParams.find(pname);
    if (found != m_ShaderParams.end())
        return found->second;
    return pname == GL_COMPILE_STATUS ? GL_TRUE : 0;
}

void GLRecorder::SetLoadedBinary(GLenum format, const void* data, size_t size)
{
    m_LoadedBinaryFormat = format;
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    // The bytes are copied, so the caller may free its buffer after the call. Null data leaves an
    // empty binary whatever size says.
    m_LoadedBinary.assign(bytes, bytes + (bytes != nullptr ? size : 0));
}

void* GLRecorder::MapScratch(size_t size)
{
    if (m_MapsFail)
        return nullptr;
    // Each mapping starts out zeroed and reuses the same vector, so a pointer from an earlier
    // mapping is no longer valid. A size of 0 still gets one byte, because data() of an empty
    // vector may be null, and null means that mapping failed.
    m_MapScratch.assign(size > 0 ? size : 1, 0);
    return m_MapScratch.data();
}

void* GLRecorder::LookupExported(const char* name) const
{
    // The exported set decides first: a function with a fake is still absent until the test has
    // exported its name.
    if (m_Exported.count(name) == 0)
        return nullptr;
    for (const NamedFake& fake : ExtensionFakes())
        if (std::strcmp(fake.name, name) == 0)
            return fake.address;
// Core functions are taken from m_Dispatch, so a lookup by name gives the same fake as the table,
// answering ones included.
#define X(ret, fn, params)                                                                                             \
    if (std::strcmp(name, #fn) == 0)                                                                                   \
        return AddressOf(m_Dispatch.fn);
#include "Platform/GLES/GLFunctionList.inc"
#undef X
    // An exported name in neither list still needs a non-null address, because null would mean
    // that it is absent.
    return AddressOf(&FakeUnknownExport);
}
