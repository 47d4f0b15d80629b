#include "Runtime/Serialize/Bundles/LzmaDecoder.h"

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Threads/Mutex.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <lzma.h>

namespace
{
Mutex& KeptBlockMutex()
{
    static Mutex mutex;
    return mutex;
}
void* g_KeptBlock = nullptr;
bool g_KeptBlockLent = false;

void* LzmaAllocate(void*, size_t count, size_t size)
{
    return LzmaDecoder::Allocate(count * size);
}

void LzmaFree(void*, void* block)
{
    LzmaDecoder::Free(block);
}

const lzma_allocator kLzmaAllocator = {&LzmaAllocate, &LzmaFree, nullptr};
} // namespace

struct LzmaDecoder::State
{
    lzma_filter filters[2] = {};
    lzma_stream stream = LZMA_STREAM_INIT;
    bool streamStarted = false;
    bool ended = false;
};

void* LzmaDecoder::Allocate(size_t size)
{
    if (size == kLzmaKeptBlockSize)
    {
        Mutex::AutoLock lock(KeptBlockMutex());
        if (!g_KeptBlockLent)
        {
            if (g_KeptBlock == nullptr)
                g_KeptBlock = ZORVA_MALLOC(kMemFile, kLzmaKeptBlockSize);
            if (g_KeptBlock != nullptr)
            {
                g_KeptBlockLent = true;
                return g_KeptBlock;
            }
        }
    }
    return ZORVA_MALLOC(kMemFile, size);
}

void LzmaDecoder::Free(void* block)
{
    if (block == nullptr)
        return;
    {
        Mutex::AutoLock lock(KeptBlockMutex());
        if (block == g_KeptBlock)
        {
            g_KeptBlockLent = false;
            return;
        }
    }
    ZORVA_FREE(kMemFile, block);
}

void LzmaDecoder::FreeKeptBlock()
{
    Mutex::AutoLock lock(KeptBlockMutex());
    if (g_KeptBlock != nullptr && !g_KeptBlockLent)
    {
        ZORVA_FREE(kMemFile, g_KeptBlock);
        g_KeptBlock = nullptr;
    }
}

LzmaDecoder::~LzmaDecoder()
{
    Release();
}

int LzmaDecoder::AllocateFromProperties(const uint8_t properties[kLzmaPropertiesSize])
{
    Release();
    m_State = new State();
    m_State->filters[0].id = LZMA_FILTER_LZMA1EXT;
    m_State->filters[1].id = LZMA_VLI_UNKNOWN;
    const lzma_ret result =
        lzma_properties_decode(&m_State->filters[0], &kLzmaAllocator, properties, kLzmaPropertiesSize);
    if (result != LZMA_OK)
    {
        delete m_State;
        m_State = nullptr;
        return int(result);
    }
    return kLzmaOk;
}

int LzmaDecoder::Initialise(uint32_t bodySize)
{
    if (m_State == nullptr)
        return int(LZMA_PROG_ERROR);
    auto* options = static_cast<lzma_options_lzma*>(m_State->filters[0].options);
    // Encoders may end the stream with an end marker as well; it is accepted after the known size.
    options->ext_flags = LZMA_LZMA1EXT_ALLOW_EOPM;
    options->ext_size_low = bodySize;
    options->ext_size_high = 0;
    // The window never needs to be larger than what the stream unpacks to: a damaged or hostile header naming a
    // 4 GB dictionary would otherwise have it allocated whole. Windows up to the kept block's size stay as the
    // header says, so the usual 8 MB window still borrows the kept block. A window still larger than any encoder
    // preset makes (64 MB) by more than four times is refused rather than allocated.
    constexpr uint32_t kLargestWindow = 256u << 20;
    const uint32_t neededWindow = std::max<uint32_t>(bodySize, static_cast<uint32_t>(kLzmaKeptBlockSize));
    if (options->dict_size > neededWindow)
        options->dict_size = neededWindow;
    if (options->dict_size > kLargestWindow)
    {
        if (m_State->streamStarted)
            lzma_end(&m_State->stream);
        m_State->streamStarted = false;
        return int(LZMA_MEMLIMIT_ERROR);
    }
    if (m_State->streamStarted)
        lzma_end(&m_State->stream);
    m_State->stream = LZMA_STREAM_INIT;
    m_State->stream.allocator = &kLzmaAllocator;
    m_State->ended = false;
    const lzma_ret result = lzma_raw_decoder(&m_State->stream, m_State->filters);
    m_State->streamStarted = result == LZMA_OK;
    return int(result);
}

int LzmaDecoder::Decode(uint8_t* output, size_t& outputLength, const uint8_t* input, size_t& inputLength,
                        bool finishing)
{
    const size_t room = outputLength;
    const size_t available = inputLength;
    outputLength = 0;
    inputLength = 0;
    if (m_State == nullptr || !m_State->streamStarted)
        return int(LZMA_PROG_ERROR);
    if (m_State->ended || room == 0)
        return kLzmaOk;
    lzma_stream& stream = m_State->stream;
    stream.next_in = input;
    stream.avail_in = available;
    stream.next_out = output;
    stream.avail_out = room;
    const lzma_ret result = lzma_code(&stream, LZMA_RUN);
    outputLength = room - stream.avail_out;
    inputLength = available - stream.avail_in;
    if (result == LZMA_STREAM_END)
    {
        m_State->ended = true;
        return kLzmaOk;
    }
    // No progress: the input given so far is used up. More may arrive with the next piece of the download; the
    // end-of-download length check catches a stream that stops short. The room already ends the stream when
    // finishing, since the decoder knows the body size.
    (void)finishing;
    if (result == LZMA_BUF_ERROR)
        return kLzmaOk;
    return result == LZMA_OK ? kLzmaOk : int(result);
}

void LzmaDecoder::Release()
{
    if (m_State == nullptr)
        return;
    if (m_State->streamStarted)
        lzma_end(&m_State->stream);
    LzmaFree(nullptr, m_State->filters[0].options);
    delete m_State;
    m_State = nullptr;
}
