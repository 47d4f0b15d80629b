/*
 * Keeps a folder's files checkable through a text list of sizes and CRC-32 values. Writing walks
 * the folder, measures the regular files one after another, sorts them by path and renames a
 * finished temporary file into place. Checking reads and parses that text, measures the listed
 * files on several threads, then compares the results in the manifest's order. The threads share
 * one counter that hands out pieces; a piece is written by the thread that drew it and read by
 * others only after the join. Failures travel back as false or a status, with the reason in a
 * string.
 */
#include "Runtime/Serialize/Player/DataFolderManifest.h"

#include "Runtime/Core/Utilities/CRC32.h"

#include <algorithm>
#include <atomic>
#include <cinttypes>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace
{
constexpr std::string_view kHeader = "zorva data manifest 1";

// The size and CRC-32 of a file read in blocks; false when it cannot be read.
bool MeasureFile(const fs::path& path, uint64_t* size, uint32_t* crc)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    uint32_t state = CRC32Begin();
    uint64_t total = 0;
    std::vector<char> block(1 << 16);
    while (in)
    {
        in.read(block.data(), static_cast<std::streamsize>(block.size()));
        // The final read usually comes up short and sets the end and fail flags, so the byte
        // count, not the stream's state, says what to add. A file of 70,000 bytes gives 65,536 and
        // then 4,464.
        const std::streamsize got = in.gcount();
        if (got <= 0)
            break;
        state = CRC32Update(state, block.data(), static_cast<size_t>(got));
        total += static_cast<uint64_t>(got);
    }
    // Reaching the end of the file also sets the fail flag, so only the bad flag means a read
    // error here. The outputs are written on success alone.
    if (in.bad())
        return false;
    *size = total;
    *crc = CRC32End(state);
    return true;
}

// What the check measured of one listed file.
struct Measurement
{
    // Stays false for an entry that gets no piece, which the check then reports as missing or
    // unreadable.
    bool read = false;
    uint64_t size = 0;
    uint32_t crc = 0;
};

// A part of a file: the bytes from offset on, length of them (the last part of a file: up to its end).
struct Piece
{
    // Index of the file in the entries, which the paths and measurements follow one for one.
    size_t entry = 0;
    uint64_t offset = 0;
    uint64_t length = 0;
    bool last = false;
    bool read = false;
    // Bytes actually read. For a last piece, whose length stays 0, this is the only record of how
    // long it was, and the combining step needs it.
    uint64_t got = 0;
    uint32_t crc = 0;
};

void MeasurePieceOf(const fs::path& path, Piece& piece);

// A read error inside a stream may throw (on the measuring threads that would end the program): such a piece
// stays unread, and its file fails the check by name.
void MeasurePiece(const fs::path& path, Piece& piece)
{
    try
    {
        MeasurePieceOf(path, piece);
    }
    catch (const std::exception&)
    {
        piece.read = false;
    }
}

// Opens a stream of its own, so threads working on one file share no read position. The CRC starts
// afresh, as if the piece were a whole file, and an early return leaves the piece unread.
void MeasurePieceOf(const fs::path& path, Piece& piece)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return;
    if (piece.offset != 0)
        in.seekg(static_cast<std::streamoff>(piece.offset));
    uint32_t state = CRC32Begin();
    std::vector<char> block(1 << 16);
    while (in && (piece.last || piece.got < piece.length))
    {
        // The limit keeps a piece from running into the bytes of the next one, which would then be
        // counted twice.
        const uint64_t want = piece.last ? block.size() : std::min<uint64_t>(block.size(), piece.length - piece.got);
        in.read(block.data(), static_cast<std::streamsize>(want));
        const std::streamsize got = in.gcount();
        if (got <= 0)
            break;
        state = CRC32Update(state, block.data(), static_cast<size_t>(got));
        piece.got += static_cast<uint64_t>(got);
    }
    // A bounded piece that ends early means the file is shorter than when it was cut, so it counts
    // as unread. A last piece has no expected length; the size comparison judges it.
    if (in.bad() || (!piece.last && piece.got != piece.length))
        return;
    piece.crc = CRC32End(state);
    piece.read = true;
}

