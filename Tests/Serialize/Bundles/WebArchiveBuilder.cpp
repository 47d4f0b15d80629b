#include "Tests/Serialize/Bundles/WebArchiveBuilder.h"

#include <cstring>
#include <lzma.h>
#include <stdexcept>

void AppendBigEndianWord(std::vector<uint8_t>& bytes, uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes.push_back(uint8_t(value >> shift));
}

namespace
{
void AppendText(std::vector<uint8_t>& bytes, const std::string& text)
{
    bytes.insert(bytes.end(), text.begin(), text.end());
    bytes.push_back(0);
}

uint32_t DirectorySize(const std::vector<WebArchiveSourceFile>& files)
{
    uint32_t size = 4;
    for (const WebArchiveSourceFile& file : files)
        size += uint32_t(file.name.size()) + 1 + 8;
    return size;
}
} // namespace

std::vector<uint8_t> BuildWebArchiveBody(const std::vector<WebArchiveSourceFile>& files)
{
    std::vector<uint8_t> body;
    AppendBigEndianWord(body, uint32_t(files.size()));
    uint32_t offset = DirectorySize(files);
    for (const WebArchiveSourceFile& file : files)
    {
        AppendText(body, file.name);
        AppendBigEndianWord(body, offset);
        AppendBigEndianWord(body, uint32_t(file.bytes.size()));
        offset += uint32_t(file.bytes.size());
    }
    for (const WebArchiveSourceFile& file : files)
        body.insert(body.end(), file.bytes.begin(), file.bytes.end());
    return body;
}

uint32_t WebArchiveFileEnd(const std::vector<WebArchiveSourceFile>& files, const std::string& name)
{
    uint32_t offset = DirectorySize(files);
    for (const WebArchiveSourceFile& file : files)
    {
        offset += uint32_t(file.bytes.size());
        if (file.name == name)
            return offset;
    }
    return 0;
}

std::vector<uint8_t> CompressWebArchiveBody(const std::vector<uint8_t>& body)
{
    lzma_options_lzma options;
    lzma_lzma_preset(&options, 6);
    options.dict_size = 1u << 23;
    lzma_stream stream = LZMA_STREAM_INIT;
    if (lzma_alone_encoder(&stream, &options) != LZMA_OK)
        throw std::runtime_error("lzma encoder");
    std::vector<uint8_t> output(body.size() + body.size() / 2 + 4096);
    stream.next_in = body.data();
    stream.avail_in = body.size();
    stream.next_out = output.data();
    stream.avail_out = output.size();
    if (lzma_code(&stream, LZMA_FINISH) != LZMA_STREAM_END)
        throw std::runtime_error("lzma encode");
    output.resize(output.size() - stream.avail_out);
    lzma_end(&stream);
    // The .lzma form writes an unknown size (all ones); the archive carries the real one.
    uint64_t size = body.size();
    for (int i = 0; i < 8; ++i)
        output[5 + i] = uint8_t(size >> (8 * i));
    return output;
}

std::vector<uint8_t> BuildWebArchiveHeader(const WebArchiveBuildOptions& options, uint32_t bodyLength)
{
    std::vector<uint32_t> ends = options.levelEnds;
    if (ends.empty())
        ends.push_back(bodyLength);
    std::vector<uint8_t> header;
    AppendText(header, options.compressed ? "ZorvaWeb" : "ZorvaRaw");
    AppendBigEndianWord(header, options.version);
    AppendText(header, "2.x");
    AppendText(header, "4.0.0");
    AppendBigEndianWord(header, 7);
    const size_t headerSizeAt = header.size();
    AppendBigEndianWord(header, 0);
    AppendBigEndianWord(header, options.levelsBeforeReady);
    AppendBigEndianWord(header, uint32_t(ends.size()));
    for (uint32_t i = 0; i < ends.size(); ++i)
    {
        AppendBigEndianWord(header, i + 100);
        AppendBigEndianWord(header, ends[i]);
    }
    const size_t fileSizeAt = header.size();
    if (options.version >= 2)
        AppendBigEndianWord(header, 0);
    if (options.version >= 3)
        AppendBigEndianWord(header, 0);
    header.resize(header.size() + options.extraHeaderBytes, 0xEE);
    const uint32_t headerSize = uint32_t(header.size());
    std::vector<uint8_t> word;
    AppendBigEndianWord(word, headerSize);
    std::memcpy(header.data() + headerSizeAt, word.data(), 4);
    if (options.version >= 2)
    {
        word.clear();
        AppendBigEndianWord(word, headerSize + bodyLength);
        std::memcpy(header.data() + fileSizeAt, word.data(), 4);
    }
    return header;
}

std::vector<uint8_t> BuildWebArchive(const std::vector<WebArchiveSourceFile>& files,
                                     const WebArchiveBuildOptions& options)
{
    std::vector<uint8_t> body = BuildWebArchiveBody(files);
    WebArchiveBuildOptions withLevels = options;
    if (withLevels.levelEnds.empty())
        withLevels.levelEnds.push_back(uint32_t(body.size()));
    if (options.compressed)
        body = CompressWebArchiveBody(body);
    std::vector<uint8_t> archive = BuildWebArchiveHeader(withLevels, uint32_t(body.size()));
    archive.insert(archive.end(), body.begin(), body.end());
    return archive;
}
