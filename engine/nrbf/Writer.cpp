// Order of work, mirroring the runtime's object writer:
//   root id, header; then for each object taken from the queue: its own library, the libraries
//   of its members' types, its record, its values. A referenced object is queued the first time
//   it is met; an in-place object is written at once, inside its owner.
// Ids (renumber): one counter; a reference-type object takes the counter's value the first time
// it is met, and every later meeting still advances the counter unless it is the object met just
// before; a value type takes minus the counter's value each time; a library takes the next value.
#include "engine/nrbf/Writer.h"

#include <deque>
#include <map>
#include <unordered_map>
#include <unordered_set>

#include "engine/nrbf/ByteWriter.h"
#include "engine/nrbf/ClassLayout.h"

namespace engine::nrbf {

namespace {

// These kinds carry lower bounds in their record. For the others WriteArray accepts only bounds of
// 0, as there is no place to write them.
bool IsOffsetKind(ArrayKind k) {
    return k == ArrayKind::SingleOffset || k == ArrayKind::JaggedOffset ||
           k == ArrayKind::RectangularOffset;
}

// Which object, member or item is being written; turned into text only for an error line.
struct Where {
    const Object* owner = nullptr;
    int member = -1;         // index of a class member
    size_t item = SIZE_MAX;  // index of an array item
    std::string Text() const {
        // The owner must be set before Text() is called. A member index that is negative or past
        // the names falls back to the class alone, so a broken object can still be described.
        const std::string id = std::to_string(owner->id);
        if (const ClassObject* c = owner->AsClass()) {
            const std::string cls =
                "class '" + (c->info ? c->info->name : "") + "' (object " + id + ")";
            if (member < 0 || !c->info ||
                static_cast<size_t>(member) >= c->info->memberNames.size())
                return cls;
            return "member '" + c->info->memberNames[static_cast<size_t>(member)] + "' of " + cls;
        }
        if (item != SIZE_MAX) return "item " + std::to_string(item) + " of array " + id;
        return "array " + id;
    }
};

// Holds the state of one stream: the ids handed out, the libraries and metadata already written,
// and the objects still waiting. Run() empties the output and leaves the tables filled, so an
// Emitter serves for one run.
class Emitter {
  public:
    Emitter(const Graph& graph, const WriteOptions& options) : g_(graph), opt_(options) {}

    std::vector<uint8_t> Run() {
        if (g_.methodCall || g_.methodReturn)
            throw WriteError("method-call messages are read, not written");
        const Object* root = g_.Root();
        if (!root)
            throw WriteError("the root object " + std::to_string(g_.header.rootId) +
                             " is not in the graph");
        // The root gets its id before anything else, so with renumbering it is 1. The header needs
        // the id before the root's record exists, and WriteTopLevel looks it up again later.
        const int32_t rootId = RefId(root->id);
        // Marks the root as already taken care of, so a reference back to it from inside the graph
        // is written as a reference and does not queue it again.
        scheduled_.insert(root->id);
        out_.Record(RecordType::SerializedStreamHeader);
        out_.I32(rootId);
        out_.I32(opt_.renumber ? -1 : g_.header.headerId);
        out_.I32(1);
        out_.I32(0);
        WriteTopLevel(*root);
        // Objects met while one is written go to the back, so the graph is written breadth first
        // and cycles end. Find succeeds here because Target has already found each queued object.
        while (!queue_.empty()) {
            const Object* next = g_.Find(queue_.front());
            queue_.pop_front();
            WriteTopLevel(*next);
        }
        out_.Record(RecordType::MessageEnd);
        return out_.Take();
    }

