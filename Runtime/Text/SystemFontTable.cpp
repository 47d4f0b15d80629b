#include "Runtime/Text/SystemFontTable.h"

#include "Runtime/Input/OSVersionFlags.h"
#include "Runtime/Text/SystemFontTableRows.h"

const SystemFontBandRows* SelectSystemFontBand()
{
    // Highest first; the flags are monotonic, so this is the band whose own flag is set and whose next one is
    // clear. The 4.3 flag is not consulted: 4.3 falls in band 4.2.
    if (GetOSVersionFlag(kOSVersion80))
        return &kSystemFontBandRows[kSystemFontBand8];
    if (GetOSVersionFlag(kOSVersion70))
        return &kSystemFontBandRows[kSystemFontBand7];
    if (GetOSVersionFlag(kOSVersion60))
        return &kSystemFontBandRows[kSystemFontBand6];
    if (GetOSVersionFlag(kOSVersion50))
        return &kSystemFontBandRows[kSystemFontBand5];
    if (GetOSVersionFlag(kOSVersion42))
        return &kSystemFontBandRows[kSystemFontBand42];
    return nullptr;
}

void FillSystemFontTable(SystemFontTable& table)
{
    if (!table.empty())
        return;
    const SystemFontBandRows* band = SelectSystemFontBand();
    if (band == nullptr)
        return;
    // The rows come sorted, so every insertion lands at the end; the only allocations are the nodes and one
    // key string per file.
    for (int file = 0; file < band->fileCount; ++file)
    {
        const SystemFontFileRows& rows = band->files[file];
        auto& faces = table.try_emplace(table.end(), core::string(rows.fileKey))->second;
        for (int face = 0; face < rows.faceCount; ++face)
            faces.insert_or_assign(faces.end(), face, rows.faces[face]);
    }
}
