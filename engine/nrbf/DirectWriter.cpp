/*
 * Writes a stream record by record straight into the caller's vector. The vector is kept larger
 * than the stream while size_ tracks the part in use, so its contents are a complete stream only
 * after Finish. Begin comes first, for the header and the library; objects then go out through
 * Class, Array, Nulls and String, with Shared handing out ids for repeated objects and Defer
 * queueing work that Finish carries out. The tables for shared objects, class metadata and
 * deferred writes have fixed limits, and exceeding one throws WriteError.
 */
#include "engine/nrbf/DirectWriter.h"

#include <algorithm>
#include <string>

#include "engine/nrbf/Writer.h"

namespace engine::nrbf {

DirectWriter::DirectWriter(std::vector<uint8_t>& out) : out_(out) {
    // Whatever the buffer already holds room for is used before it grows.
    out_.resize(out_.capacity());
}

int32_t DirectWriter::Next() {
    // Tested before the cast, so INT32_MAX is the last id given out and no id wraps to a negative
    // number.
    if (counter_ > INT32_MAX) throw WriteError("more than 2^31 ids");
    return static_cast<int32_t>(counter_++);
}

void DirectWriter::Grow(size_t n) {
    // Doubling keeps repeated small writes cheap, and size_ + n covers a single large one: with
    // 4096 bytes allotted and 4000 used, asking for 200 gives 8192, asking for 10000 gives 14000.
    // Resizing can move the storage, so pointers into the buffer from before are no longer valid.
    out_.resize(std::max({out_.size() * 2, size_ + n, size_t{4096}}));
}

void DirectWriter::String(std::string_view s) {
    auto n = static_cast<uint32_t>(s.size());
    do {
        // Seven bits at a time, lowest first, with the high bit set while more follow: 300 becomes
        // 0xAC 0x02. An empty string still writes one zero byte.
        uint8_t b = n & 0x7F;
        n >>= 7;
        if (n) b |= 0x80;
        *Room(1) = b;
    } while (n);
    Bytes({reinterpret_cast<const uint8_t*>(s.data()), s.size()});
}

int32_t DirectWriter::Begin(std::string_view library) {
    const int32_t root = Fresh();
    // One record byte plus four 32-bit fields make 17.
    uint8_t* p = Room(17);
    p[0] = static_cast<uint8_t>(RecordType::SerializedStreamHeader);
    Put(p + 1, root);
    Put(p + 5, int32_t{-1});
    Put(p + 9, int32_t{1});
    Put(p + 13, int32_t{0});
    library_ = library;
    const int32_t id = Next();
    previousShared_ = nullptr;  // the runtime asks for a fresh object's id here
    p = Room(5);
    p[0] = static_cast<uint8_t>(RecordType::BinaryLibrary);
    Put(p + 1, id);
    String(library);
    return root;
}

void DirectWriter::Finish() {
    // A deferred write may call Defer itself, so the count is tested again each round. The entry
    // is copied out and its slot released before the call, which lets that call reuse the slot.
    while (deferredCount_ > 0) {
        const Deferred next = deferred_[deferredHead_];
        deferredHead_ = (deferredHead_ + 1) % kMaxDeferred;
        --deferredCount_;
        next.write(*this, next.source, next.id);
    }
    *Room(1) = static_cast<uint8_t>(RecordType::MessageEnd);
    // Cuts off the spare room behind the last record.
    out_.resize(size_);
}

int32_t DirectWriter::Shared(const void* key, bool& isNew) {
    isNew = false;
    if (previousShared_ == key) return previousSharedId_;
    // The id is drawn before the table is searched, so finding an older key still uses one up. If
    // A gets 5 and B gets 6, asking for A again returns 5 but spends 7, and the next new key gets
    // 8. Asking for the same key twice in a row spends nothing.
    const int32_t candidate = Next();
    previousShared_ = key;
    for (size_t i = 0; i < sharedCount_; ++i)
        if (shared_[i].key == key) return previousSharedId_ = shared_[i].id;
    if (sharedCount_ == kMaxShared)
        throw WriteError("more shared objects than a direct stream holds");
    shared_[sharedCount_++] = {key, candidate};
    isNew = true;
    return previousSharedId_ = candidate;
}

void DirectWriter::Class(const ClassLayout& layout, int32_t id) {
    const Metadata* known = nullptr;
    // Matching by address settles the common case without comparing names or members.
    for (size_t i = 0; i < metadataCount_ && !known; ++i)
        if (metadata_[i].layout == &layout) known = &metadata_[i];
    // Another layout of the same class: the same metadata when it says the same; otherwise it
    // takes the class's place, as in the general writer.
    Metadata* sameName = nullptr;
    for (size_t i = 0; i < metadataCount_ && !known && !sameName; ++i) {
        const ClassLayout& other = *metadata_[i].layout;
        if (other.Info().name != layout.Info().name || other.Library() != layout.Library())
            continue;
        if (other.Info() == layout.Info())
            known = &metadata_[i];
        else
            sameName = &metadata_[i];
    }
    // Metadata already in the stream is referred to by the id of the object that carried it, so 9
    // bytes replace the full description.
    if (known) {
        uint8_t* p = Room(9);
        p[0] = static_cast<uint8_t>(RecordType::ClassWithId);
        Put(p + 1, id);
        Put(p + 5, known->id);
        return;
    }
    if (!layout.IsSystem() && layout.Library() != library_)
        throw WriteError("class '" + layout.Info().name + "' is of library '" + layout.Library() +
                         "', not the stream's ('" + std::string(library_) + "')");
    // Later objects refer to the newest metadata of that name. If layout A was written with id 3
    // and a differing B takes its slot with id 7, using A again finds no match and writes A in
    // full once more.
    if (sameName) {
        *sameName = {&layout, id};
    } else {
        if (metadataCount_ == kMaxLayouts)
            throw WriteError("more classes than a direct stream holds");
        metadata_[metadataCount_++] = {&layout, id};
    }
    uint8_t* p = Room(5);
    p[0] = static_cast<uint8_t>(layout.Record());
    Put(p + 1, id);
    Bytes(layout.Body());
}

// Picks the shortest record for a run of nulls: 1 byte for one, 2 bytes up to 255, which is the
// most a count byte holds, and 5 bytes from 256 on. A count of zero or less writes nothing.
void DirectWriter::Nulls(int32_t count) {
    if (count <= 0) return;
    if (count == 1) {
        *Room(1) = static_cast<uint8_t>(RecordType::ObjectNull);
    } else if (count <= 255) {
        uint8_t* p = Room(2);
        p[0] = static_cast<uint8_t>(RecordType::ObjectNullMultiple256);
        p[1] = static_cast<uint8_t>(count);
    } else {
        uint8_t* p = Room(5);
        p[0] = static_cast<uint8_t>(RecordType::ObjectNullMultiple);
        Put(p + 1, count);
    }
}

void DirectWriter::Array(int32_t id, int32_t length, std::span<const uint8_t> elementType) {
    // The fixed part is 14 bytes: record type, id (4), array kind, rank (4) and length (4). The
    // items must follow from the caller.
    uint8_t* p = Room(14);
    p[0] = static_cast<uint8_t>(RecordType::BinaryArray);
    Put(p + 1, id);
    p[5] = static_cast<uint8_t>(ArrayKind::Single);
    Put(p + 6, int32_t{1});
    Put(p + 10, length);
    Bytes(elementType);
}

void DirectWriter::Defer(WriteDeferred write, const void* source, int32_t id) {
    if (deferredCount_ == kMaxDeferred)
        throw WriteError("more objects waiting to be written than a direct stream holds");
    // The queue is a ring, so entries run in the order they were added and the index wraps to the
    // front. Only the source pointer is stored, so what it points to must stay alive until Finish
    // has run the write.
    deferred_[(deferredHead_ + deferredCount_) % kMaxDeferred] = {write, source, id};
    ++deferredCount_;
}

}  // namespace engine::nrbf
