/*
 * Gathers pairs of start and stop functions during static construction and runs them later.
 * ExecuteInitializers sorts the stored records in place, and ExecuteCleanups relies on that stored
 * order.
 */
#include "Runtime/Core/Runtime/RuntimeInitializer.h"

#include <algorithm>

namespace
{
constinit RuntimeInitializerTable s_RuntimeInitializers;
// Which entries of RuntimeInitializerID have registered; zero-initialised before any static constructor.
constinit bool s_Claimed[kRuntimeInitializerIDCount > 0 ? kRuntimeInitializerIDCount : 1] = {};
} // namespace

bool RuntimeInitializerTable::Add(const RuntimeInitializer& record)
{
    if (m_Count >= kMaxRuntimeInitializers)
        return false;
    m_Records[m_Count++] = record;
    return true;
}

void RuntimeInitializerTable::ExecuteInitializers()
{
    if (m_Count == 0)
        return;
    std::sort(m_Records, m_Records + m_Count,
              [](const RuntimeInitializer& a, const RuntimeInitializer& b) { return a.order < b.order; });
    // A record added by an init function is called last in this walk whatever its order key,
    // because the sort is already done.
    for (int i = 0; i < m_Count; ++i)
    {
        if (m_Records[i].init != nullptr)
            m_Records[i].init();
    }
}

void RuntimeInitializerTable::ExecuteCleanups()
{
    // Keys added as 5, 0, 2 start as 0, 2, 5 and are cleaned up as 5, 2, 0. The records stay in
    // the table, so a later start runs them again.
    for (int i = m_Count - 1; i >= 0; --i)
    {
        if (m_Records[i].cleanup != nullptr)
            m_Records[i].cleanup();
    }
}

RuntimeInitializerTable& GetRuntimeInitializerTable()
{
    return s_RuntimeInitializers;
}

RuntimeInitializerID AddRuntimeInitializer(RuntimeInitializerID registration, RuntimeInitFunction init,
                                           RuntimeCleanupFunction cleanup, int32_t order)
{
    const int index = static_cast<int>(registration);
    if (index < 0 || index >= kRuntimeInitializerIDCount || s_Claimed[index])
        return registration;
    s_Claimed[index] = true;
    s_RuntimeInitializers.Add(RuntimeInitializer{order, init, cleanup});
    return registration;
}

void ExecuteRuntimeInitializers()
{
    s_RuntimeInitializers.ExecuteInitializers();
}

void ExecuteRuntimeCleanups()
{
    s_RuntimeInitializers.ExecuteCleanups();
}
