/*
 * Packs assets into a bundle file that the engine can open, building the whole image in memory
 * before any disk write. WriteBundleArchive serialises a temporary AssetBundle and the assets
 * through a ContentCatalog, and RawArchiveOf puts a header and a one-entry directory in front of
 * the result. WriteBundleArchiveFile stores those bytes on disk. MakeInlineSynthesisedClip
 * supplies clips that carry their own sound data and so can go into such a file.
 */
#include "Tools/ContentBuilder/BundleArchiveContent.h"

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Core/Objects/Object.h"
#include "Runtime/Serialize/Bundles/Loading/AssetBundle.h"
#include "Runtime/Serialize/Player/EngineInitialization.h"
#include "Tools/ContentBuilder/AudioContent.h"
#include "Tools/ContentBuilder/ContentFile.h"
#include "Tools/ContentBuilder/ContentSession.h"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace
{
constexpr uint32_t kArchiveVersion = 3;
constexpr const char* kArchiveFormatText = "2.x";

// Most significant byte first, whatever the host's byte order: 300 goes out as 0, 0, 1, 44.
void ArchivePutWord(core::vector<uint8_t>& out, uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<uint8_t>(value >> shift));
}

// The closing zero is part of the format, so a text takes its length plus one byte; directorySize
// in RawArchiveOf counts on that.
void ArchivePutText(core::vector<uint8_t>& out, const char* text)
{
    for (; *text != '\0'; ++text)
        out.push_back(static_cast<uint8_t>(*text));
    out.push_back(0);
}

// Overwrites four bytes that are already there, in ArchivePutWord's order. There is no range
// check: at + 3 must lie inside the vector.
void ArchiveSetWordAt(core::vector<uint8_t>& out, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out[at + i] = static_cast<uint8_t>(value >> (24 - 8 * i));
}

core::string LoweredAssetPath(const char* text)
{
    core::string lowered = text;
    // The cast to unsigned char is needed because std::tolower is undefined for negative values,
    // which a plain char can hold for non-ASCII bytes.
    for (char& c : lowered)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lowered;
}

// The archive of one file: header (one level ending with the body), then the directory and the file.
core::vector<uint8_t> RawArchiveOf(const core::string& fileName, const SerializationBuffer& file)
{
    core::vector<uint8_t> body;
    ArchivePutWord(body, 1);
    ArchivePutText(body, fileName.c_str());
    // Entry count (4), name with its zero, then two words (8). For "CAB-aurora" that is 4 + 10 + 1
    // + 8 = 23, which is also the offset in the body where the file's bytes start.
    const uint32_t directorySize = 4 + static_cast<uint32_t>(fileName.size()) + 1 + 8;
    ArchivePutWord(body, directorySize);
    ArchivePutWord(body, static_cast<uint32_t>(file.size()));
    body.insert(body.end(), file.begin(), file.end());
    const auto bodySize = static_cast<uint32_t>(body.size());

    core::vector<uint8_t> archive;
    ArchivePutText(archive, "ZorvaRaw");
    ArchivePutWord(archive, kArchiveVersion);
    ArchivePutText(archive, kArchiveFormatText);
    ArchivePutText(archive, GetEngineReleaseNumber());
    ArchivePutWord(archive, 0);
    // The header's length depends on the release text, so its place is remembered and filled in
    // once the header is complete. With a release text of n characters this word sits at 22 + n
    // and the header ends at 50 + n.
    const size_t headerSizeAt = archive.size();
    ArchivePutWord(archive, 0);
    ArchivePutWord(archive, 1); // levels before the archive is ready
    ArchivePutWord(archive, 1); // levels
    // The same size twice, since the body is stored as it is.
    ArchivePutWord(archive, bodySize);
    ArchivePutWord(archive, bodySize);
    const size_t fileSizeAt = archive.size();
    ArchivePutWord(archive, 0);
    ArchivePutWord(archive, 0);
    const auto headerSize = static_cast<uint32_t>(archive.size());
    ArchiveSetWordAt(archive, headerSizeAt, headerSize);
    // The size of the whole archive: the body is appended directly behind the header.
    ArchiveSetWordAt(archive, fileSizeAt, headerSize + bodySize);
    archive.insert(archive.end(), body.begin(), body.end());
    return archive;
}
} // namespace

