#pragma once
// GameEvent: a static event of the game's behaviours, a list of handler functions. Listeners add their
// handler when they are enabled and remove it with the token they got when they are disabled. A raise calls
// the handlers that were added when it began, in the order of addition: one removed during the raise (by
// itself or another) still gets this raise, and one added during it waits for the next. A handler that
// throws ends the raise.

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

template <class... Args> class GameEvent
{
  public:
    using Handler = std::function<void(Args...)>;
    using Token = uint64_t;

    Token Add(Handler handler)
    {
        const Token token = ++m_NextToken;
        m_Handlers.push_back({token, std::move(handler)});
        return token;
    }
    void Remove(Token token)
    {
        for (auto it = m_Handlers.begin(); it != m_Handlers.end(); ++it)
            if (it->first == token)
            {
                m_Handlers.erase(it);
                return;
            }
    }
    bool HasHandlers() const { return !m_Handlers.empty(); }
    size_t HandlerCount() const { return m_Handlers.size(); }
    void Clear() { m_Handlers.clear(); }

    void Raise(Args... args)
    {
        // A copy: handlers may change the list.
        const std::vector<std::pair<Token, Handler>> handlers = m_Handlers;
        for (const auto& entry : handlers)
            entry.second(args...);
    }

  private:
    std::vector<std::pair<Token, Handler>> m_Handlers;
    Token m_NextToken = 0;
};

// GameFilter: a handler list asked as one multicast call whose answer is the last handler's (true when the
// list is empty). Same adding and removing rules as GameEvent.
template <class... Args> class GameFilter
{
  public:
    using Handler = std::function<bool(Args...)>;
    using Token = uint64_t;

    Token Add(Handler handler)
    {
        const Token token = ++m_NextToken;
        m_Handlers.push_back({token, std::move(handler)});
        return token;
    }
    void Remove(Token token)
    {
        for (auto it = m_Handlers.begin(); it != m_Handlers.end(); ++it)
            if (it->first == token)
            {
                m_Handlers.erase(it);
                return;
            }
    }
    bool HasHandlers() const { return !m_Handlers.empty(); }
    size_t HandlerCount() const { return m_Handlers.size(); }
    void Clear() { m_Handlers.clear(); }

    bool Raise(Args... args)
    {
        const std::vector<std::pair<Token, Handler>> handlers = m_Handlers;
        bool answer = true;
        for (const auto& [token, handler] : handlers)
            for (const auto& entry : m_Handlers)
                if (entry.first == token)
                {
                    answer = handler(args...);
                    break;
                }
        return answer;
    }

  private:
    std::vector<std::pair<Token, Handler>> m_Handlers;
    Token m_NextToken = 0;
};
