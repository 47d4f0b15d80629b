#include "Runtime/Serialize/BinaryWriteTransfer.h"

void TransferPPtrWrite(BinaryWriteTransfer& transfer, int32_t instanceID) { transfer.TransferPPtr(instanceID); }