  private:
    // The graph and the options are held by reference and must outlive the Emitter.
    const Graph& g_;
    const WriteOptions& opt_;
    ByteWriter out_;
    // Wider than an id, so that it can step past INT32_MAX and be caught in Next() instead of
    // overflowing.
    int64_t counter_ = 1;
    bool hasPrevious_ = false;
    int32_t previousGraphId_ = 0;
    int32_t previousStreamId_ = 0;
    std::unordered_map<int32_t, int32_t> ids_;        // graph object id -> stream id
    std::unordered_map<int32_t, int32_t> libraries_;  // graph library id -> stream id
    std::unordered_set<int32_t> emitted_;  // objects whose record is out (in place or not)
    // Objects that are queued or already taken from the queue, plus the root. It differs from
    // emitted_ because a reference is often written long before the record it points to.
    std::unordered_set<int32_t> scheduled_;
    std::deque<int32_t> queue_;
    struct Metadata {
        int32_t streamId;
        const ClassInfo* info;
    };
    using MetadataTable = std::map<std::pair<std::string, std::string>, Metadata>;
    // Keyed by class name and library name. An entry holds the stream id of the latest object that
    // spelled out that class in full.
    MetadataTable metadata_;
    // The table entry a ClassInfo last matched, and the metadata it matched then: objects that
    // share one ClassInfo skip building the key and comparing members while that entry stands.
    struct Match {
        MetadataTable::iterator entry;
        const ClassInfo* matched;
    };
    std::unordered_map<const ClassInfo*, Match> byInfo_;
    // Counts the class and array bodies now open. It is back at 0 between top-level objects; after
    // a throw it is not restored, but the Emitter is then dropped.
    int depth_ = 0;

    int32_t Next() {
        if (counter_ > INT32_MAX) throw WriteError("more than 2^31 ids");
        return static_cast<int32_t>(counter_++);
    }

    // The id of a reference-type object, as the runtime's id generator hands it out.
    int32_t RefId(int32_t graphId) {
        if (!opt_.renumber) return graphId;
        // Meeting A, B, A, A gives 1, 2, 1, 1: the third meeting uses up 3 though it returns 1,
        // and the fourth uses up nothing. The next new object therefore gets 4.
        if (hasPrevious_ && previousGraphId_ == graphId) return previousStreamId_;
        const int32_t candidate = Next();
        // try_emplace keeps an existing id, so the candidate is stored only at the first meeting
        // and is otherwise left as a gap in the numbering.
        auto [it, isNew] = ids_.try_emplace(graphId, candidate);
        hasPrevious_ = true;
        previousGraphId_ = graphId;
        previousStreamId_ = it->second;
        return it->second;
    }

    // The id is not recorded, since nothing refers back to an in-place object. The previous object
    // is left as it was, so a struct between two meetings of one object does not make the second
    // use up an id.
    int32_t ValueTypeId(int32_t graphId) { return opt_.renumber ? -Next() : graphId; }

    int32_t StreamIdOf(int32_t graphId) const {
        if (!opt_.renumber) return graphId;
        // Looks up without moving the counter. The id must exist by now, which holds because the
        // root and each queued object went through RefId first.
        return ids_.at(graphId);
    }

    void EnsureLibrary(int32_t graphLibrary) {
        // 0 stands for no library. The second test makes each library go out once, before the
        // first record that needs its id.
        if (graphLibrary == 0 || libraries_.count(graphLibrary)) return;
        const std::string* name = g_.Library(graphLibrary);
        if (!name)
            throw WriteError("library " + std::to_string(graphLibrary) + " is not in the graph");
        int32_t id = graphLibrary;
        if (opt_.renumber) {
            id = Next();
            // Because of this, the next reference uses up a number even if it is to the same
            // object as the last one.
            hasPrevious_ = false;  // the runtime asks for a fresh object's id here
        }
        libraries_.emplace(graphLibrary, id);
        out_.Record(RecordType::BinaryLibrary);
        out_.I32(id);
        out_.String(*name);
    }

    // For an array this is the library of its element type. Strings, system classes and arrays of
    // other elements give 0, which EnsureLibrary ignores.
    int32_t LibraryOf(const Object& o) const {
        if (const ClassObject* c = o.AsClass()) return c->info ? c->info->libraryId : 0;
        if (const ArrayObject* a = o.AsArray())
            return a->element.binary == BinaryType::Class ? a->element.libraryId : 0;
        return 0;
    }

