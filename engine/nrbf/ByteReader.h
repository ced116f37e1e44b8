// ByteReader: a bounds-checked little-endian cursor over the bytes of a stream. Every read
// checks the bytes left first and throws ReadFailure (offset and reason) instead of reading
// past the end. Used by the Reader only.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

namespace engine::nrbf {

/// Why and where a read stopped.
struct ReadFailure {
    size_t offset = 0;
    std::string reason;
};

class ByteReader {
  public:
    explicit ByteReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

    /// Bytes read so far.
    size_t Offset() const { return pos_; }
    /// Bytes not yet read.
    size_t Remaining() const { return bytes_.size() - pos_; }

    /// Throws ReadFailure{offset, reason}.
    [[noreturn]] static void Fail(size_t offset, std::string reason) {
        throw ReadFailure{offset, std::move(reason)};
    }
    /// Throws unless `n` more bytes are there; `what` names what was being read.
    void Need(size_t n, std::string_view what) const;

    /// One byte.
    uint8_t U8(std::string_view what) {
        Need(1, what);
        return bytes_[pos_++];
    }
    /// A little-endian integer or float of type T.
    template <class T>
    T Le(std::string_view what) {
        static_assert(std::is_arithmetic_v<T>);
        Need(sizeof(T), what);
        uint64_t bits = 0;
        for (size_t i = 0; i < sizeof(T); ++i) bits |= uint64_t{bytes_[pos_ + i]} << (8 * i);
        pos_ += sizeof(T);
        using U = std::conditional_t<
            sizeof(T) == 1, uint8_t,
            std::conditional_t<sizeof(T) == 2, uint16_t,
                               std::conditional_t<sizeof(T) == 4, uint32_t, uint64_t>>>;
        return std::bit_cast<T>(static_cast<U>(bits));
    }
    int32_t I32(std::string_view what) { return Le<int32_t>(what); }
    /// A LengthPrefixedString: 7-bit length in 1 to 5 bytes (at most 2^31 - 1), then that many
    /// bytes; refused when longer than `maxBytes` or than the bytes left.
    std::string String(std::string_view what, size_t maxBytes);

  private:
    std::span<const uint8_t> bytes_;
    size_t pos_ = 0;
};

}  // namespace engine::nrbf
