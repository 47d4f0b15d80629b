#include "Game/Plugins/StandIns/BrandrelStandIn.h"

#include "Game/World/Terrain/StandIns/StandInCallLog.h"
#include "Runtime/ScriptInterface/StandInDeclaration.h"

#include <cstdio>

namespace
{
// The stand-in in the wiring report, open until its subsystem replaces it.
const ZorvaEngine::StandInDeclaration kBrandrelStandInDeclaration("BrandrelStandIn", "Game/Plugins");
} // namespace

namespace
{
void AppendJsonString(std::string& out, const std::string& text)
{
    out += '"';
    for (const char c : text)
    {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\')
        {
            out += '\\';
            out += c;
        }
        else if (byte < 0x20)
        {
            char escaped[8];
            std::snprintf(escaped, sizeof(escaped), "\\u%04x", byte);
            out += escaped;
        }
        else
            out += c;
    }
    out += '"';
}

std::string DimensionsJson(const BrandrelStandIn::Dimensions* dimensions)
{
    if (dimensions == nullptr)
        return "null";
    std::string json = "{";
    for (const auto& [key, value] : *dimensions)
    {
        if (json.size() > 1)
            json += ',';
        AppendJsonString(json, key);
        json += ':';
        AppendJsonString(json, value);
    }
    return json + "}";
}
} // namespace

void BrandrelStandIn::SendContentRequest(const std::string& placement, bool showOverlayAtOnce, bool animate,
                                         const Dimensions* extraDimensions)
{
    StandInCallLog::Record("Brandrel.SendContentRequest " + placement + (showOverlayAtOnce ? " true" : " false") +
                           (animate ? " true " : " false ") + DimensionsJson(extraDimensions));
}
