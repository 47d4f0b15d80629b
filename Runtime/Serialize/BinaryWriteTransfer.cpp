#include "Runtime/Serialize/BinaryWriteTransfer.h"

void BinaryWriteTransfer::TransferPPtr(int32_t& instanceID)
{
    if (m_Flags & kReadWriteFromSerializedFile)
    {
        const FileObjectRef ref = ConvertInstanceIDToFileObjectRef(instanceID);
        m_Cache.Write32(ref.fileID);
        m_Cache.Write32(ref.pathID);
    }
    else
    {
        m_Cache.Write32(instanceID);
        m_Cache.Write32(0);
    }
}

void TransferPPtrWrite(BinaryWriteTransfer& transfer, int32_t instanceID) { transfer.TransferPPtr(instanceID); }