    const Object& Target(const Value& v, const Where& where) const {
        const Object* o = g_.Find(v.id);
        if (!o)
            throw WriteError(where.Text() + " refers to object " + std::to_string(v.id) +
                             ", which is not in the graph");
        return *o;
    }

    void WriteTopLevel(const Object& o) {
        // The library record has to come before the object's record, which refers to it by id.
        // With renumbering this also settles which number the library takes.
        EnsureLibrary(LibraryOf(o));
        const int32_t id = StreamIdOf(o.id);
        emitted_.insert(o.id);
        if (o.AsClass()) {
            WriteClass(o, id);
        } else if (o.AsArray()) {
            WriteArray(o, id);
        } else {
            // Reached only when the root itself is a string: WriteValue writes other strings on
            // the spot and never queues them.
            out_.Record(RecordType::BinaryObjectString);
            out_.I32(id);
            out_.String(o.AsString()->value);
        }
    }

    void WriteTypeInfo(const MemberType& t) {
        // The at() relies on the caller having ensured the library of each declared class type
        // before its record begins.
        ClassLayout::TypeInfo(out_, t,
                              t.binary == BinaryType::Class ? libraries_.at(t.libraryId) : 0);
    }

    // Serves queued and in-place objects alike. The shape is checked first, then libraries go out,
    // then the metadata or a reference to it, and last the values, because libraries cannot be
    // written once the record has begun.
    void WriteClass(const Object& o, int32_t id) {
        const ClassObject& c = *o.AsClass();
        if (!c.info) throw WriteError("object " + std::to_string(o.id) + " has no class metadata");
        const ClassInfo& info = *c.info;
        const Where owner{&o};
        if (c.values.size() != info.memberNames.size())
            throw WriteError(owner.Text() + " has " + std::to_string(c.values.size()) +
                             " values for " + std::to_string(info.memberNames.size()) + " members");
        if (info.hasTypes && info.memberTypes.size() != info.memberNames.size())
            throw WriteError(owner.Text() + " has member types that do not match its members");

        // Libraries first: the class's own, then those of its members' actual types (the
        // declared type for a null), then any declared type still missing.
        EnsureLibrary(info.libraryId);
        // Members declared as primitives or strings cannot need a library. For the rest, the
        // object actually held decides the order in which libraries appear and, with renumbering,
        // their ids.
        for (size_t i = 0; i < c.values.size(); ++i) {
            const MemberType* t = info.hasTypes ? &info.memberTypes[i] : nullptr;
            if (t && (t->binary == BinaryType::Primitive || t->binary == BinaryType::String))
                continue;
            const Value& v = c.values[i];
            if (v.IsObject())
                EnsureLibrary(LibraryOf(Target(v, owner)));
            else if (v.IsNull() && t && t->binary == BinaryType::Class)
                EnsureLibrary(t->libraryId);
        }
        // A member may hold an object from a library other than its declared one. The declared
        // library must still be out, since the type information names it by id.
        if (info.hasTypes)
            for (const MemberType& t : info.memberTypes)
                if (t.binary == BinaryType::Class) EnsureLibrary(t.libraryId);

        // 0 means that the members must be written out in full. Metadata first written by a value
        // type has a negative id when renumbering, so the test below is for not 0 rather than
        // above 0.
        int32_t metadataId = 0;
        auto known = byInfo_.find(&info);
        // The entry may have been replaced since by a class with the same name and other members;
        // its info pointer then differs from the one remembered, and the full lookup runs.
        if (known != byInfo_.end() && known->second.entry->second.info == known->second.matched) {
            metadataId = known->second.entry->second.streamId;
        } else {
            auto key = std::make_pair(info.name,
                                      info.libraryId ? *g_.Library(info.libraryId) : std::string());
            auto it = metadata_.find(key);
            // A name alone is not enough; the whole ClassInfo must be equal. If two shapes share a
            // name and come in the order A, B, A, each of the three is written in full, because
            // each replaces the entry of the one before.
            if (it != metadata_.end() && *it->second.info == info) {
                metadataId = it->second.streamId;
            } else {
                it = metadata_.insert_or_assign(std::move(key), Metadata{id, &info}).first;
            }
            // The stored iterator stays valid because std::map does not move its entries on
            // insertion. What is remembered is the table's own info, which may be an equal
            // ClassInfo other than this one.
            byInfo_[&info] = Match{it, it->second.info};
        }
        if (metadataId != 0) {
            out_.Record(RecordType::ClassWithId);
            out_.I32(id);
            out_.I32(metadataId);
        } else {
            // Library id 0 selects the system records, which leave out the library id at the end.
            // Either form exists with and without member types.
            const bool system = info.libraryId == 0;
            out_.Record(system ? (info.hasTypes ? RecordType::SystemClassWithMembersAndTypes
                                                : RecordType::SystemClassWithMembers)
                               : (info.hasTypes ? RecordType::ClassWithMembersAndTypes
                                                : RecordType::ClassWithMembers));
            out_.I32(id);
            out_.String(info.name);
            out_.I32(static_cast<int32_t>(info.memberNames.size()));
            for (const std::string& n : info.memberNames) out_.String(n);
            if (info.hasTypes) {
                // The format wants the kind bytes of all members first and the extra type details
                // after them, so the two loops cannot be merged.
                for (const MemberType& t : info.memberTypes)
                    out_.U8(static_cast<uint8_t>(t.binary));
                for (const MemberType& t : info.memberTypes) WriteTypeInfo(t);
            }
            if (!system) out_.I32(libraries_.at(info.libraryId));
        }

        // Only in-place values recurse, since referenced objects wait in the queue. The limit
        // therefore bounds the call stack for structs within structs, and a long chain of
        // references does not count towards it.
        if (++depth_ > opt_.maxDepth)
            throw WriteError(owner.Text() + " nests value types more than " +
                             std::to_string(opt_.maxDepth) + " deep");
        for (size_t i = 0; i < c.values.size(); ++i)
            WriteValue(info.hasTypes ? &info.memberTypes[i] : nullptr, c.values[i],
                       Where{&o, static_cast<int>(i)});
        --depth_;
    }