// The size and CRC-32 of every listed file that is a regular file. The start waits for this check before it
// reads anything, and nearly all of the folder's bytes are in one file: files of more than kPieceBytes are cut
// into pieces, and the pieces are measured on a few threads, then combined in order.
std::vector<Measurement> MeasureListedFiles(const fs::path& root, const std::vector<DataManifestEntry>& entries)
{
    constexpr uint64_t kPieceBytes = uint64_t(4) << 20;
    constexpr unsigned kMostThreads = 4;
    std::vector<Measurement> measured(entries.size());
    std::vector<fs::path> paths(entries.size());
    std::vector<Piece> pieces;
    for (size_t i = 0; i < entries.size(); ++i)
    {
        paths[i] = root / entries[i].path;
        std::error_code code;
        if (!fs::is_regular_file(paths[i], code))
            continue;
        const uintmax_t size = fs::file_size(paths[i], code);
        // Without a known size the file is not cut: a single last piece reads it from offset 0 to
        // its end, so it is still measured in full.
        const uint64_t known = code ? 0 : static_cast<uint64_t>(size);
        uint64_t offset = 0;
        // A file of 10 MiB gives pieces at 0 and 4 MiB and a last one at 8 MiB that reads 2 MiB. A
        // file of exactly 4 MiB stays whole, and an empty one still gets its last piece, so it is
        // measured as 0 bytes.
        while (known - offset > kPieceBytes)
        {
            pieces.push_back({i, offset, kPieceBytes});
            offset += kPieceBytes;
        }
        Piece rest;
        rest.entry = i;
        rest.offset = offset;
        rest.last = true;
        pieces.push_back(rest);
    }
    // Each fetch_add hands out a different index, so no two threads touch the same piece and no
    // lock is needed. The vector must not grow from here on, since the threads write into its
    // elements.
    std::atomic<size_t> next{0};
    const auto work = [&]
    {
        for (size_t i = next.fetch_add(1); i < pieces.size(); i = next.fetch_add(1))
            MeasurePiece(paths[pieces[i].entry], pieces[i]);
    };
    // The calling thread works as well, so one helper fewer is started: 10 pieces give 3 helpers,
    // 1 piece gives none. With no pieces nothing is subtracted, which keeps the unsigned value
    // from wrapping.
    const unsigned helpers =
        static_cast<unsigned>(std::min<size_t>(kMostThreads, pieces.size())) - (pieces.empty() ? 0 : 1);
    std::vector<std::thread> threads;
    for (unsigned i = 0; i < helpers; ++i)
        threads.emplace_back(work);
    work();
    for (std::thread& thread : threads)
        thread.join();

    // Pieces of one entry are consecutive and in file order.
    for (size_t i = 0; i < pieces.size();)
    {
        const size_t entry = pieces[i].entry;
        Measurement& file = measured[entry];
        file.read = true;
        for (; i < pieces.size() && pieces[i].entry == entry; ++i)
        {
            const Piece& piece = pieces[i];
            file.read = file.read && piece.read;
            // The first piece's CRC is taken as it is; a later one is joined to the CRC of
            // everything before it, using its own byte count. For pieces of 4, 4 and 2 MiB the
            // joins use 4 MiB and then 2 MiB. The order matters, as a CRC depends on where the
            // bytes stand.
            file.crc = piece.offset == 0 ? piece.crc : CombineCRC32(file.crc, piece.crc, piece.got);
            file.size += piece.got;
        }
    }
    return measured;
}

bool IsInsideFolder(std::string_view path)
{
    if (path.empty() || path.front() == '/')
        return false;
    size_t start = 0;
    // The equal case lets a trailing slash be seen: for "a/" the second round starts at 2, the
    // path's length, finds an empty part and refuses the path.
    while (start <= path.size())
    {
        const size_t slash = std::min(path.find('/', start), path.size());
        const std::string_view part = path.substr(start, slash - start);
        if (part.empty() || part == "." || part == "..")
            return false;
        start = slash + 1;
    }
    // A zero byte would end the name early in system calls that take C strings, so the file opened
    // would not be the one listed.
    return path.find('\0') == std::string_view::npos;
}
} // namespace

