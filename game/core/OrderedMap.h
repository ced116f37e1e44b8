// OrderedMap: a map that enumerates its keys in the order they were first added, with hashed
// lookup. The wallet, the dashboard entries and every map built from an editor list use it,
// because the order of keys shows (dashboard order, the order in which a payment is checked).
// Entries are never removed one by one; Clear() empties the whole map.
#pragma once

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <unordered_map>
#include <utility>
#include <vector>

namespace game {

template <class K, class V, class Hash = std::hash<K>, class Eq = std::equal_to<K>>
class OrderedMap {
  public:
    using Entry = std::pair<K, V>;
    // Standard container names, so algorithms and test matchers take the map as a range.
    using value_type = Entry;
    using const_iterator = typename std::vector<Entry>::const_iterator;
    using iterator = const_iterator;

    OrderedMap() = default;
    OrderedMap(std::initializer_list<Entry> entries) {
        for (auto& e : entries) TryAdd(e.first, e.second);
    }

    /// Number of keys. O(1).
    size_t Count() const { return entries_.size(); }
    bool Empty() const { return entries_.empty(); }
    size_t size() const { return entries_.size(); }

    /// True when `key` has an entry. O(1) on average.
    bool Contains(const K& key) const { return index_.find(key) != index_.end(); }

    /// The value of `key`, or nullptr when it has none. The pointer lasts until the next add.
    V* Find(const K& key) {
        auto it = index_.find(key);
        return it == index_.end() ? nullptr : &entries_[it->second].second;
    }
    const V* Find(const K& key) const {
        auto it = index_.find(key);
        return it == index_.end() ? nullptr : &entries_[it->second].second;
    }

    /// Adds `key` -> `value` only when `key` is new; false (nothing changed) otherwise.
    bool TryAdd(const K& key, V value) {
        if (Contains(key)) return false;
        index_.emplace(key, entries_.size());
        entries_.emplace_back(key, std::move(value));
        return true;
    }

    /// The value of `key`, adding it last with a default value when it is new.
    V& operator[](const K& key) {
        if (V* v = Find(key)) return *v;
        index_.emplace(key, entries_.size());
        entries_.emplace_back(key, V{});
        return entries_.back().second;
    }

    /// Keys in insertion order.
    std::vector<K> Keys() const {
        std::vector<K> out;
        out.reserve(entries_.size());
        for (auto& e : entries_) out.push_back(e.first);
        return out;
    }

    void Clear() {
        entries_.clear();
        index_.clear();
    }

    // Enumeration in insertion order. Values may be changed through Values(); keys never.
    const_iterator begin() const { return entries_.begin(); }
    const_iterator end() const { return entries_.end(); }
    /// Calls f(key, value&) for every entry in insertion order.
    template <class F>
    void ForEachValue(F&& f) {
        for (auto& e : entries_) f(static_cast<const K&>(e.first), e.second);
    }

    /// Same keys in the same order with equal values.
    bool operator==(const OrderedMap& o) const { return entries_ == o.entries_; }

  private:
    std::vector<Entry> entries_;
    std::unordered_map<K, size_t, Hash, Eq> index_;
};

}  // namespace game
