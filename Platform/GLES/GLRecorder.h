#pragma once
// GLRecorder: a fake OpenGL ES whose every call is written down, for tests that check exact GL call
// sequences. It fills a GLDispatchTable with recording fakes; what the fakes answer (GL strings, integer
// limits, errors, framebuffer status, program status and binaries, which entry points are exported) is
// scripted by the test. Extensions that exist only on the device (iOS, PowerVR, Qualcomm...) exist here only
// in the scripted extension string.
//
// Calls are recorded as text, "glBindBuffer(GL_UNIFORM_BUFFER, 1)": enum parameters by name (values below
// 0x100 as numbers, since those mean different things in different places), bit fields in hex, floats with
// %g, strings quoted, other pointers as "null" or "ptr". Object names from glGen*/glCreate* count up from 1
// per kind. One recorder is active at a time (Install); the fakes talk to the active one.

#include "Platform/GLES/GLDispatch.h"

#include <cstdint>
#include <deque>
#include <map>
#include <set>
#include <string>
#include <vector>

class GLRecorder
{
  public:
    GLRecorder();
    ~GLRecorder();
    GLRecorder(const GLRecorder&) = delete;
    GLRecorder& operator=(const GLRecorder&) = delete;

    // Makes this the active recorder and its table the installed dispatch table.
    void Install();
    // Puts the empty table back when this recorder is the active one.
    void Uninstall();
    const GLDispatchTable& GetDispatch() const { return m_Dispatch; }

    // ---- Scripting --------------------------------------------------------------------------------------
    // glGetString answer; null makes glGetString return null. Defaults: vendor "Zorva", renderer
    // "GL Recorder", version "OpenGL ES 2.0 GL Recorder", extensions "", shading language "OpenGL ES GLSL ES 1.00".
    void SetString(GLenum name, const char* value);
    // Values glGetIntegerv (and glGetBooleanv, glGetFloatv converted) writes for pname; unscripted names
    // write nothing.
    void SetInteger(GLenum pname, GLint value) { m_Integers[pname] = {value}; }
    void SetIntegers(GLenum pname, std::vector<GLint> values) { m_Integers[pname] = std::move(values); }
    void ClearInteger(GLenum pname) { m_Integers.erase(pname); }
    // Entry points lookupExportedFunction answers (core names give the core fake, the extension names of
    // GLExtensionFunctionList.inc their own fake, other names a fake that records "name()").
    void ExportFunction(const std::string& name) { m_Exported.insert(name); }
    void ExportFunctions(std::initializer_list<const char*> names);
    void UnexportFunction(const std::string& name) { m_Exported.erase(name); }
    // Errors glGetError returns, oldest first; GL_NO_ERROR once they are used up.
    void PushError(GLenum error) { m_Errors.push_back(error); }
    // Statuses glCheckFramebufferStatus returns in turn; GL_FRAMEBUFFER_COMPLETE once they are used up.
    void PushFramebufferStatus(GLenum status) { m_FramebufferStatuses.push_back(status); }
    // glGetProgramiv / glGetShaderiv answers for pname (any program or shader); unscripted: GL_LINK_STATUS,
    // GL_COMPILE_STATUS and GL_VALIDATE_STATUS answer GL_TRUE, everything else 0.
    void SetProgramParameter(GLenum pname, GLint value) { m_ProgramParams[pname] = value; }
    void SetShaderParameter(GLenum pname, GLint value) { m_ShaderParams[pname] = value; }
    // Buffer maps: every map entry point answers a zeroed scratch block (glMapBufferOES, which has no length,
    // one of the scripted whole-buffer size, 65,536 bytes by default), or null while maps are made to fail.
    void SetMapsFail(bool fail) { m_MapsFail = fail; }
    void SetWholeMapBytes(size_t bytes) { m_WholeMapBytes = bytes; }
    size_t GetWholeMapBytes() const { return m_WholeMapBytes; }
    // What glGetProgramBinary(OES) writes (cut to the buffer size it is given).
    void SetProgramBinary(GLenum format, std::vector<uint8_t> bytes);

    // ---- What was called ---------------------------------------------------------------------------------
    const std::vector<std::string>& GetCalls() const { return m_Calls; }
    // Calls whose text begins with one of the prefixes (a name such as "glBindBuffer(" or "glBind").
    std::vector<std::string> GetCallsStartingWith(std::initializer_list<const char*> prefixes) const;
    void ClearCalls() { m_Calls.clear(); }
    // The data of the last glProgramBinary(OES) call (format, bytes).
    GLenum GetLoadedBinaryFormat() const { return m_LoadedBinaryFormat; }
    const std::vector<uint8_t>& GetLoadedBinary() const { return m_LoadedBinary; }

    // ---- Used by the fakes --------------------------------------------------------------------------------
    static GLRecorder* GetActive();
    void Record(std::string call) { m_Calls.push_back(std::move(call)); }
    const char* GetString(GLenum name) const;
    const std::vector<GLint>* FindIntegers(GLenum pname) const;
    GLenum PopError();
    GLenum PopFramebufferStatus();
    GLuint NextName(int kind) { return ++m_NextNames[kind]; }
    GLint GetProgramParameter(GLenum pname) const;
    GLint GetShaderParameter(GLenum pname) const;
    const std::vector<uint8_t>& GetScriptedBinary() const { return m_Binary; }
    GLenum GetScriptedBinaryFormat() const { return m_BinaryFormat; }
    void SetLoadedBinary(GLenum format, const void* data, size_t size);
    void* MapScratch(size_t size);
    void* LookupExported(const char* name) const;

  private:
    GLDispatchTable m_Dispatch;
    std::vector<std::string> m_Calls;
    std::map<GLenum, std::string> m_Strings;
    std::map<GLenum, std::vector<GLint>> m_Integers;
    std::set<std::string> m_Exported;
    std::deque<GLenum> m_Errors;
    std::deque<GLenum> m_FramebufferStatuses;
    std::map<GLenum, GLint> m_ProgramParams;
    std::map<GLenum, GLint> m_ShaderParams;
    std::map<int, GLuint> m_NextNames;
    GLenum m_BinaryFormat = 0;
    std::vector<uint8_t> m_Binary;
    GLenum m_LoadedBinaryFormat = 0;
    std::vector<uint8_t> m_LoadedBinary;
    std::vector<uint8_t> m_MapScratch;
    bool m_MapsFail = false;
    size_t m_WholeMapBytes = 65536;
};

// The recorder's text for an enum value ("GL_TEXTURE_2D", or "0x1234" when unnamed, or the decimal number
// below 0x100).
std::string GLEnumToString(GLenum value);
