/*
 * Holds the page that is up as an optional behind one mutex, so each call tests and changes it in
 * a single step.
 */
#include "Platform/StoreKit/StoreKitService.h"

namespace storekit
{
Service& Service::Get()
{
    static Service service;
    return service;
}

void Service::Reset()
{
    std::lock_guard<std::mutex> guard(m_Lock);
    m_Shown.reset();
    m_LastId = 0;
}

bool Service::DisplayStoreWithProductId(const std::string& productId)
{
    std::lock_guard<std::mutex> guard(m_Lock);
    if (m_Shown)
        return false;
    // The number is taken only when a page is really shown, so a refused request uses none.
    m_Shown = ShownPage{++m_LastId, productId};
    return true;
}

std::optional<ShownPage> Service::GetShownPage() const
{
    std::lock_guard<std::mutex> guard(m_Lock);
    // Returns a copy, which stays valid after the page is closed.
    return m_Shown;
}

bool Service::ClosePage()
{
    std::lock_guard<std::mutex> guard(m_Lock);
    const bool wasShown = m_Shown.has_value();
    m_Shown.reset();
    return wasShown;
}
} // namespace storekit
