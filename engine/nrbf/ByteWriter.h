// ByteWriter: the little-endian output buffer of the stream Writer, with the format's
// length-prefixed strings.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/nrbf/NrbfTypes.h"

namespace engine::nrbf {

class ByteWriter {
  public:
    void U8(uint8_t b) { bytes_.push_back(b); }
    void Record(RecordType type) { U8(static_cast<uint8_t>(type)); }
    /// A little-endian integer or float.
    template <class T>
    void Le(T value) {
        static_assert(std::is_arithmetic_v<T>);
        using U = std::conditional_t<
            sizeof(T) == 1, uint8_t,
            std::conditional_t<sizeof(T) == 2, uint16_t,
                               std::conditional_t<sizeof(T) == 4, uint32_t, uint64_t>>>;
        const auto bits = static_cast<uint64_t>(std::bit_cast<U>(value));
        for (size_t i = 0; i < sizeof(T); ++i)
            bytes_.push_back(static_cast<uint8_t>(bits >> (8 * i)));
    }
    void I32(int32_t v) { Le(v); }
    /// A LengthPrefixedString (7-bit length, then the bytes). `s` must be under 2^31 bytes.
    void String(std::string_view s) {
        auto n = static_cast<uint32_t>(s.size());
        do {
            uint8_t b = n & 0x7F;
            n >>= 7;
            if (n) b |= 0x80;
            U8(b);
        } while (n);
        bytes_.insert(bytes_.end(), s.begin(), s.end());
    }
    /// Raw bytes.
    void Bytes(std::string_view s) { bytes_.insert(bytes_.end(), s.begin(), s.end()); }

    size_t Size() const { return bytes_.size(); }
    std::vector<uint8_t> Take() { return std::move(bytes_); }

  private:
    std::vector<uint8_t> bytes_;
};

}  // namespace engine::nrbf
