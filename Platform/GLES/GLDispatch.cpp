#include "Platform/GLES/GLDispatch.h"

namespace
{
const GLDispatchTable s_EmptyTable{};
const GLDispatchTable* s_Current = &s_EmptyTable;
} // namespace

const GLDispatchTable& GetGL()
{
    return *s_Current;
}

void SetGLDispatch(const GLDispatchTable* table)
{
    s_Current = table != nullptr ? table : &s_EmptyTable;
}
