// NrbfTypes: the vocabulary of the MS-NRBF stream format (the .NET binary object-graph format):
// record types, member and item types, primitive types with their values, array shapes and the
// flags of the method-call records, plus their names for error lines and dumps.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace engine::nrbf {

/// The first byte of every record except an untyped primitive value.
enum class RecordType : uint8_t {
    SerializedStreamHeader = 0,
    ClassWithId = 1,
    SystemClassWithMembers = 2,
    ClassWithMembers = 3,
    SystemClassWithMembersAndTypes = 4,
    ClassWithMembersAndTypes = 5,
    BinaryObjectString = 6,
    BinaryArray = 7,
    MemberPrimitiveTyped = 8,
    MemberReference = 9,
    ObjectNull = 10,
    MessageEnd = 11,
    BinaryLibrary = 12,
    ObjectNullMultiple256 = 13,
    ObjectNullMultiple = 14,
    ArraySinglePrimitive = 15,
    ArraySingleObject = 16,
    ArraySingleString = 17,
    MethodCall = 21,
    MethodReturn = 22,
};

/// The declared kind of a class member or array item.
enum class BinaryType : uint8_t {
    Primitive = 0,
    String = 1,
    Object = 2,
    SystemClass = 3,
    Class = 4,
    ObjectArray = 5,
    StringArray = 6,
    PrimitiveArray = 7,
};

/// Primitive types; 4 is unused by the format.
enum class PrimitiveType : uint8_t {
    Boolean = 1,
    Byte = 2,
    Char = 3,
    Decimal = 5,
    Double = 6,
    Int16 = 7,
    Int32 = 8,
    Int64 = 9,
    SByte = 10,
    Single = 11,
    TimeSpan = 12,
    DateTime = 13,
    UInt16 = 14,
    UInt32 = 15,
    UInt64 = 16,
    Null = 17,
    String = 18,
};

/// Shape of a BinaryArray record.
enum class ArrayKind : uint8_t {
    Single = 0,
    Jagged = 1,
    Rectangular = 2,
    SingleOffset = 3,
    JaggedOffset = 4,
    RectangularOffset = 5,
};

/// The MessageFlags bits of MethodCall and MethodReturn records.
namespace MessageFlags {
inline constexpr int32_t NoArgs = 0x1;
inline constexpr int32_t ArgsInline = 0x2;
inline constexpr int32_t ArgsIsArray = 0x4;
inline constexpr int32_t ArgsInArray = 0x8;
inline constexpr int32_t NoContext = 0x10;
inline constexpr int32_t ContextInline = 0x20;
inline constexpr int32_t ContextInArray = 0x40;
inline constexpr int32_t MethodSignatureInArray = 0x80;
inline constexpr int32_t PropertiesInArray = 0x100;
inline constexpr int32_t NoReturnValue = 0x200;
inline constexpr int32_t ReturnValueVoid = 0x400;
inline constexpr int32_t ReturnValueInline = 0x800;
inline constexpr int32_t ReturnValueInArray = 0x1000;
inline constexpr int32_t ExceptionInArray = 0x2000;
inline constexpr int32_t GenericMethod = 0x8000;
}  // namespace MessageFlags

/// A decimal, kept as the text the stream carries (exact; the format's own representation).
struct Decimal {
    std::string text;
    bool operator==(const Decimal&) const = default;
};

/// A point in time: 100 ns ticks since 0001-01-01 and the kind (0 unspecified, 1 UTC, 2 local,
/// 3 local in an ambiguous daylight-saving hour, which the runtime writes too).
struct DateTime {
    int64_t ticks = 0;
    uint8_t kind = 0;
    bool operator==(const DateTime&) const = default;
};

/// A duration in 100 ns ticks.
struct TimeSpan {
    int64_t ticks = 0;
    bool operator==(const TimeSpan&) const = default;
};

/// One character, as the UTF-8 bytes of one code point.
struct Char {
    std::string utf8;
    bool operator==(const Char&) const = default;
};

/// A primitive value; the alternative says its type (see TypeOf).
using Primitive = std::variant<bool, uint8_t, int8_t, int16_t, uint16_t, int32_t, uint32_t, int64_t,
                               uint64_t, float, double, Decimal, DateTime, TimeSpan, Char>;

/// The primitive type of a value.
PrimitiveType TypeOf(const Primitive& value);
/// True for the byte values of RecordType.
bool IsRecordType(uint8_t byte);
/// True for the byte values of BinaryType.
bool IsBinaryType(uint8_t byte);
/// True for the byte values of PrimitiveType other than Null and String (the value types).
bool IsValuePrimitive(uint8_t byte);
/// True for the byte values of ArrayKind.
bool IsArrayKind(uint8_t byte);
/// Fewest bytes a value of `type` takes in a stream (1 for Char, 2 for Decimal).
size_t MinSize(PrimitiveType type);
/// The largest DateTime tick count (9999-12-31 23:59:59.9999999).
inline constexpr int64_t kMaxDateTimeTicks = 3155378975999999999;

std::string_view Name(RecordType type);
std::string_view Name(BinaryType type);
std::string_view Name(PrimitiveType type);
std::string_view Name(ArrayKind kind);

}  // namespace engine::nrbf
