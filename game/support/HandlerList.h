// HandlerList: the subscribers of an event (a task's Finished), each added with a token that
// removes it again. Handlers may add or remove handlers while being called.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace game {

template <class... Args>
class HandlerList {
  public:
    using Handler = std::function<void(Args...)>;
    using Token = uint64_t;

    /// Subscribes `h`; the token removes it.
    Token Add(Handler h) {
        handlers_.emplace_back(++lastToken_, std::move(h));
        return lastToken_;
    }
    /// Unsubscribes; false when the token is not (or no longer) subscribed.
    bool Remove(Token t) {
        return std::erase_if(handlers_, [t](const auto& e) { return e.first == t; }) > 0;
    }
    size_t Count() const { return handlers_.size(); }
    bool Empty() const { return handlers_.empty(); }
    /// Calls every handler subscribed at the start of the call, in subscription order.
    void Invoke(Args... args) const {
        auto snapshot = handlers_;
        for (auto& [token, h] : snapshot) h(args...);
    }

  private:
    std::vector<std::pair<Token, Handler>> handlers_;
    Token lastToken_ = 0;
};

}  // namespace game