    // Writes the bare value with no type tag. The reader knows the type from the class metadata,
    // the array header, or the tag that WriteValue puts in front of a boxed value.
    void WriteRaw(const Primitive& p, const Where& where) {
        std::visit(
            [&](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<T, bool>) {
                    out_.U8(v ? 1 : 0);
                } else if constexpr (std::is_same_v<T, Decimal>) {
                    out_.String(v.text);
                } else if constexpr (std::is_same_v<T, DateTime>) {
                    // The ranges keep the packing below sound: a kind above 3 would lose bits in
                    // the shift, and a negative tick count would overwrite the kind.
                    if (v.ticks < 0 || v.ticks > kMaxDateTimeTicks || v.kind > 3)
                        throw WriteError(where.Text() + " holds a DateTime out of range");
                    // The kind sits in the top two bits and the ticks below them, so kind 1 with 5
                    // ticks becomes 0x4000000000000005.
                    out_.Le((uint64_t{v.kind} << 62) | static_cast<uint64_t>(v.ticks));
                } else if constexpr (std::is_same_v<T, TimeSpan>) {
                    out_.Le(v.ticks);
                } else if constexpr (std::is_same_v<T, Char>) {
                    // The test counts UTF-8 bytes, of which one character takes 1 to 4.
                    if (v.utf8.empty() || v.utf8.size() > 4)
                        throw WriteError(where.Text() + " holds a Char that is not one character");
                    out_.Bytes(v.utf8);
                } else {
                    out_.Le(v);
                }
            },
            p);
    }

