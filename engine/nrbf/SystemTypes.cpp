/*
 * Produces the type names, member declarations and growth sizes that make built collections look
 * like the runtime's own. The names nest: Generic joins the qualified names of its arguments, and
 * SystemType wraps the result in a TypeRef that can itself be an argument. The size functions
 * replay growth step by step from an empty collection, so they depend on the count alone.
 */
#include "engine/nrbf/SystemTypes.h"

#include <algorithm>
#include <iterator>

namespace engine::nrbf {

namespace {

// The runtime's HashHelpers.primes table.
constexpr int32_t kPrimes[] = {
    3,       7,       11,      17,      23,      29,      37,      47,      59,
    71,      89,      107,     131,     163,     197,     239,     293,     353,
    431,     521,     631,     761,     919,     1103,    1327,    1597,    1931,
    2333,    2801,    3371,    4049,    4861,    5839,    7013,    8419,    10103,
    12143,   14591,   17519,   21023,   25229,   30293,   36353,   43627,   52361,
    62851,   75431,   90523,   108631,  130363,  156437,  187751,  225307,  270371,
    324449,  389357,  467237,  560689,  672827,  807403,  968897,  1162687, 1395263,
    1674319, 2009191, 2411033, 2893249, 3471899, 4166287, 4999559, 5999471, 7199369};
// Applies only past the end of the table: a prime p is skipped there when p - 1 is a multiple of
// this number.
constexpr int32_t kHashPrime = 101;
constexpr int32_t kMaxPrimeArrayLength = 0x7FEFFFFD;

// Trial division by odd numbers. It expects n above 1, which holds because GetPrime calls it only
// for numbers past the table. The 64-bit d keeps d * d from overflowing.
bool IsPrime(int32_t n) {
    if ((n & 1) == 0) return n == 2;
    for (int64_t d = 3; d * d <= n; d += 2)
        if (n % d == 0) return false;
    return true;
}

}  // namespace

TypeRef SystemTypes::Primitive(PrimitiveType type) {
    return {"System." + std::string(Name(type)), std::string(kMscorlib), MemberType::Of(type)};
}

TypeRef SystemTypes::UserType(std::string name, std::string assembly, int32_t libraryId) {
    // The member takes its copy of the name first, since the next line moves the name away.
    MemberType member = MemberType::Class(name, libraryId);
    return {std::move(name), std::move(assembly), std::move(member)};
}

TypeRef SystemTypes::SystemType(std::string name) {
    MemberType member = MemberType::SystemClass(name);
    return {std::move(name), std::string(kMscorlib), std::move(member)};
}

std::string SystemTypes::Generic(std::string_view definition, const std::vector<TypeRef>& args) {
    std::string out(definition);
    out += '[';
    for (size_t i = 0; i < args.size(); ++i) {
        if (i) out += ',';
        // Each argument has its own brackets, because its qualified name contains commas that
        // would otherwise look like separators.
        out += '[' + args[i].Qualified() + ']';
    }
    out += ']';
    return out;
}

MemberType SystemTypes::ArrayOf(const TypeRef& element) {
    // Primitive, string and object arrays have declarations of their own. Others are declared by
    // name plus "[]", and a library class keeps its element's library id.
    switch (element.member.binary) {
        case BinaryType::Primitive:
            return MemberType::PrimitiveArray(element.member.primitive);
        case BinaryType::String:
            return {BinaryType::StringArray, PrimitiveType::Null, {}, 0};
        case BinaryType::Object:
            return {BinaryType::ObjectArray, PrimitiveType::Null, {}, 0};
        case BinaryType::Class:
            return MemberType::Class(element.name + "[]", element.member.libraryId);
        default:
            return MemberType::SystemClass(element.name + "[]");
    }
}

int32_t SystemTypes::GetPrime(int32_t min) {
    const int32_t* p = std::lower_bound(std::begin(kPrimes), std::end(kPrimes), min);
    if (p != std::end(kPrimes)) return *p;
    // Setting the lowest bit starts the search at an odd number, and steps of 2 keep it odd.
    for (int32_t i = min | 1; i < INT32_MAX; i += 2)
        if (IsPrime(i) && (i - 1) % kHashPrime != 0) return i;
    return min;
}

int32_t SystemTypes::DictionaryHashSize(size_t count) {
    if (count == 0) return 0;
    int32_t size = GetPrime(0);
    // Growth is replayed because the result depends on the path: for 8 entries the size goes 3,
    // then 7 (from 6), then 17 (from 14), whereas GetPrime(8) would give 11.
    while (static_cast<size_t>(size) < count) {
        const int64_t doubled = int64_t{size} * 2;
        // The doubled size is compared in 64 bits before it is narrowed, so it cannot wrap to a
        // negative number.
        if (doubled > kMaxPrimeArrayLength) return kMaxPrimeArrayLength;
        size = GetPrime(static_cast<int32_t>(doubled));
    }
    return size;
}

int32_t SystemTypes::ListCapacity(size_t count) {
    if (count == 0) return 0;
    int64_t capacity = 4;
    while (static_cast<size_t>(capacity) < count) capacity *= 2;
    // Clamped while still 64 bits wide, then narrowed. Nine items give 16.
    return static_cast<int32_t>(std::min<int64_t>(capacity, 0x7FEFFFFF));
}

}  // namespace engine::nrbf
