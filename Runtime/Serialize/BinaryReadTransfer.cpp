#include "Runtime/Serialize/BinaryReadTransfer.h"

bool BinaryReadTransfer::ReadAndCheckCount(uint32_t& count, size_t elementSize)
{
    count = 0;
    m_Cache.ReadValue(count);
    if (m_Cache.IsOutOfRange())
    {
        count = 0;
        return false;
    }
    const size_t unit = elementSize ? elementSize : 1;
    const size_t left = m_Cache.GetBytesLeftInRange();
    if (count <= left / unit)
        return true;
    // Let the cursor's bounds check report the corruption (once) with the span the count claims.
    const size_t claimed = static_cast<size_t>(count) * unit; // at most 2^32 * a small size: no overflow
    m_Cache.CheckBounds(m_Cache.GetPosition(), claimed);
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

void BinaryReadTransfer::TransferPPtr(int32_t& instanceID)
{
    int32_t first = 0;
    int32_t second = 0;
    m_Cache.Read32(first);
    m_Cache.Read32(second);
    if (m_Flags & kReadWriteFromSerializedFile)
        instanceID = ConvertFileObjectRefToInstanceID(first, second);
    else
        instanceID = first;
}

void TransferPPtrRead(BinaryReadTransfer& transfer, int32_t& instanceID) { transfer.TransferPPtr(instanceID); }