std::string FormatDataManifest(const std::vector<DataManifestEntry>& entries)
{
    std::string text(kHeader);
    text.push_back('\n');
    for (const DataManifestEntry& entry : entries)
    {
        char numbers[48];
        // The zero padding matters because the parser expects exactly eight digits: size 1234 with
        // check sum 0xab becomes "1234 000000ab ".
        std::snprintf(numbers, sizeof(numbers), "%" PRIu64 " %08" PRIx32 " ", entry.size, entry.crc);
        text.append(numbers).append(entry.path).push_back('\n');
    }
    return text;
}

// On failure the entries are left empty and the problem holds a short phrase, which
// CheckDataFolderManifest puts in parentheses in its own message.
bool ParseDataManifest(std::string_view text, std::vector<DataManifestEntry>* entries, std::string* problem)
{
    entries->clear();
    const auto fail = [&](const std::string& what)
    {
        *problem = what;
        entries->clear();
        return false;
    };
    size_t at = 0;
    bool headerSeen = false;
    while (at < text.size())
    {
        // The last line may lack its newline. A final newline adds no empty record, but a blank
        // line in between is refused for having no size.
        const size_t end = std::min(text.find('\n', at), text.size());
        const std::string_view line = text.substr(at, end - at);
        at = end + 1;
        if (!headerSeen)
        {
            if (line != kHeader)
                return fail("its first line is not \"" + std::string(kHeader) + "\"");
            headerSeen = true;
            continue;
        }
        DataManifestEntry entry;
        size_t pos = 0;
        // Up to 20 digits are read, though only 19 are accepted: 19 nines still fit in 64 bits,
        // while the twentieth digit is taken just to have the line refused below.
        while (pos < line.size() && line[pos] >= '0' && line[pos] <= '9' && pos < 20)
            entry.size = entry.size * 10 + static_cast<uint64_t>(line[pos++] - '0');
        const size_t sizeDigits = pos;
        // The last test also steps over the space, so from here on pos stands at the first digit
        // of the check sum.
        if (sizeDigits == 0 || sizeDigits > 19 || pos >= line.size() || line[pos++] != ' ')
            return fail("a line has no size: \"" + std::string(line) + "\"");
        if (line.size() < pos + 9 || line[pos + 8] != ' ')
            return fail("a line has no check sum: \"" + std::string(line) + "\"");
        for (size_t i = 0; i < 8; ++i)
        {
            const char c = line[pos + i];
            const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
            if (digit < 0)
                return fail("a line has no check sum: \"" + std::string(line) + "\"");
            entry.crc = (entry.crc << 4) | static_cast<uint32_t>(digit);
        }
        // Everything after the second space belongs to the path, so names with spaces survive. An
        // empty path gets this far and is refused by the next test.
        entry.path = std::string(line.substr(pos + 9));
        if (!IsInsideFolder(entry.path))
            return fail("a line names a path outside the folder: \"" + std::string(line) + "\"");
        entries->push_back(std::move(entry));
    }
    if (!headerSeen)
        return fail("it is empty");
    return true;
}

bool WriteDataFolderManifest(const std::string& folder, std::string* error)
{
    std::vector<DataManifestEntry> entries;
    std::error_code code;
    const fs::path root(folder);
    for (fs::recursive_directory_iterator it(root, code), end; !code && it != end; it.increment(code))
    {
        if (!it->is_regular_file(code))
            continue;
        DataManifestEntry entry;
        entry.path = it->path().lexically_relative(root).generic_string();
        // Only the manifest at the top is left out; a file of that name in a subfolder has a
        // longer relative path and is listed.
        if (entry.path == kDataManifestFileName)
            continue;
        if (!MeasureFile(it->path(), &entry.size, &entry.crc))
        {
            *error = "Cannot read \"" + it->path().string() + "\" for the Data folder's manifest";
            return false;
        }
        entries.push_back(std::move(entry));
    }
    if (code)
    {
        *error = "Cannot list the Data folder \"" + folder + "\": " + code.message();
        return false;
    }
    // Directory iteration has no set order, so sorting gives the same text for the same contents.
    std::sort(entries.begin(), entries.end(),
              [](const DataManifestEntry& a, const DataManifestEntry& b) { return a.path < b.path; });
    const fs::path path = root / kDataManifestFileName;
    // Lies in the same folder so that the rename replaces the manifest in one step, without
    // copying. It is created after the walk, so this run does not list it.
    const fs::path temporary = root / (std::string(kDataManifestFileName) + ".new");
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << FormatDataManifest(entries);
        // Closing flushes the last buffered bytes, so a failure such as a full disk may show only
        // now; the stream is tested after it for that reason.
        out.close();
        if (!out)
        {
            *error = "Cannot write \"" + temporary.string() + "\"";
            return false;
        }
    }
    fs::rename(temporary, path, code);
    if (code)
    {
        *error = "Cannot write \"" + path.string() + "\": " + code.message();
        return false;
    }
    return true;
}

