// ClassLayout: a class's metadata encoded once, ready for DirectWriter to copy into every
// stream that uses the class: the body of a ClassWithMembersAndTypes (or SystemClass...) record
// after its object id (name, member count, member names, member types, type infos, library).
// Member types that name a library (Class members) carry its id in the stream, not a graph id.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/nrbf/ByteWriter.h"
#include "engine/nrbf/Graph.h"

namespace engine::nrbf {

class ClassLayout {
  public:
    /// `info.libraryId` (0: the system library) and the library ids of Class member types are
    /// the ids the stream gives those libraries; `library` is the library's name ("" for the
    /// system library), checked against the stream's when the layout is first written.
    ClassLayout(ClassInfo info, std::string library);

    const ClassInfo& Info() const { return info_; }
    const std::string& Library() const { return library_; }
    bool IsSystem() const { return info_.libraryId == 0; }
    /// The record that carries this metadata.
    RecordType Record() const {
        return IsSystem() ? RecordType::SystemClassWithMembersAndTypes
                          : RecordType::ClassWithMembersAndTypes;
    }
    /// What follows the object id in that record.
    std::span<const uint8_t> Body() const { return body_; }

    /// A type as an array record declares its items: the binary type, then its type info.
    static std::vector<uint8_t> ElementType(const MemberType& element);
    /// The additional type information the format gives `t`'s binary type, a Class member's
    /// library named by `library` (its id in the stream).
    static void TypeInfo(ByteWriter& out, const MemberType& t, int32_t library);

  private:
    ClassInfo info_;
    std::string library_;
    std::vector<uint8_t> body_;
};

}  // namespace engine::nrbf
