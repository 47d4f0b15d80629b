/*
 * Keeps the working data of a parse in one process-wide object that the static functions below
 * read and change. Settings live on a stack: PushState copies the top, so an inner block inherits
 * from the one around it, and PopState throws the copy away. PushBaseState supplies a bottom state
 * that the caller owns, and ReleaseStateStack empties the stack without deleting it. Nothing here
 * locks, so two parses must not overlap.
 */
#include "Runtime/Graphics/Lumaquill/LumaquillParser.h"

#include "Runtime/Core/Utilities/Word.h"
#include "Runtime/Graphics/Lumaquill/LumaquillScanner.h"
#include "Runtime/Graphics/Lumaquill/ShaderDiagnostics.h"

#include <utility>

namespace Lumaquill
{
namespace
{
struct ParserGlobals
{
    ParserShader* shader = nullptr;
    ShaderDiagnostics* diagnostics = nullptr;
    int32_t platform = 0;
    ParserStateStack stack;
    ParserState* base = nullptr; // bottom of the stack, owned by the parse entry
    std::unique_ptr<ParserProgram> programs[kParserProgramSlots];
    bool skipSubProgram = false;
    core::string lastParsedShaderName;
};

ParserGlobals& Globals()
{
    static ParserGlobals globals;
    return globals;
}
} // namespace

void LumaquillParser::PushState()
{
    ParserGlobals& g = Globals();
    // Without a base (a parse run outside the entry) blocks start from a fresh state.
    ParserState* copy = g.stack.empty() ? new ParserState() : new ParserState(*g.stack.back());
    g.stack.push_back(copy);
}

// Popping an empty stack or the base does nothing, so a surplus pop cannot delete the state that
// the caller owns.
void LumaquillParser::PopState()
{
    ParserGlobals& g = Globals();
    if (g.stack.empty() || g.stack.back() == g.base)
        return;
    delete g.stack.back();
    g.stack.pop_back();
}

// Pushes a fresh state when the stack is empty, so the result is not null.
ParserState* LumaquillParser::TopState()
{
    ParserGlobals& g = Globals();
    if (g.stack.empty())
        PushState();
    return g.stack.back();
}

ParserState* LumaquillParser::EnclosingState()
{
    ParserGlobals& g = Globals();
    return g.stack.size() >= 2 ? g.stack[g.stack.size() - 2] : nullptr;
}

void LumaquillParser::ReportError(const char* message)
{
    if (ShaderDiagnostics* d = Globals().diagnostics)
        d->AddError(FormatString("Parse error: %s", message), LumaquillScanner::GetLine(), false, false);
}

void LumaquillParser::SetCurrentShader(ParserShader* shader)
{
    Globals().shader = shader;
}

ParserShader* LumaquillParser::GetCurrentShader()
{
    return Globals().shader;
}

void LumaquillParser::SetDiagnostics(ShaderDiagnostics* diagnostics)
{
    Globals().diagnostics = diagnostics;
}

ShaderDiagnostics* LumaquillParser::GetDiagnostics()
{
    return Globals().diagnostics;
}

void LumaquillParser::SetPlatform(int32_t platform)
{
    Globals().platform = platform;
}

int32_t LumaquillParser::GetPlatform()
{
    return Globals().platform;
}

// Call this on an empty stack: only the newest base is remembered, and an earlier one would be
// deleted like an ordinary copy.
void LumaquillParser::PushBaseState(ParserState* base)
{
    ParserGlobals& g = Globals();
    g.base = base;
    g.stack.push_back(base);
}

void LumaquillParser::ReleaseStateStack()
{
    ParserGlobals& g = Globals();
    while (!g.stack.empty())
    {
        if (g.stack.back() != g.base)
            delete g.stack.back();
        g.stack.pop_back();
    }
    g.base = nullptr;
    // Swapping with an empty stack also gives up storage that popping may leave reserved.
    ParserStateStack empty;
    g.stack.swap(empty);
}

size_t LumaquillParser::StateStackDepth()
{
    return Globals().stack.size();
}

// The index is not checked; slot must lie from 0 to kParserProgramSlots - 1. The reference lets
// the caller fill the slot or move the program out.
std::unique_ptr<ParserProgram>& LumaquillParser::ProgramSlot(int slot)
{
    return Globals().programs[slot];
}

void LumaquillParser::ClearProgramSlots()
{
    for (std::unique_ptr<ParserProgram>& p : Globals().programs)
        p.reset();
}

bool& LumaquillParser::SkipSubProgram()
{
    return Globals().skipSubProgram;
}

core::string& LumaquillParser::LastParsedShaderName()
{
    return Globals().lastParsedShaderName;
}
} // namespace Lumaquill
