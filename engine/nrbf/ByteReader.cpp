/*
 * Checks that enough bytes are left and reads length-prefixed strings, throwing ReadFailure when
 * the data falls short or a length is out of bounds.
 */
#include "engine/nrbf/ByteReader.h"

namespace engine::nrbf {

void ByteReader::Need(size_t n, std::string_view what) const {
    if (Remaining() >= n) return;
    Fail(pos_, "the stream ends inside " + std::string(what) + " (" + std::to_string(n) +
                   (n == 1 ? " byte" : " bytes") + " needed, " + std::to_string(Remaining()) +
                   " left)");
}

std::string ByteReader::String(std::string_view what, size_t maxBytes) {
    const size_t start = pos_;
    uint32_t length = 0;
    for (int i = 0; i < 5; ++i) {
        const uint8_t b = U8(what);
        // The fifth byte supplies bits 28 to 30, so 0x07 is its largest value. A set continuation
        // bit also exceeds that, which ends the prefix at five bytes.
        if (i == 4 && b > 0x07)
            Fail(pos_ - 1, "the length of " + std::string(what) + " does not fit in 31 bits");
        // Low groups come first: 0xC8 0x01 gives 72 + (1 << 7) = 200.
        length |= uint32_t{b & 0x7Fu} << (7 * i);
        if ((b & 0x80) == 0) break;
    }
    if (length > maxBytes)
        Fail(start, std::string(what) + " of " + std::to_string(length) +
                        " bytes is longer than the limit of " + std::to_string(maxBytes));
    // Compared before the copy, so no string is allocated for bytes that are not there. The offset
    // reported is that of the length prefix.
    if (length > Remaining())
        Fail(start, std::string(what) + " of " + std::to_string(length) + " bytes, but only " +
                        std::to_string(Remaining()) + " bytes are left");
    std::string out(reinterpret_cast<const char*>(bytes_.data() + pos_), length);
    pos_ += length;
    return out;
}

}  // namespace engine::nrbf
