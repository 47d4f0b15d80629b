#pragma once
// Holding a screenshot against a reference image (a PNG file beside the test). A pixel differs when one of its
// colour channels is more than kReferenceChannelTolerance away, and at most kReferenceDifferingFraction of the
// pixels may differ (the software rasteriser may round a few edges otherwise). With
// ZORVA_UPDATE_REFERENCE_IMAGES=1 the screenshot is written as the new reference instead: look at it before
// committing it.

#include "Platform/Shell/PNGImage.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

constexpr int kReferenceChannelTolerance = 24;
constexpr double kReferenceDifferingFraction = 0.001;

// Whether references are being rewritten (ZORVA_UPDATE_REFERENCE_IMAGES=1).
inline bool UpdatingReferences()
{
    const char* update = std::getenv("ZORVA_UPDATE_REFERENCE_IMAGES");
    return update != nullptr && std::string(update) == "1";
}

// Empty when the screenshot matches "<referenceFolder>/<name>.png" (or the reference was rewritten); otherwise
// what differs. A differing screenshot is kept as "<name>-actual.png" in the working folder, for a look.
inline std::string CompareWithReferenceImage(const std::string& shotPath, const std::string& referenceFolder,
                                             const std::string& name)
{
    shell::RGBAImage shot;
    if (!shell::LoadPNGFile(shotPath, shot))
        return "no screenshot at " + shotPath;
    const std::string referencePath = referenceFolder + "/" + name + ".png";
    if (UpdatingReferences())
    {
        const std::vector<uint8_t> bytes = shell::EncodePNG(shot);
        std::ofstream file(referencePath, std::ios::binary);
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return file ? std::string() : "cannot write " + referencePath;
    }
    shell::RGBAImage reference;
    if (!shell::LoadPNGFile(referencePath, reference))
        return "no reference image " + referencePath + " (ZORVA_UPDATE_REFERENCE_IMAGES=1 writes it)";
    if (reference.width != shot.width || reference.height != shot.height)
        return "the reference is " + std::to_string(reference.width) + "x" + std::to_string(reference.height) +
               ", the screenshot " + std::to_string(shot.width) + "x" + std::to_string(shot.height);
    size_t differing = 0;
    int worst = 0;
    for (size_t p = 0; p < shot.pixels.size(); p += 4)
    {
        int most = 0;
        for (int c = 0; c < 3; ++c)
            most = std::max(most, std::abs(int(shot.pixels[p + c]) - int(reference.pixels[p + c])));
        worst = std::max(worst, most);
        if (most > kReferenceChannelTolerance)
            ++differing;
    }
    const size_t pixels = shot.pixels.size() / 4;
    if (static_cast<double>(differing) <= kReferenceDifferingFraction * static_cast<double>(pixels))
        return std::string();
    const std::string kept = std::filesystem::absolute(name + "-actual.png").string();
    std::error_code ignored;
    std::filesystem::copy_file(shotPath, kept, std::filesystem::copy_options::overwrite_existing, ignored);
    return std::to_string(differing) + " of " + std::to_string(pixels) + " pixels differ (largest channel step " +
           std::to_string(worst) + "); the screenshot is kept as " + kept;
}
