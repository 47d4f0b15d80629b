#pragma once
// The check the profile document's fuzz target runs on each input, also run by the tests over a few fixed
// inputs. The input is the document after its header: the expected name's header is put in front and the
// whole is scrambled with that name, so the reader gets past the header check and reaches every section
// (an input beginning with 0xFF is instead read as a whole stored document, header and scrambling included).
// The reader must never read outside the input; whatever profile it gives must write an image that reads
// back to a profile writing the very same image.

#include "Game/Progress/Profile.h"
#include "Platform/ScriptHost/ScriptHostHeap.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace progressfuzz
{
inline constexpr const char* kFuzzProfileName = "fuzz-device-0001";

inline std::vector<uint8_t> WriteImage(const Tumblecrest::Profile& profile)
{
    Tumblecrest::BinaryStreamWriter writer;
    profile.WriteTo(writer);
    return writer.GetBytes();
}

// Answers false when the written image did not read back to itself (the fuzz target aborts on that).
inline bool CheckProfileDocument(const uint8_t* data, size_t size)
{
    using Tumblecrest::Profile;
    const std::string name = kFuzzProfileName;
    std::vector<uint8_t> document;
    if (size > 0 && data[0] == 0xFF)
    {
        document.assign(data + 1, data + size);
    }
    else
    {
        document.assign(name.begin(), name.end());
        document.insert(document.end(), data, data + size);
        Profile::Scramble(name, document);
    }

    // The quiet judgement of the storage service's copies must agree with the reader: a copy it calls
    // readable gives a profile, and only such a copy does.
    const Tumblecrest::DocumentQuality quality = Profile::CheckDocument(name, document);
    bool sound = true;
    try
    {
        std::unique_ptr<Profile> read = Profile::FromBytes(name, document, Tumblecrest::DateTime(), false);
        if ((read == nullptr) != (quality == Tumblecrest::DocumentQuality::Unreadable))
            sound = false;

        if (read != nullptr)
        {
            std::vector<uint8_t> image = WriteImage(*read);
            const std::vector<uint8_t> written = image;
            Profile::Scramble(name, image);
            std::unique_ptr<Profile> again = Profile::FromBytes(name, image, Tumblecrest::DateTime(), false);
            sound = again != nullptr && WriteImage(*again) == written;
        }
    }
    catch (const Tumblecrest::StreamReadError&)
    {
        // An image shorter than its first five sections: no profile.
        sound = sound && quality == Tumblecrest::DocumentQuality::Unreadable;
    }
    // The logged errors' texts are script strings; nothing holds them after the report.
    scripthost::Heap::Collect();
    return sound;
}
} // namespace progressfuzz
