#pragma once
// The store kit's product page: the store's page of one product (an application of the store), shown inside
// the application so the player stays in the game. This platform has no store, so the service only keeps
// which page is up: asked for, it is shown until the player closes it (the shell draws it and routes its
// Close button here; headless runs close it with a script line). One page at a time, as the device's store
// view: a page asked for while one is up is not shown. Nothing goes back to the scripts, and the engine runs
// on while the page is up. Safe to call from any thread.

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

namespace storekit
{
struct ShownPage
{
    int32_t id = 0; // new for every page shown, from 1
    std::string productId;
};

class Service
{
  public:
    static Service& Get();

    // Forgets the shown page (tests).
    void Reset();

    // Shows the product's page unless a page is up already; false when nothing was shown.
    bool DisplayStoreWithProductId(const std::string& productId);
    // The page that is up, if any.
    std::optional<ShownPage> GetShownPage() const;
    // Closes the page that is up; false when none was.
    bool ClosePage();

  private:
    mutable std::mutex m_Lock;
    std::optional<ShownPage> m_Shown;
    int32_t m_LastId = 0;
};
} // namespace storekit
