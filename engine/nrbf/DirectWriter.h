// DirectWriter: writes an MS-NRBF stream record by record, straight from a program's own data,
// for a writer that knows the shape of what it writes (the save file's). It lays the stream out
// exactly as the general Writer (and the .NET runtime) would for the same objects, without
// building a Graph first: no object per value, no id maps, class metadata pre-encoded once
// (ClassLayout) and copied in.
//
// What the caller keeps to, in the runtime's order (Writer.cpp says the same for graphs):
//   - Begin: the header and the root's library (the root is 1, the library 2): a direct stream
//     uses one library of the program's own, the root's, so every user type's layout names 2;
//   - write the root's record and values; a member holding a reference-type object gets its id
//     when it is met (Fresh, or Shared for an object met more than once, such as a comparer)
//     and is written later, in the order met (Defer); value types are written in place with a
//     ValueTypeId each;
//   - Finish, which writes what was deferred (and what that defers, breadth first) and the end.
// The buffer is the caller's and keeps its capacity, so a writer used again for streams of the
// same size allocates nothing.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/nrbf/ClassLayout.h"
#include "engine/nrbf/NrbfTypes.h"

namespace engine::nrbf {

class DirectWriter {
  public:
    /// The ids the stream's first two items get: the root object and its library.
    static constexpr int32_t kRootId = 1;
    static constexpr int32_t kLibraryId = 2;
    /// Objects waiting to be written at once; class layouts and shared objects in one stream.
    static constexpr size_t kMaxDeferred = 64;
    static constexpr size_t kMaxLayouts = 32;
    static constexpr size_t kMaxShared = 16;

    /// Writes into `out`, replacing what it held.
    explicit DirectWriter(std::vector<uint8_t>& out);
    DirectWriter(const DirectWriter&) = delete;
    DirectWriter& operator=(const DirectWriter&) = delete;

    /// The header (root id kRootId, header id -1, version 1.0) and the record of `library`
    /// (which must outlive the writer); returns the root's id.
    int32_t Begin(std::string_view library);
    /// Writes every deferred object, then the end record, and sizes the buffer to the stream.
    void Finish();

    // Ids, handed out as the runtime's id generator does: one counter for objects, libraries
    // and value types alike.
    /// A reference-type object met for the first (and only) time.
    int32_t Fresh() {
        previousShared_ = nullptr;
        return Next();
    }
    /// An object that may be met again, identified by `key`: `isNew` when this is its first
    /// meeting (the caller then defers its record). Meeting it again right after itself reuses
    /// the number; any other later meeting still uses up one, as the runtime's does.
    int32_t Shared(const void* key, bool& isNew);
    /// A value type written in place.
    int32_t ValueTypeId() { return -Next(); }

    // Records.
    /// The record of a class object: its metadata the first time the class appears in the
    /// stream, a ClassWithId pointing at that afterwards. Its values follow.
    void Class(const ClassLayout& layout, int32_t id);
    void MemberReference(int32_t id) {
        uint8_t* p = Room(5);
        p[0] = static_cast<uint8_t>(RecordType::MemberReference);
        Put(p + 1, id);
    }
    /// `count` null items (none for 0), as the runtime runs them together.
    void Nulls(int32_t count);
    /// A one-dimensional array from 0 of `length` items of a type given by `elementType`
    /// (ClassLayout::ElementType), as a BinaryArray record; its items follow.
    void Array(int32_t id, int32_t length, std::span<const uint8_t> elementType);
    /// A primitive value in place (a member declared with its primitive type).
    template <class T>
    void Primitive(T value) {
        static_assert(std::is_arithmetic_v<T> && !std::is_same_v<T, bool>);
        Put(Room(sizeof(T)), value);
    }

    /// Writes the object `source` (with `id`) by `write` once everything deferred before it
    /// is out.
    using WriteDeferred = void (*)(DirectWriter& w, const void* source, int32_t id);
    void Defer(WriteDeferred write, const void* source, int32_t id);

  private:
    struct Deferred {
        WriteDeferred write;
        const void* source;
        int32_t id;
    };
    struct Metadata {
        const ClassLayout* layout;
        int32_t id;
    };
    struct SharedId {
        const void* key;
        int32_t id;
    };

    std::vector<uint8_t>& out_;
    size_t size_ = 0;
    int64_t counter_ = 1;
    std::string_view library_;
    const void* previousShared_ = nullptr;
    int32_t previousSharedId_ = 0;
    std::array<Deferred, kMaxDeferred> deferred_{};
    size_t deferredHead_ = 0;
    size_t deferredCount_ = 0;
    std::array<Metadata, kMaxLayouts> metadata_{};
    size_t metadataCount_ = 0;
    std::array<SharedId, kMaxShared> shared_{};
    size_t sharedCount_ = 0;

    int32_t Next();
    /// `n` writable bytes at the end of the stream.
    uint8_t* Room(size_t n) {
        if (size_ + n > out_.size()) Grow(n);
        uint8_t* p = out_.data() + size_;
        size_ += n;
        return p;
    }
    void Grow(size_t n);
    void Bytes(std::span<const uint8_t> bytes) {
        if (!bytes.empty()) std::memcpy(Room(bytes.size()), bytes.data(), bytes.size());
    }
    void String(std::string_view s);
    template <class T>
    static void Put(uint8_t* p, T value) {
        if constexpr (std::endian::native == std::endian::little) {
            std::memcpy(p, &value, sizeof value);
        } else {
            using U = std::conditional_t<
                sizeof(T) == 1, uint8_t,
                std::conditional_t<sizeof(T) == 2, uint16_t,
                                   std::conditional_t<sizeof(T) == 4, uint32_t, uint64_t>>>;
            const auto bits = std::bit_cast<U>(value);
            for (size_t i = 0; i < sizeof(T); ++i) p[i] = static_cast<uint8_t>(bits >> (8 * i));
        }
    }
};

}  // namespace engine::nrbf
