/*
 * Turns raw stream bytes and typed values into the vocabulary the reader works with, and that
 * vocabulary into text. The Is... checks run on a raw byte before the reader casts it to an enum,
 * so the switches further on see declared enumerators. TypeOf goes the other way, from a stored
 * value back to its type code, and MinSize lets the reader refuse an impossible item count before
 * it reserves memory. The Name overloads supply the words for error lines. Nothing here keeps
 * state or throws, so call order matters only in that a check must come before its cast.
 */
#include "engine/nrbf/NrbfTypes.h"

#include <iterator>

namespace engine::nrbf {

// Looks the type up by the variant's index, so no visitor is needed. An int32_t is alternative 5,
// and entry 5 is Int32, whose stream code is 8; index and code are unrelated numbers.
PrimitiveType TypeOf(const Primitive& value) {
    // The order must follow the alternatives of Primitive, not the enumerators of PrimitiveType.
    // Swapping two entries would still compile and mislabel values.
    static constexpr PrimitiveType kByIndex[] = {
        PrimitiveType::Boolean,  PrimitiveType::Byte,     PrimitiveType::SByte,
        PrimitiveType::Int16,    PrimitiveType::UInt16,   PrimitiveType::Int32,
        PrimitiveType::UInt32,   PrimitiveType::Int64,    PrimitiveType::UInt64,
        PrimitiveType::Single,   PrimitiveType::Double,   PrimitiveType::Decimal,
        PrimitiveType::DateTime, PrimitiveType::TimeSpan, PrimitiveType::Char,
    };
    // Catches an alternative added without a table entry, but only by count; the order has to be
    // kept by hand.
    static_assert(std::size(kByIndex) == std::variant_size_v<Primitive>);
    return kByIndex[value.index()];
}

bool IsRecordType(uint8_t byte) {
    // Codes 18 to 20 are the gap between ArraySingleString (17) and MethodCall (21), so one range
    // test is not enough.
    return byte <= 17 || byte == 21 || byte == 22;
}

bool IsBinaryType(uint8_t byte) {
    return byte <= 7;
}

bool IsValuePrimitive(uint8_t byte) {
    // Stopping at 16 leaves out Null (17) and String (18), which have no fixed value bytes; 4 is
    // the hole between Char and Decimal.
    return byte >= 1 && byte <= 16 && byte != 4;
}

bool IsArrayKind(uint8_t byte) {
    return byte <= 5;
}

// A lower bound, not the actual size: 100 Int32 items need at least 400 bytes, while 100 Chars may
// take more than 100. Raising a figure above the true minimum would make the reader reject valid
// arrays.
size_t MinSize(PrimitiveType type) {
    switch (type) {
        case PrimitiveType::Boolean:
        case PrimitiveType::Byte:
        case PrimitiveType::SByte:
        case PrimitiveType::Char:
            return 1;
        // A Decimal is length-prefixed text: one length byte and at least one digit.
        case PrimitiveType::Decimal:
        case PrimitiveType::Int16:
        case PrimitiveType::UInt16:
            return 2;
        case PrimitiveType::Int32:
        case PrimitiveType::UInt32:
        case PrimitiveType::Single:
            return 4;
        case PrimitiveType::Int64:
        case PrimitiveType::UInt64:
        case PrimitiveType::Double:
        case PrimitiveType::TimeSpan:
        case PrimitiveType::DateTime:
            return 8;
        // ReadTypeInfo refuses both codes as element types, so array sizing does not get here; 1
        // keeps the result usable as a divisor.
        case PrimitiveType::Null:
        case PrimitiveType::String:
            return 1;
    }
    return 1;
}

// The views point at string literals, so callers may keep them for as long as they like.
std::string_view Name(RecordType type) {
    switch (type) {
        case RecordType::SerializedStreamHeader:
            return "SerializationHeader";
        case RecordType::ClassWithId:
            return "ClassWithId";
        case RecordType::SystemClassWithMembers:
            return "SystemClassWithMembers";
        case RecordType::ClassWithMembers:
            return "ClassWithMembers";
        case RecordType::SystemClassWithMembersAndTypes:
            return "SystemClassWithMembersAndTypes";
        case RecordType::ClassWithMembersAndTypes:
            return "ClassWithMembersAndTypes";
        case RecordType::BinaryObjectString:
            return "BinaryObjectString";
        case RecordType::BinaryArray:
            return "BinaryArray";
        case RecordType::MemberPrimitiveTyped:
            return "MemberPrimitiveTyped";
        case RecordType::MemberReference:
            return "MemberReference";
        case RecordType::ObjectNull:
            return "ObjectNull";
        case RecordType::MessageEnd:
            return "MessageEnd";
        case RecordType::BinaryLibrary:
            return "BinaryLibrary";
        case RecordType::ObjectNullMultiple256:
            return "ObjectNullMultiple256";
        case RecordType::ObjectNullMultiple:
            return "ObjectNullMultiple";
        case RecordType::ArraySinglePrimitive:
            return "ArraySinglePrimitive";
        case RecordType::ArraySingleObject:
            return "ArraySingleObject";
        case RecordType::ArraySingleString:
            return "ArraySingleString";
        case RecordType::MethodCall:
            return "MethodCall";
        case RecordType::MethodReturn:
            return "MethodReturn";
    }
    // Reached only by a value cast from a byte that names no enumerator.
    return "unknown record";
}

std::string_view Name(BinaryType type) {
    switch (type) {
        case BinaryType::Primitive:
            return "Primitive";
        case BinaryType::String:
            return "String";
        case BinaryType::Object:
            return "Object";
        case BinaryType::SystemClass:
            return "SystemClass";
        case BinaryType::Class:
            return "Class";
        case BinaryType::ObjectArray:
            return "ObjectArray";
        case BinaryType::StringArray:
            return "StringArray";
        case BinaryType::PrimitiveArray:
            return "PrimitiveArray";
    }
    return "unknown type";
}

// GraphView and the reader both put these words in error lines, where they follow the runtime's
// type names.
std::string_view Name(PrimitiveType type) {
    switch (type) {
        case PrimitiveType::Boolean:
            return "Boolean";
        case PrimitiveType::Byte:
            return "Byte";
        case PrimitiveType::Char:
            return "Char";
        case PrimitiveType::Decimal:
            return "Decimal";
        case PrimitiveType::Double:
            return "Double";
        case PrimitiveType::Int16:
            return "Int16";
        case PrimitiveType::Int32:
            return "Int32";
        case PrimitiveType::Int64:
            return "Int64";
        case PrimitiveType::SByte:
            return "SByte";
        case PrimitiveType::Single:
            return "Single";
        case PrimitiveType::TimeSpan:
            return "TimeSpan";
        case PrimitiveType::DateTime:
            return "DateTime";
        case PrimitiveType::UInt16:
            return "UInt16";
        case PrimitiveType::UInt32:
            return "UInt32";
        case PrimitiveType::UInt64:
            return "UInt64";
        case PrimitiveType::Null:
            return "Null";
        case PrimitiveType::String:
            return "String";
    }
    return "unknown primitive";
}

// The reader uses this when a shape that allows one dimension declares a higher rank.
std::string_view Name(ArrayKind kind) {
    switch (kind) {
        case ArrayKind::Single:
            return "Single";
        case ArrayKind::Jagged:
            return "Jagged";
        case ArrayKind::Rectangular:
            return "Rectangular";
        case ArrayKind::SingleOffset:
            return "SingleOffset";
        case ArrayKind::JaggedOffset:
            return "JaggedOffset";
        case ArrayKind::RectangularOffset:
            return "RectangularOffset";
    }
    return "unknown shape";
}

}  // namespace engine::nrbf
