// RecentList: the newest items of an endless sequence (what a recorder was asked, run after
// run of levels) in fixed room. Once `capacity` items are held each new one takes the oldest
// one's place, so recording never allocates again and memory stays flat however long a run
// lasts; how many were let go is counted.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace engine {

template <class T>
class RecentList {
  public:
    explicit RecentList(size_t capacity) : capacity_(capacity > 0 ? capacity : 1) {}

    /// Adds `item` as the newest, letting the oldest go when full.
    void Push(T item) {
        if (items_.size() < capacity_) {
            items_.push_back(std::move(item));
            return;
        }
        items_[oldest_] = std::move(item);
        oldest_ = (oldest_ + 1) % capacity_;
        ++dropped_;
    }
    /// The items held, oldest first.
    std::vector<T> Items() const {
        std::vector<T> out;
        out.reserve(items_.size());
        for (size_t i = 0; i < items_.size(); ++i)
            out.push_back(items_[(oldest_ + i) % items_.size()]);
        return out;
    }
    size_t Size() const { return items_.size(); }
    bool Empty() const { return items_.empty(); }
    size_t Capacity() const { return capacity_; }
    /// Items let go to make room since the last Clear.
    uint64_t Dropped() const { return dropped_; }
    /// Holds nothing again (the room is kept).
    void Clear() {
        items_.clear();
        oldest_ = 0;
        dropped_ = 0;
    }

  private:
    std::vector<T> items_;
    size_t capacity_;
    size_t oldest_ = 0;  // index of the oldest item once full
    uint64_t dropped_ = 0;
};

}  // namespace engine
