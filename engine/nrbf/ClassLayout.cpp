/*
 * Encodes class metadata into bytes when a layout is constructed, so that writing the class later
 * is a plain copy. TypeInfo is shared by the class body and by array element types.
 */
#include "engine/nrbf/ClassLayout.h"

namespace engine::nrbf {

void ClassLayout::TypeInfo(ByteWriter& out, const MemberType& t, int32_t library) {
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
            out.I32(library);
            break;
        // The remaining binary types are complete in their one type byte and have no extra
        // information.
        default:
            break;
    }
}

ClassLayout::ClassLayout(ClassInfo info, std::string library)
    : info_(std::move(info)), library_(std::move(library)) {
    ByteWriter out;
    out.String(info_.name);
    // The count comes from the names, so memberTypes must have one entry per name.
    out.I32(static_cast<int32_t>(info_.memberNames.size()));
    for (const std::string& n : info_.memberNames) out.String(n);
    // Two passes, because the format puts all the type bytes ahead of the first type info.
    for (const MemberType& t : info_.memberTypes) out.U8(static_cast<uint8_t>(t.binary));
    for (const MemberType& t : info_.memberTypes) TypeInfo(out, t, t.libraryId);
    if (!IsSystem()) out.I32(info_.libraryId);
    body_ = out.Take();
}

std::vector<uint8_t> ClassLayout::ElementType(const MemberType& element) {
    ByteWriter out;
    out.U8(static_cast<uint8_t>(element.binary));
    TypeInfo(out, element, element.libraryId);
    return out.Take();
}

}  // namespace engine::nrbf
