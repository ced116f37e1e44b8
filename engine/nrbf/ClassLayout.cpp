#include "engine/nrbf/ClassLayout.h"

#include "engine/nrbf/ByteWriter.h"

namespace engine::nrbf {

namespace {

// The additional type information the format gives each binary type.
void TypeInfo(ByteWriter& out, const MemberType& t) {
    switch (t.binary) {
        case BinaryType::Primitive:
        case BinaryType::PrimitiveArray:
            out.U8(static_cast<uint8_t>(t.primitive));
            break;
        case BinaryType::SystemClass:
            out.String(t.className);
            break;
        case BinaryType::Class:
            out.String(t.className);
            out.I32(t.libraryId);
            break;
        default:
            break;
    }
}

}  // namespace

ClassLayout::ClassLayout(ClassInfo info, std::string library)
    : info_(std::move(info)), library_(std::move(library)) {
    ByteWriter out;
    out.String(info_.name);
    out.I32(static_cast<int32_t>(info_.memberNames.size()));
    for (const std::string& n : info_.memberNames) out.String(n);
    for (const MemberType& t : info_.memberTypes) out.U8(static_cast<uint8_t>(t.binary));
    for (const MemberType& t : info_.memberTypes) TypeInfo(out, t);
    if (!IsSystem()) out.I32(info_.libraryId);
    body_ = out.Take();
}

std::vector<uint8_t> ClassLayout::ElementType(const MemberType& element) {
    ByteWriter out;
    out.U8(static_cast<uint8_t>(element.binary));
    TypeInfo(out, element);
    return out.Take();
}

}  // namespace engine::nrbf
