/*
 * Handles counts that do not fit the object's range, and raw byte blocks: the header call reads
 * and checks the length, then the data call copies or skips that many bytes.
 */
#include "Runtime/Serialize/Transfer/BinaryReadTransfer.h"

bool BinaryReadTransfer::RefuseCount(uint32_t& count, size_t unit)
{
    // Once the cursor is out of range, later counts are zeroed without a second report.
    if (!m_Cache.IsOutOfRange())
    {
        // The span the count claims: at most 2^32 times a small element size, no overflow.
        const size_t claimed = static_cast<size_t>(count) * unit;
        m_Cache.CheckBounds(m_Cache.GetPosition(), claimed);
    }
    count = 0;
    return false;
}

void BinaryReadTransfer::TransferTypelessDataHeader(uint32_t& length, const char*, int32_t)
{
    if (!ReadAndCheckCount(length, 1))
        length = 0;
}

void BinaryReadTransfer::TransferTypelessData(uint32_t length, void* destination)
{
    if (length == 0)
        return;
    if (destination != nullptr)
        m_Cache.Read(destination, length);
    else
        m_Cache.Skip(length);
    m_Cache.Align();
}

void TransferPPtrRead(BinaryReadTransfer& transfer, int32_t& instanceID)
{
    transfer.TransferPPtr(instanceID);
}
