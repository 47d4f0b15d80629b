/*
 * Defines the start-up call with an empty body, touching no state.
 */
#include "Runtime/Animation/Velarin/CRC32Table.h"

namespace velarin
{
void InitializeCRC32Table() {}
} // namespace velarin
