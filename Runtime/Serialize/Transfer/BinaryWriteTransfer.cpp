/*
 * Writes a persistent pointer through a free function, handing TransferPPtr a local copy.
 */
#include "Runtime/Serialize/Transfer/BinaryWriteTransfer.h"

void TransferPPtrWrite(BinaryWriteTransfer& transfer, int32_t instanceID)
{
    transfer.TransferPPtr(instanceID);
}