bool WriteBundleArchive(const core::string& name, const core::vector<Object*>& assets, core::vector<uint8_t>& bytes,
                        core::string* error)
{
    auto* bundle = new (kMemBaseObject) AssetBundle(kMemBaseObject, kCreateObjectDefault);
    Object::AssignNewInstanceID(bundle);
    bundle->Reset();
    bundle->SetName(name.c_str());
    bundle->m_RuntimeCompatibility = 1;
    const core::string fileName = "CAB-" + name;
    SerializationBuffer file;
    bool written = false;
    {
        // The catalog lives in its own scope so that it is gone before the bundle object it refers
        // to is destroyed below.
        ContentCatalog catalog;
        ContentFile& content = catalog.AddFile(fileName.c_str(), fileName.c_str());
        content.AddWithPathID(1, *bundle);
        for (Object* asset : assets)
        {
            if (asset == nullptr)
                continue;
            AssetInfo info;
            // Taken before the push, so it is the index of this asset's own entry: the first asset
            // gets 0, the second 1, each with a range of one. Null assets are skipped above and
            // leave no gap.
            info.preloadIndex = static_cast<int32_t>(bundle->m_PreloadTable.size());
            info.preloadSize = 1;
            info.asset = PPtr<Object>(asset);
            bundle->m_PreloadTable.push_back(PPtr<Object>(asset));
            bundle->m_Container.Insert(LoweredAssetPath(asset->GetName()), info);
            content.Add(*asset);
        }
        written = catalog.WriteFileToBuffer(content, file, error);
    }
    // The bundle object is needed only while writing and is destroyed on success and failure
    // alike. The caller's assets are left alone.
    DestroySingleObject(bundle);
    if (!written)
        return false;
    bytes = RawArchiveOf(fileName, file);
    return true;
}

bool WriteBundleArchiveFile(const core::string& path, const core::string& name, const core::vector<Object*>& assets,
                            core::string* error)
{
    // The archive is complete before the target is opened, so a failed serialisation does not
    // truncate an existing file.
    core::vector<uint8_t> bytes;
    if (!WriteBundleArchive(name, assets, bytes, error))
        return false;
    std::error_code code;
    const std::filesystem::path target(path.c_str());
    // A bare file name has no folder to create. The error code keeps create_directories from
    // throwing; a folder that could not be made shows up as the stream failing to open.
    if (target.has_parent_path())
        std::filesystem::create_directories(target.parent_path(), code);
    std::ofstream out(path.c_str(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffered bytes, so the test comes after it and catches a write that
    // fails only at that point.
    out.close();
    if (!out)
    {
        if (error != nullptr)
            *error = "Could not write \"" + path + "\"";
        return false;
    }
    return true;
}

AudioClip* MakeInlineSynthesisedClip(ContentSession& session, const SynthesisedSoundDescription& sound)
{
    // An empty image gives null before a clip is created. The clip is not added to a content file
    // here; that is left to the caller.
    core::vector<uint8_t> image = SynthesiseWAV(sound);
    AudioClip* clip = image.empty() ? nullptr : session.Create<AudioClip>();
    if (clip == nullptr)
        return nullptr;
    clip->SetName(sound.name);
    clip->m_Format = audiokit::kFormatPCM16;
    clip->m_Type = audiokit::kSoundTypeWAV;
    clip->m_3D = sound.is3D;
    clip->m_Stream = AudioClip::kDecompressOnLoad;
    clip->m_AudioData.assign(image.begin(), image.end());
    return clip;
}