    void WriteValue(const MemberType* t, const Value& v, const Where& where) {
        // Without member types a value is treated as declared Object, which accepts nulls, boxed
        // primitives, strings, arrays and objects.
        const BinaryType declared = t ? t->binary : BinaryType::Object;
        auto refuse = [&](const std::string& what) {
            throw WriteError(where.Text() + " is declared " +
                             (t ? t->Describe() : std::string("untyped")) + " but holds " + what);
        };
        // Comes before the null test because a primitive member has no record in which a null
        // could be said. The stored type must match exactly; an Int32 is not widened to an Int64.
        if (declared == BinaryType::Primitive) {
            if (!v.IsPrimitive() || TypeOf(v.primitive) != t->primitive)
                refuse(v.IsPrimitive() ? std::string(Name(TypeOf(v.primitive))) : "no primitive");
            WriteRaw(v.primitive, where);
            return;
        }
        if (v.IsNull()) {
            out_.Record(RecordType::ObjectNull);
            return;
        }
        if (v.IsPrimitive()) {
            // A boxed primitive is a system type, so it fits a member declared as Object or as a
            // system class, but not one declared as a string, an array or a library's class.
            if (declared != BinaryType::Object && declared != BinaryType::SystemClass)
                refuse("a boxed " + std::string(Name(TypeOf(v.primitive))));
            out_.Record(RecordType::MemberPrimitiveTyped);
            out_.U8(static_cast<uint8_t>(TypeOf(v.primitive)));
            WriteRaw(v.primitive, where);
            return;
        }
        const Object& target = Target(v, where);
        if (const StringObject* s = target.AsString()) {
            if (declared != BinaryType::Object && declared != BinaryType::String)
                refuse("a string");
            // Asked for on repeats as well, since a repeated meeting can use up a number. The
            // first meeting writes the text right here under this id, and later ones only refer to
            // it.
            const int32_t id = RefId(target.id);
            if (emitted_.insert(target.id).second) {
                out_.Record(RecordType::BinaryObjectString);
                out_.I32(id);
                out_.String(s->value);
            } else {
                out_.Record(RecordType::MemberReference);
                out_.I32(id);
            }
            return;
        }
        if (declared == BinaryType::String) refuse("a " + target.Describe());
        // Arrays never take this path even if marked inlined; they are referenced and queued
        // below.
        if (target.inlined && target.AsClass()) {
            if (declared != BinaryType::Object && declared != BinaryType::SystemClass &&
                declared != BinaryType::Class)
                refuse("a value type");
            // A second use would write the same object again under another id, so it is refused.
            // This also stops a value type that contains itself.
            if (!emitted_.insert(target.id).second)
                throw WriteError(where.Text() + ": value type object " + std::to_string(target.id) +
                                 " is written in place and cannot be used twice");
            // Done before the id is taken, so with the counter at 7 a new library gets 7 and the
            // value type gets -8.
            EnsureLibrary(LibraryOf(target));
            WriteClass(target, ValueTypeId(target.id));
            return;
        }
        // The id is fixed at the first meeting, not when the record is written, so the reference
        // can point forward to an object still in the queue.
        const int32_t id = RefId(target.id);
        if (scheduled_.insert(target.id).second) queue_.push_back(target.id);
        out_.Record(RecordType::MemberReference);
        out_.I32(id);
    }

    void WriteItems(const Object& o, const ArrayObject& a) {
        const std::vector<Value>& items = a.items;
        for (size_t i = 0; i < items.size();) {
            // Items of a primitive array are written without records, so null runs do not apply to
            // them, and WriteValue refuses a null there.
            if (!items[i].IsNull() || a.element.binary == BinaryType::Primitive) {
                WriteValue(&a.element, items[i], Where{&o, -1, i});
                ++i;
                continue;
            }
            size_t run = 1;
            while (i + run < items.size() && items[i + run].IsNull()) ++run;
            // Picks the shortest form: one null needs only the record, 2 to 255 fit a count byte,
            // and 256 or more take a 32-bit count. A run of 3 is thus one record and the byte 3.
            if (run == 1) {
                out_.Record(RecordType::ObjectNull);
            } else if (run <= 255) {
                out_.Record(RecordType::ObjectNullMultiple256);
                out_.U8(static_cast<uint8_t>(run));
            } else {
                out_.Record(RecordType::ObjectNullMultiple);
                out_.I32(static_cast<int32_t>(run));
            }
            i += run;
        }
    }