bool HasDataFolderManifest(const std::string& folder, std::string* problem)
{
    const fs::path manifest = fs::path(folder) / kDataManifestFileName;
    std::error_code code;
    // The link itself is looked at, not its target, so a dangling link counts as present here and
    // later fails the check as damaged.
    if (fs::exists(fs::symlink_status(manifest, code)))
        return true;
    *problem = "The Data folder's manifest \"" + manifest.string() + "\" is missing";
    return false;
}

namespace
{
// The manifest's text; false with the reason when it is no regular file or cannot be read. (A stream over a
// folder throws from its first read, so the type is looked at first and the read is guarded as well.)
bool ReadManifestText(const fs::path& manifest, std::string* text, std::string* why)
{
    std::error_code code;
    if (!fs::is_regular_file(manifest, code))
    {
        *why = "it is not a file";
        return false;
    }
    try
    {
        std::ifstream in(manifest, std::ios::binary);
        if (!in)
        {
            *why = "it cannot be opened";
            return false;
        }
        text->assign((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (in.bad())
        {
            *why = "it cannot be read";
            return false;
        }
        return true;
    }
    catch (const std::exception&)
    {
        *why = "it cannot be read";
        return false;
    }
}
} // namespace

DataManifestCheck CheckDataFolderManifest(const std::string& folder, std::string* problem)
{
    const fs::path root(folder);
    const fs::path manifest = root / kDataManifestFileName;
    std::error_code code;
    if (!fs::exists(fs::symlink_status(manifest, code)))
        return DataManifestCheck::kNoManifest;
    std::string text;
    std::vector<DataManifestEntry> entries;
    std::string why;
    if (!ReadManifestText(manifest, &text, &why) || !ParseDataManifest(text, &entries, &why))
    {
        *problem = "The Data folder's manifest \"" + manifest.string() + "\" is damaged (" + why + ")";
        return DataManifestCheck::kFailed;
    }
    // Results are kept by entry index, so the file named in the problem is the first failing one
    // in the manifest's order, whichever thread finished first. Files in the folder that the
    // manifest does not list are not looked at.
    const std::vector<Measurement> measured = MeasureListedFiles(root, entries);
    for (size_t i = 0; i < entries.size(); ++i)
    {
        const DataManifestEntry& entry = entries[i];
        const fs::path path = root / entry.path;
        const uint64_t size = measured[i].size;
        const uint32_t crc = measured[i].crc;
        if (!measured[i].read)
        {
            *problem = "The Data file \"" + path.string() + "\" is missing or cannot be read";
            return DataManifestCheck::kFailed;
        }
        // The size is compared first because its message says more: a file cut from 1000 to 600
        // bytes is reported with both numbers. The check sum then finds changes that kept the
        // length.
        if (size != entry.size)
        {
            *problem = "The Data file \"" + path.string() + "\" is damaged (" + std::to_string(size) +
                       " bytes where the manifest lists " + std::to_string(entry.size) + ")";
            return DataManifestCheck::kFailed;
        }
        if (crc != entry.crc)
        {
            *problem = "The Data file \"" + path.string() + "\" is damaged (its check sum differs from the manifest's)";
            return DataManifestCheck::kFailed;
        }
    }
    return DataManifestCheck::kIntact;
}
