/*
 * Raises the host errors that the list templates share; the functions are declared as never
 * returning, so callers use the storage right after a check.
 */
#include "Game/UI/Toolkit/Core/GrowableList.h"

namespace Toolkit::detail
{
void RaiseIndexOutOfRange()
{
    scripthost::RaiseCore("System", "IndexOutOfRangeException", "Array index is out of range.");
}

void RaiseNullStorage()
{
    scripthost::RaiseCore("System", "NullReferenceException", "Object reference not set to an instance of an object");
}

void RaiseNotSupported()
{
    scripthost::RaiseCore("System", "NotSupportedException", "Specified method is not supported.");
}
} // namespace Toolkit::detail