    void WriteArray(const Object& o, int32_t id) {
        const ArrayObject& a = *o.AsArray();
        const std::string owner = "array " + std::to_string(o.id);  // for errors (one per array)
        const size_t rank = a.lengths.size();
        if (rank == 0) throw WriteError(owner + " has no dimensions");
        // Empty lower bounds mean 0 in each dimension; otherwise there must be one per dimension.
        if (!a.lowerBounds.empty() && a.lowerBounds.size() != rank)
            throw WriteError(owner + " has " + std::to_string(a.lowerBounds.size()) +
                             " lower bounds for " + std::to_string(rank) + " dimensions");
        uint64_t total = 1;
        for (int32_t len : a.lengths) {
            if (len < 0) throw WriteError(owner + " has a negative length");
            total *= static_cast<uint64_t>(len);
        }
        // Items are stored flat, so lengths of 2 and 3 need exactly 6 items. The reader works out
        // the same product from the lengths and would lose its place on any other number.
        if (a.items.size() != total)
            throw WriteError(owner + " holds " + std::to_string(a.items.size()) + " items for " +
                             std::to_string(total) + " places");
        bool zeroBased = true;
        for (int32_t lb : a.lowerBounds) zeroBased = zeroBased && lb == 0;
        if (!IsOffsetKind(a.kind) && !zeroBased)
            throw WriteError(owner + " is a " + std::string(Name(a.kind)) +
                             " array with lower bounds other than 0");

        // The short records have no room for a kind, a rank or a class name, so they serve only
        // plain one-dimensional arrays of primitives, objects or strings. The rest use
        // BinaryArray.
        const bool single = a.kind == ArrayKind::Single && rank == 1;
        if (single &&
            (a.element.binary == BinaryType::Primitive || a.element.binary == BinaryType::Object ||
             a.element.binary == BinaryType::String)) {
            const bool primitive = a.element.binary == BinaryType::Primitive;
            out_.Record(primitive                                ? RecordType::ArraySinglePrimitive
                        : a.element.binary == BinaryType::Object ? RecordType::ArraySingleObject
                                                                 : RecordType::ArraySingleString);
            out_.I32(id);
            out_.I32(a.lengths[0]);
            if (primitive) out_.U8(static_cast<uint8_t>(a.element.primitive));
        } else {
            if (a.element.binary == BinaryType::Class) EnsureLibrary(a.element.libraryId);
            out_.Record(RecordType::BinaryArray);
            out_.I32(id);
            out_.U8(static_cast<uint8_t>(a.kind));
            out_.I32(static_cast<int32_t>(rank));
            for (int32_t len : a.lengths) out_.I32(len);
            if (IsOffsetKind(a.kind))
                for (size_t i = 0; i < rank; ++i)
                    out_.I32(a.lowerBounds.empty() ? 0 : a.lowerBounds[i]);
            out_.U8(static_cast<uint8_t>(a.element.binary));
            WriteTypeInfo(a.element);
        }
        // The array itself counts as one level, so structs inside it begin at the second.
        if (++depth_ > opt_.maxDepth) throw WriteError(owner + " nests too deep");
        WriteItems(o, a);
        --depth_;
    }
};

}  // namespace

// A new Emitter for each call keeps ids and metadata from one stream out of the next. If it
// throws, no partial bytes are returned.
std::vector<uint8_t> Writer::Write(const Graph& graph, const WriteOptions& options) {
    return Emitter(graph, options).Run();
}

}  // namespace engine::nrbf
