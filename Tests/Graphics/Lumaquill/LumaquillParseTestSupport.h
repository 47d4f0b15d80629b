#pragma once
// Shared pieces of the parser and parse-entry tests: one parse with its diagnostics, and short ways to reach
// the first subshader's passes.

#include "Runtime/Graphics/Lumaquill/LumaquillParser.h"
#include "Runtime/Graphics/Lumaquill/ParseTree.h"
#include "Runtime/Graphics/Lumaquill/ShaderDiagnostics.h"
#include "Runtime/Graphics/Lumaquill/ShaderParseEntry.h"
#include "Runtime/Graphics/Shaders/FastPropertyName.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace LumaquillTests
{
using namespace Lumaquill;

struct Diagnostic
{
    std::string message;
    int32_t line;
    bool warning;
};

struct ParseResult
{
    std::unique_ptr<ParserShader> shader;
    std::vector<Diagnostic> diagnostics;

    bool HasMessage(const std::string& message) const
    {
        for (const Diagnostic& d : diagnostics)
            if (d.message == message)
                return true;
        return false;
    }
    const ParserSubShader& Sub(size_t i = 0) const { return *shader->subShaders.at(i); }
    const ParserPass& PassAt(size_t pass, size_t sub = 0) const
    {
        const ParserBasePass& p = *Sub(sub).passes.at(pass);
        EXPECT_EQ(p.kind, kParserPassNormal);
        return static_cast<const ParserPass&>(p);
    }
    const ParserState& State(size_t pass = 0, size_t sub = 0) const { return PassAt(pass, sub).state; }
};

inline ParseResult Parse(const std::string& text, int32_t platform = kShaderPlatformGLES20)
{
    ParseResult result;
    ShaderDiagnostics diagnostics;
    result.shader = ParseLumaquillText(text.data(), text.size(), platform, &diagnostics);
    for (const ShaderDiagnostic& d : diagnostics.GetAll())
        result.diagnostics.push_back({d.message.c_str(), d.line, d.warning != 0});
    // Every call leaves the state stack empty, accepted or not.
    EXPECT_EQ(LumaquillParser::StateStackDepth(), 0u);
    return result;
}

// A shader with one subshader and one pass whose body is the given text.
inline std::string PassShader(const std::string& passBody, const std::string& subShaderBody = "")
{
    return "Shader \"T\" { SubShader { " + subShaderBody + " Pass { " + passBody + " } } }";
}

inline int32_t Prop(const char* name)
{
    return FastPropertyName::Make(name).index;
}
} // namespace LumaquillTests
