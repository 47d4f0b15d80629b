/*
 * Generates the four out-of-line transfer overrides of a class, each handing its transfer object
 * to that class's one Transfer template. A field listed in that template once is therefore
 * written, read, remapped and described by the same walk, in the same order. The includes supply
 * the complete transfer types, because instantiating the template for a kind needs that kind's
 * members.
 */
#pragma once
// Definitions behind ZORVA_DECLARE_OBJECT_TRANSFERS (ObjectTransfer.h). Included only by the .cpp files that
// define a class's transfer operations: it brings in the transfer kinds of the serialized-data layer.

#include "Runtime/Core/Objects/ObjectTransfer.h"
#include "Runtime/Serialize/Transfer/BinaryReadTransfer.h"
#include "Runtime/Serialize/Transfer/BinaryWriteTransfer.h"
#include "Runtime/Serialize/Transfer/PPtrRemapTransfer.h"
#include "Runtime/Serialize/Transfer/TypeTreeBuilder.h"

// Use it once per class, in a single .cpp: the functions are not inline, so a second expansion
// elsewhere would define them twice. The body of Transfer has to be available in that .cpp, since
// these calls instantiate it for all four kinds. Only the type-tree form adds to the walk:
// BeginField must come before Transfer and EndField after it, so that the class's fields become
// children of the root. ClassName also has to provide GetClassStringStatic.
#define ZORVA_DEFINE_OBJECT_TRANSFERS(ClassName)                                                                       \
    void ClassName::TransferWrite(BinaryWriteTransfer& transfer)                                                       \
    {                                                                                                                  \
        Transfer(transfer);                                                                                            \
    }                                                                                                                  \
    void ClassName::TransferRead(BinaryReadTransfer& transfer)                                                         \
    {                                                                                                                  \
        Transfer(transfer);                                                                                            \
    }                                                                                                                  \
    void ClassName::TransferRemapReferences(PPtrRemapTransfer& transfer)                                               \
    {                                                                                                                  \
        Transfer(transfer);                                                                                            \
    }                                                                                                                  \
    void ClassName::TransferTypeTree(TypeTreeBuilder& transfer)                                                        \
    {                                                                                                                  \
        transfer.BeginField("Base", ClassName::GetClassStringStatic(), this, 0);                                       \
        Transfer(transfer);                                                                                            \
        transfer.EndField();                                                                                           \
    }
