/*
 * Seeds the meta-flag stack with a 0 that the outermost PopMetaFlag returns to.
 */
#include "Runtime/Serialize/Transfer/PPtrRemapTransfer.h"

PPtrRemapTransfer::PPtrRemapTransfer(int32_t flags, bool writeBack) : m_Flags(flags), m_WriteBack(writeBack ? 1 : 0)
{
    m_MetaFlags.reserve(4);
    m_MetaFlags.push_back(0);
}
