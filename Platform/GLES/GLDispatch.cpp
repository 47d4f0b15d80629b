/*
 * Holds the table pointer that GetGL reads; it is never null, since null installs the empty table.
 */
#include "Platform/GLES/GLDispatch.h"

namespace
{
const GLDispatchTable s_EmptyTable{};
} // namespace

namespace gl_dispatch_detail
{
const GLDispatchTable* g_Current = &s_EmptyTable;
} // namespace gl_dispatch_detail

void SetGLDispatch(const GLDispatchTable* table)
{
    gl_dispatch_detail::g_Current = table != nullptr ? table : &s_EmptyTable;
}
