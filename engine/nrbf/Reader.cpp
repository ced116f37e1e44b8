// The stream grammar, as the reader walks it:
//   stream    = header *(top-level record) end
//   top-level = library / class / array / string / method call / method return
//   class     = class record, then one value per member (untyped bytes for primitive members,
//               a value record otherwise)
//   array     = array record, then its items (untyped bytes for primitive items, value records
//               otherwise; a null run stands for that many items)
//   value     = null / null run / reference / boxed primitive / string / class (libraries may
//               come first)
// References may point forwards, so they are checked against their declared type once the whole
// stream is read.
#include "engine/nrbf/Reader.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <limits>
#include <unordered_map>

#include "engine/nrbf/ByteReader.h"

namespace engine::nrbf {

namespace {

// Two hex digits are a minimum, not a width: record bytes print as 0x07, while a full 32-bit flags
// word prints as 0xFFFFFFFF, which with its terminator takes 11 of the 16 bytes.
std::string Hex(uint32_t value) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%02X", value);
    return buf;
}

// The five record types ReadClass takes. ReadTopLevel and ReadValue both dispatch through this
// test, so a type added here must also be parsed by ReadClass.
bool IsClassRecord(RecordType t) {
    return t == RecordType::ClassWithId || t == RecordType::SystemClassWithMembers ||
           t == RecordType::ClassWithMembers || t == RecordType::SystemClassWithMembersAndTypes ||
           t == RecordType::ClassWithMembersAndTypes;
}

// The four record types ReadArray takes. ReadTopLevel reads them, whereas ReadValue uses the same
// test to refuse them inside a class or array.
bool IsArrayRecord(RecordType t) {
    return t == RecordType::BinaryArray || t == RecordType::ArraySinglePrimitive ||
           t == RecordType::ArraySingleObject || t == RecordType::ArraySingleString;
}

// These shapes carry one lower bound per dimension in the stream; for the others ReadArray reads
// no bounds and fills in zeros.
bool IsOffsetKind(ArrayKind k) {
    return k == ArrayKind::SingleOffset || k == ArrayKind::JaggedOffset ||
           k == ArrayKind::RectangularOffset;
}

// Decimal text: optional minus, digits, optional point and digits.
bool IsDecimalText(const std::string& s) {
    // Traced on "-1.50": the sign moves i to 1, the digit loop stops at the point at 2, fracStart
    // becomes 3 and i ends at 5, the size, so it passes.
    size_t i = 0;
    if (i < s.size() && s[i] == '-') ++i;
    const size_t intStart = i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
    // At least one integer digit is required, so an empty text, "-" and ".5" are refused here.
    if (i == intStart) return false;
    if (i == s.size()) return true;
    if (s[i] != '.') return false;
    const size_t fracStart = ++i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
    // Both halves matter: the first refuses anything after the fraction ("1.5x"), the second a
    // point with no digit behind it ("5.").
    return i == s.size() && i > fracStart;
}

// What a reference must point at, from the type its slot declares.
enum class Expect : uint8_t { Any, String, ClassOrArray, PrimitiveArray, StringArray, ObjectArray };

// A reference kept back by ReadValue until Resolve can look up its target. It holds what the slot
// demands in reduced form, since the declared type itself is out of reach by then.
struct PendingRef {
    int32_t id;
    // Start of the MemberReference record, so a failure found after the end record is still
    // reported where the reference stands.
    size_t offset;
    Expect expect;
    // Compared only when expect is PrimitiveArray: the item type the target array must have.
    PrimitiveType primitive;
};

// Where a value is being read, for error lines.
struct Slot {
    // A plain pointer: ReadClass points it at the ClassInfo that its own shared pointer keeps
    // alive while the members are read.
    const ClassInfo* cls = nullptr;  // a class member, or else an array item
    size_t member = 0;
    int32_t ownerId = 0;
};

// Recursive-descent parser for one stream, used once. ReadTopLevel dispatches each record;
// ReadClass and ReadArray fetch their contents through ReadPrimitive or ReadValue, and ReadValue
// calls ReadClass again for an object written in place. Objects go into graph_ as soon as their
// record's head is read, references pile up in refs_, and Resolve checks those at the end. Any
// failure leaves through Fail to the catch in Run, so no method cleans up its half-done state, and
// a Parser must not be run again.
class Parser {
  public:
    // Keeps a reference to the limits, not a copy, so they must outlive the parser; Reader::Read
    // runs it within the one expression that creates it.
    Parser(std::span<const uint8_t> bytes, const ReadLimits& limits)
        : in_(bytes), limits_(limits) {}

    // Turns a ReadFailure into an error line and its offset; other exceptions, such as a failed
    // allocation, pass through to the caller.
    ReadResult Run() {
        ReadResult result;
        try {
            ReadHeader();
            while (ReadTopLevel()) {
            }
            // Must come after the end record has been met, because a reference may name an object
            // defined later in the stream.
            Resolve();
            result.endOffset = in_.Offset();
            // Bytes behind the end record are no error here: their number is reported and the
            // caller decides what they mean.
            result.trailingBytes = in_.Remaining();
            // The graph is handed over only after every check has passed, so a result with a graph
            // is never a partly read one.
            result.graph = std::move(graph_);
        } catch (const ReadFailure& f) {
            result.graph.reset();
            result.errorOffset = f.offset;
            result.error = "byte " + std::to_string(f.offset) + ": " + f.reason;
        }
        return result;
    }

  private:
    ByteReader in_;
    const ReadLimits& limits_;
    Graph graph_;
    // Metadata by the id of the class record that carried it, for ClassWithId records.
    std::unordered_map<int32_t, std::shared_ptr<const ClassInfo>> metadata_;
    // Every reference met, in stream order; Resolve therefore reports the earliest bad one.
    std::vector<PendingRef> refs_;
    // Members, items and method arguments claimed so far over the whole stream, not per object;
    // CountValues keeps it at or below limits_.maxValues.
    size_t values_ = 0;
    // Classes and arrays open at the moment. Enter raises it, and ReadClass and ReadArray lower it
    // once their contents are read.
    int depth_ = 0;

    [[noreturn]] static void Fail(size_t at, std::string reason) {
        ByteReader::Fail(at, std::move(reason));
    }

    // Describes a slot for an error line. The index test guards the name lookup, giving an empty
    // name when the member index is past the list.
    std::string Where(const Slot& s) const {
        if (s.cls)
            return "member '" +
                   (s.member < s.cls->memberNames.size() ? s.cls->memberNames[s.member]
                                                         : std::string()) +
                   "' of class '" + s.cls->name + "'";
        return "an item of array " + std::to_string(s.ownerId);
    }

    void ReadHeader() {
        const uint8_t first = in_.U8("the header record");
        if (first != static_cast<uint8_t>(RecordType::SerializedStreamHeader))
            Fail(0, "not an MS-NRBF stream: it starts with " + Hex(first) +
                        " instead of a header record");
        graph_.header.rootId = in_.I32("the header record");
        graph_.header.headerId = in_.I32("the header record");
        // Kept so that a wrong version is reported at the version fields: offset 9, after the
        // record byte and the two ids.
        const size_t versionAt = in_.Offset();
        graph_.header.majorVersion = in_.I32("the header record");
        graph_.header.minorVersion = in_.I32("the header record");
        if (graph_.header.majorVersion != 1 || graph_.header.minorVersion != 0)
            Fail(versionAt, "format version " + std::to_string(graph_.header.majorVersion) + "." +
                                std::to_string(graph_.header.minorVersion) +
                                " is not the only one there is, 1.0");
    }

    // One record at the top level; false after the end record.
    bool ReadTopLevel() {
        // Offset of the record type byte. It is passed on as `at`, so `at` in an error means the
        // whole record and `at + 1` the field right behind the type byte, usually the id.
        const size_t at = in_.Offset();
        const uint8_t byte = in_.U8("the next record (no end record yet)");
        if (!IsRecordType(byte)) Fail(at, "unknown record type " + Hex(byte));
        const auto type = static_cast<RecordType>(byte);
        // The only way the loop in Run ends without a failure; running out of bytes first fails in
        // the U8 read above, whose text says that no end record was seen.
        if (type == RecordType::MessageEnd) return false;
        if (type == RecordType::BinaryLibrary) {
            ReadLibrary(at);
        } else if (IsClassRecord(type)) {
            // A class at the top level is an object of its own, so it is not marked inlined;
            // ReadValue passes true for one met in place of a member or item.
            ReadClass(type, at, false);
        } else if (IsArrayRecord(type)) {
            ReadArray(type, at);
        } else if (type == RecordType::BinaryObjectString) {
            ReadString(at, false);
        } else if (type == RecordType::MethodCall || type == RecordType::MethodReturn) {
            // Tested across both kinds, so a call followed by a return is refused just like two
            // calls.
            if (graph_.methodCall || graph_.methodReturn)
                Fail(at, "a second method record; a stream carries one message");
            if (type == RecordType::MethodCall)
                ReadMethodCall(at);
            else
                ReadMethodReturn(at);
        } else if (type == RecordType::SerializedStreamHeader) {
            Fail(at, "a second header record");
        } else {
            // Nulls, references and boxed primitives end up here: they are valid record types, but
            // they only make sense in a slot.
            Fail(at, "a " + std::string(Name(type)) + " record outside any class or array");
        }
        return true;
    }

    // Reached from the top level and from ReadValue, since a library record may stand right before
    // the class that uses it. Either way the library must be known before a class or member type
    // names its id.
    void ReadLibrary(size_t at) {
        const int32_t id = in_.I32("a library record");
        if (id <= 0) Fail(at + 1, "library id " + std::to_string(id) + " is not positive");
        std::string name = in_.String("a library name", limits_.maxStringBytes);
        // Libraries and objects number from one counter, as the runtime's reader keeps them.
        if (const Object* o = graph_.Find(id))
            Fail(at + 1, "library id " + std::to_string(id) + " is used twice (first by the " +
                             o->Describe() + " at byte " + std::to_string(o->offset) + ")");
        if (!graph_.AddLibrary(id, std::move(name)))
            Fail(at + 1, "library id " + std::to_string(id) + " is defined twice");
    }

    // Fails unless the library was already read. Unlike object references, library ids are not
    // allowed to point forwards, so this can be checked on the spot.
    void CheckLibrary(int32_t id, size_t at) const {
        if (!graph_.Library(id))
            Fail(at, "library id " + std::to_string(id) + " has no library record before it");
    }

    // Adds a placeholder for a new object, so that nested records cannot take its id.
    void AddObject(int32_t id, size_t at, bool inlined, decltype(Object::body) body) {
        // Negative ids pass, since value types commonly carry them; ReadString and ReadArray
        // insist on a positive id themselves before they get here.
        if (id == 0) Fail(at + 1, "object id 0; ids are never 0");
        if (const Object* old = graph_.Find(id))
            Fail(at + 1, "object id " + std::to_string(id) + " is used twice (first at byte " +
                             std::to_string(old->offset) + ")");
        // The mirror of the test in ReadLibrary: together they keep object and library ids apart
        // whichever record comes first.
        if (graph_.Library(id))
            Fail(at + 1, "object id " + std::to_string(id) + " is used twice (first by a library)");
        // Tested before adding, so exactly maxObjects objects are allowed and the next one fails.
        if (graph_.Objects().size() >= limits_.maxObjects)
            Fail(at, "more than " + std::to_string(limits_.maxObjects) + " objects");
        // The result needs no test, because Find has just shown that the id is free.
        graph_.Add(Object{id, inlined, at, std::move(body)});
    }

    // `what` names the owner for the error line; called only on failure.
    template <class What>
    void CountValues(size_t n, size_t at, const What& what) {
        // Written as a subtraction so that a huge n cannot wrap a sum past the limit: with a limit
        // of 100 and 90 counted, 10 more pass and 11 fail. Callers count before they reserve
        // memory, so a claimed size is bounded first.
        if (n > limits_.maxValues - values_)
            Fail(at, what() + " would take the stream over the limit of " +
                         std::to_string(limits_.maxValues) + " values");
        values_ += n;
    }

    // Bounds the recursion from ReadClass through ReadValue back to ReadClass, so that a deeply
    // nested stream ends in an error line instead of exhausting the stack. Each successful call is
    // paired with a decrement after the contents; a failure skips it, which is harmless as the
    // parse ends there.
    void Enter(size_t at) {
        if (++depth_ > limits_.maxDepth)
            Fail(at, "classes and arrays nested more than " + std::to_string(limits_.maxDepth) +
                         " deep");
    }

    // Reads what follows a member type byte in the stream: a type code for primitives and
    // primitive arrays, a name for system classes, a name and library id for other classes. The
    // remaining types carry nothing extra, and reading anything for them would shift all that
    // follows.
    MemberType ReadTypeInfo(BinaryType binary) {
        MemberType t;
        t.binary = binary;
        switch (binary) {
            case BinaryType::Primitive:
            case BinaryType::PrimitiveArray: {
                const size_t at = in_.Offset();
                const uint8_t p = in_.U8("a primitive type code");
                if (!IsValuePrimitive(p))
                    Fail(at,
                         "primitive type code " + std::to_string(p) + " is not a value type here");
                t.primitive = static_cast<PrimitiveType>(p);
                break;
            }
            case BinaryType::SystemClass:
                t.className = in_.String("a class name", limits_.maxStringBytes);
                break;
            case BinaryType::Class: {
                t.className = in_.String("a class name", limits_.maxStringBytes);
                const size_t at = in_.Offset();
                t.libraryId = in_.I32("a library id");
                CheckLibrary(t.libraryId, at);
                break;
            }
            default:
                break;
        }
        return t;
    }

    BinaryType ReadBinaryType() {
        const size_t at = in_.Offset();
        const uint8_t b = in_.U8("a member type");
        if (!IsBinaryType(b)) Fail(at, "unknown member type " + Hex(b));
        return static_cast<BinaryType>(b);
    }

    // Reads one untyped value. The returned variant's alternative is what records the type, so
    // each case must yield exactly its own C++ type: an Int16 returned as int32_t would make
    // TypeOf and a typed lookup see an Int32.
    Primitive ReadPrimitive(PrimitiveType type) {
        const size_t at = in_.Offset();
        switch (type) {
            case PrimitiveType::Boolean: {
                const uint8_t b = in_.U8("a Boolean");
                // Only 0 and 1 are accepted, so any other byte is reported where it stands instead
                // of being read as true.
                if (b > 1) Fail(at, "Boolean byte " + Hex(b) + " is neither 0 nor 1");
                return b == 1;
            }
            case PrimitiveType::Byte:
                return in_.U8("a Byte");
            case PrimitiveType::SByte:
                return static_cast<int8_t>(in_.U8("an SByte"));
            case PrimitiveType::Char: {
                const uint8_t lead = in_.U8("a Char");
                // Length from the lead byte's high bits: 0x41 gives 1, 0xC3 gives 2 (0xC3 >> 5 is
                // 6), 0xE2 gives 3, 0xF0 gives 4. A continuation byte such as 0x80 matches no case
                // and gives 0.
                size_t n = lead < 0x80           ? 1
                           : (lead >> 5) == 0x6  ? 2
                           : (lead >> 4) == 0xE  ? 3
                           : (lead >> 3) == 0x1E ? 4
                                                 : 0;
                if (n == 0)
                    Fail(at, "Char byte " + Hex(lead) + " does not start a UTF-8 character");
                std::string utf8(1, static_cast<char>(lead));
                for (size_t i = 1; i < n; ++i) {
                    const uint8_t c = in_.U8("a Char");
                    // Each following byte must have the form 10xxxxxx.
                    if ((c & 0xC0) != 0x80) Fail(at, "Char is not valid UTF-8");
                    utf8.push_back(static_cast<char>(c));
                }
                return Char{std::move(utf8)};
            }
            case PrimitiveType::Decimal: {
                // A Decimal is stored as length-prefixed text; the cap of 128 bytes applies
                // whatever maxStringBytes allows.
                std::string text = in_.String("a Decimal", 128);
                if (!IsDecimalText(text)) Fail(at, "Decimal \"" + text + "\" is not a number");
                return Decimal{std::move(text)};
            }
            case PrimitiveType::Double:
                return in_.Le<double>("a Double");
            case PrimitiveType::Int16:
                return in_.Le<int16_t>("an Int16");
            case PrimitiveType::Int32:
                return in_.Le<int32_t>("an Int32");
            case PrimitiveType::Int64:
                return in_.Le<int64_t>("an Int64");
            case PrimitiveType::Single:
                return in_.Le<float>("a Single");
            case PrimitiveType::TimeSpan:
                return TimeSpan{in_.Le<int64_t>("a TimeSpan")};
            case PrimitiveType::DateTime: {
                const uint64_t raw = in_.Le<uint64_t>("a DateTime");
                // The low 62 bits are the ticks and the top two the kind: 0x8000000000000001 reads
                // as 1 tick of kind 2, local. The mask clears the sign bit too, so ticks cannot be
                // negative and only the upper bound needs a test.
                const auto ticks = static_cast<int64_t>(raw & 0x3FFFFFFFFFFFFFFFull);
                if (ticks > kMaxDateTimeTicks)
                    Fail(at,
                         "DateTime of " + std::to_string(ticks) + " ticks is past the year 9999");
                return DateTime{ticks, static_cast<uint8_t>(raw >> 62)};
            }
            case PrimitiveType::UInt16:
                return in_.Le<uint16_t>("a UInt16");
            case PrimitiveType::UInt32:
                return in_.Le<uint32_t>("a UInt32");
            case PrimitiveType::UInt64:
                return in_.Le<uint64_t>("a UInt64");
            case PrimitiveType::Null:
            case PrimitiveType::String:
                break;
        }
        // Reached only for a type without an untyped form. Callers check the code with
        // IsValuePrimitive first, so this guards against a new caller that does not.
        Fail(at, std::string(Name(type)) + " is not a value type");
    }

    // Reduces a declared type to what Resolve can test. Class names are dropped: a slot declared
    // as some class accepts any class or array, because the object may be of a derived type or
    // implement an interface.
    static Expect ExpectFor(const MemberType* t) {
        if (!t) return Expect::Any;
        switch (t->binary) {
            case BinaryType::String:
                return Expect::String;
            case BinaryType::SystemClass:
            case BinaryType::Class:
                return Expect::ClassOrArray;
            case BinaryType::PrimitiveArray:
                return Expect::PrimitiveArray;
            case BinaryType::StringArray:
                return Expect::StringArray;
            case BinaryType::ObjectArray:
                return Expect::ObjectArray;
            default:
                return Expect::Any;
        }
    }

    // Reads the value record of a member or item declared as `type` (nullptr: no declared
    // type, any record). A null run's count goes to `nullRun` (1 for a single null).
    Value ReadValue(const MemberType* type, const Slot& slot, int64_t& nullRun) {
        // Loops only because library records may come before the value; every other path returns
        // or fails.
        for (;;) {
            const size_t at = in_.Offset();
            const uint8_t byte = in_.U8("a value record");
            if (!IsRecordType(byte)) Fail(at, "unknown record type " + Hex(byte));
            const auto rt = static_cast<RecordType>(byte);
            // A slot without a declared type is treated as Object, which accepts any value record.
            const BinaryType declared = type ? type->binary : BinaryType::Object;
            // Does not return, as it ends in Fail; the code after each call relies on that and
            // runs only for a record that fits.
            auto mismatch = [&](const std::string& found) {
                Fail(at, found + " where " + Where(slot) + " expects " +
                             (type ? type->Describe() : std::string("a value")));
            };
            switch (rt) {
                case RecordType::BinaryLibrary:
                    ReadLibrary(at);
                    // Goes on with the surrounding loop, not the switch: the value itself is still
                    // to be read.
                    continue;
                case RecordType::ObjectNull:
                    nullRun = 1;
                    return Value::Null();
                case RecordType::ObjectNullMultiple256:
                    // The count can be 0 here. ReadClass refuses it, as a member needs exactly one
                    // null; in ReadArray it adds no item and reading goes on with the next record.
                    nullRun = in_.U8("a null count");
                    return Value::Null();
                case RecordType::ObjectNullMultiple: {
                    const int32_t n = in_.I32("a null count");
                    if (n <= 0)
                        Fail(at + 1, "null count " + std::to_string(n) + " is not positive");
                    nullRun = n;
                    return Value::Null();
                }
                case RecordType::MemberReference: {
                    const int32_t id = in_.I32("a reference");
                    if (id <= 0)
                        Fail(at + 1, "reference to id " + std::to_string(id) +
                                         "; references name positive ids");
                    // Only noted, not looked up, because the target may come later in the stream.
                    // The returned value holds just the id, so nothing needs patching once the
                    // target is known.
                    refs_.push_back(PendingRef{id, at, ExpectFor(type),
                                               type ? type->primitive : PrimitiveType::Null});
                    return Value::Ref(id);
                }
                case RecordType::MemberPrimitiveTyped: {
                    // A boxed value fits a slot declared as Object, or as a system class, which is
                    // how a system interface or base type such as System.IComparable is declared.
                    if (declared != BinaryType::Object && declared != BinaryType::SystemClass)
                        mismatch("a boxed primitive");
                    const size_t pat = in_.Offset();
                    const uint8_t p = in_.U8("a primitive type code");
                    if (!IsValuePrimitive(p))
                        Fail(pat,
                             "primitive type code " + std::to_string(p) + " is not a value type");
                    return Value::Of(ReadPrimitive(static_cast<PrimitiveType>(p)));
                }
                case RecordType::BinaryObjectString:
                    if (declared != BinaryType::Object && declared != BinaryType::String)
                        mismatch("a string");
                    // The string becomes an object of its own even when written in place, so later
                    // slots can refer to it by its id.
                    return Value::Ref(ReadString(at, true));
                default:
                    break;
            }
            if (IsClassRecord(rt)) {
                if (declared != BinaryType::Object && declared != BinaryType::SystemClass &&
                    declared != BinaryType::Class)
                    mismatch("a class record");
                return Value::Ref(ReadClass(rt, at, true));
            }
            if (IsArrayRecord(rt))
                Fail(at, "an array record inside " + Where(slot) +
                             "; arrays are records of their own, used by reference");
            Fail(at, "a " + std::string(Name(rt)) + " record where " + Where(slot) +
                         " expects a value");
        }
    }

    int32_t ReadString(size_t at, bool inlined) {
        const int32_t id = in_.I32("a string record");
        if (id <= 0) Fail(at + 1, "string id " + std::to_string(id) + " is not positive");
        std::string value = in_.String("a string", limits_.maxStringBytes);
        // Strings go into the same id space and object count as classes and arrays.
        AddObject(id, at, inlined, StringObject{std::move(value)});
        return id;
    }

    // A member listed twice would be read by whichever copy a lookup meets first; the runtime
    // refuses such a class, and so does this reader, naming the member listed again.
    static void CheckMemberNames(const ClassInfo& ci, const std::vector<size_t>& nameAt) {
        std::vector<uint32_t> order(ci.memberNames.size());
        for (uint32_t i = 0; i < order.size(); ++i) order[i] = i;
        // Stability keeps equal names in listing order, so the right one of two equal neighbours
        // is always a later listing. For b, a, b, a the order becomes 1, 3, 0, 2.
        std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
            return ci.memberNames[a] < ci.memberNames[b];
        });
        size_t again = order.size();  // the earliest second listing of any name
        // Takes the smallest index among the repeats: in b, a, b, a the pairs give 3 and then 2,
        // so member 2, the second b, is named.
        for (size_t k = 1; k < order.size(); ++k)
            if (ci.memberNames[order[k]] == ci.memberNames[order[k - 1]])
                again = std::min<size_t>(again, order[k]);
        if (again == order.size()) return;
        Fail(nameAt[again],
             "class '" + ci.name + "' lists member '" + ci.memberNames[again] + "' twice");
    }

    // Reads the class record and then its values, in three stages whose order matters: metadata
    // (read here or looked up), the object's entry in the graph, then the values, which may
    // recurse. Returns the object's id; the values are attached last.
    int32_t ReadClass(RecordType rt, size_t at, bool inlined) {
        int32_t id = 0;
        std::shared_ptr<const ClassInfo> info;
        if (rt == RecordType::ClassWithId) {
            id = in_.I32("a ClassWithId record");
            const size_t metaAt = in_.Offset();
            const int32_t metadataId = in_.I32("a ClassWithId record");
            // The metadata id is the object id of an earlier record that spelled the class out.
            // Ids of ClassWithId objects are not entered, so naming one of those fails here.
            auto it = metadata_.find(metadataId);
            if (it == metadata_.end())
                Fail(metaAt, "ClassWithId names metadata id " + std::to_string(metadataId) +
                                 ", which no earlier class record defines");
            info = it->second;
        } else {
            ClassInfo ci;
            id = in_.I32("a class record");
            ci.name = in_.String("a class name", limits_.maxStringBytes);
            const size_t countAt = in_.Offset();
            const int32_t count = in_.I32("a member count");
            if (count < 0) Fail(countAt, "member count " + std::to_string(count) + " is negative");
            if (count > limits_.maxMembers)
                Fail(countAt, "member count " + std::to_string(count) + " is over the limit of " +
                                  std::to_string(limits_.maxMembers));
            ci.hasTypes = rt == RecordType::ClassWithMembersAndTypes ||
                          rt == RecordType::SystemClassWithMembersAndTypes;
            // Each member takes at least a name byte and a value byte, plus a type byte.
            const size_t perMember = ci.hasTypes ? 3 : 2;
            // Refuses an impossible count before anything is reserved for it: with 10 bytes left,
            // a typed class can have at most 3 members (10 / 3).
            if (static_cast<size_t>(count) > in_.Remaining() / perMember)
                Fail(countAt, "member count " + std::to_string(count) + " cannot fit in the " +
                                  std::to_string(in_.Remaining()) + " bytes left");
            ci.memberNames.reserve(static_cast<size_t>(count));
            std::vector<size_t> nameAt;
            // Offset of each member's name, so that CheckMemberNames can point at the repeated
            // one.
            nameAt.reserve(static_cast<size_t>(count));
            for (int32_t i = 0; i < count; ++i) {
                nameAt.push_back(in_.Offset());
                ci.memberNames.push_back(in_.String("a member name", limits_.maxStringBytes));
            }
            CheckMemberNames(ci, nameAt);
            if (ci.hasTypes) {
                // Two passes, because the stream lists all the type bytes first and only then the
                // extra data of those types that have any; reading both per member would take the
                // next type byte for a type code or a name.
                std::vector<BinaryType> binaries;
                binaries.reserve(static_cast<size_t>(count));
                for (int32_t i = 0; i < count; ++i) binaries.push_back(ReadBinaryType());
                ci.memberTypes.reserve(static_cast<size_t>(count));
                for (BinaryType b : binaries) ci.memberTypes.push_back(ReadTypeInfo(b));
            }
            // Only these two records end in a library id. For the System variants libraryId stays
            // 0, which stands for the system library.
            if (rt == RecordType::ClassWithMembers || rt == RecordType::ClassWithMembersAndTypes) {
                const size_t libAt = in_.Offset();
                ci.libraryId = in_.I32("a library id");
                CheckLibrary(ci.libraryId, libAt);
            }
            info = std::make_shared<const ClassInfo>(std::move(ci));
        }
        // Entered with no values yet. Nested records then cannot reuse the id, and objects are
        // listed in the order their records start, an outer one before those inside it.
        AddObject(id, at, inlined, ClassObject{info, {}});
        // Entered before the values are read, since a member may itself hold an object of this
        // class written as a ClassWithId. AddObject has already refused a repeated id, so emplace
        // finds the key free.
        if (rt != RecordType::ClassWithId) metadata_.emplace(id, info);

        const size_t count = info->memberNames.size();
        // Counted per object, not per class: a ClassWithId record is only 9 bytes long but claims
        // all the members of the class it names.
        CountValues(count, at, [&] { return "class '" + info->name + "'"; });
        Enter(at);
        std::vector<Value> values;
        values.reserve(count);
        Slot slot{info.get(), 0, id};
        for (size_t i = 0; i < count; ++i) {
            slot.member = i;
            const MemberType* type = info->hasTypes ? &info->memberTypes[i] : nullptr;
            // A member declared primitive has no record byte in front of its value, so it must not
            // go through ReadValue.
            if (type && type->binary == BinaryType::Primitive) {
                values.push_back(Value::Of(ReadPrimitive(type->primitive)));
                continue;
            }
            const size_t valueAt = in_.Offset();
            int64_t run = 1;
            Value v = ReadValue(type, slot, run);
            // One null record may stand for several array items, but a member takes exactly one. A
            // run record with count 1 is accepted as a plain null.
            if (v.IsNull() && run != 1)
                Fail(valueAt,
                     "a run of " + std::to_string(run) + " nulls in the place of " + Where(slot));
            values.push_back(std::move(v));
        }
        --depth_;
        // Looked up again by id: nested objects were added in the meantime, and no pointer to the
        // placeholder was kept.
        std::get<ClassObject>(graph_.Find(id)->body).values = std::move(values);
        return id;
    }

    // Handles both forms, the general BinaryArray with shape, bounds and item type, and the three
    // short ones with just an id and a length. Both fill the same fields, so everything from the
    // id check down is common to them.
    int32_t ReadArray(RecordType rt, size_t at) {
        ArrayObject a;
        int32_t id = 0;
        if (rt == RecordType::BinaryArray) {
            id = in_.I32("an array record");
            const size_t kindAt = in_.Offset();
            const uint8_t kind = in_.U8("an array shape");
            if (!IsArrayKind(kind)) Fail(kindAt, "unknown array shape " + Hex(kind));
            a.kind = static_cast<ArrayKind>(kind);
            const size_t rankAt = in_.Offset();
            const int32_t rank = in_.I32("an array rank");
            if (rank < 1 || rank > limits_.maxRank)
                Fail(rankAt, "array rank " + std::to_string(rank) + " is not between 1 and " +
                                 std::to_string(limits_.maxRank));
            const bool rectangular =
                a.kind == ArrayKind::Rectangular || a.kind == ArrayKind::RectangularOffset;
            // Checked before any length is read: Single and Jagged arrays have one dimension, a
            // jagged one being an array whose items are arrays.
            if (!rectangular && rank != 1)
                Fail(rankAt, std::string(Name(a.kind)) + " array of rank " + std::to_string(rank) +
                                 "; only rectangular arrays have more than one dimension");
            for (int32_t i = 0; i < rank; ++i) {
                const size_t lenAt = in_.Offset();
                const int32_t len = in_.I32("an array length");
                if (len < 0) Fail(lenAt, "array length " + std::to_string(len) + " is negative");
                a.lengths.push_back(len);
            }
            // All the lengths come before all the bounds in the stream, hence two loops rather
            // than one per dimension.
            for (int32_t i = 0; i < rank; ++i) {
                if (!IsOffsetKind(a.kind)) {
                    a.lowerBounds.push_back(0);
                    continue;
                }
                const size_t lbAt = in_.Offset();
                const int32_t lb = in_.I32("an array lower bound");
                // Widened to 64 bits so that the sum cannot overflow. A bound of 2147483647 with
                // length 1 just fits; with length 2 the last index would be 2147483648 and is
                // refused.
                if (int64_t{lb} + a.lengths[static_cast<size_t>(i)] - 1 >
                    std::numeric_limits<int32_t>::max())
                    Fail(lbAt,
                         "lower bound " + std::to_string(lb) + " puts the last index past 2^31");
                a.lowerBounds.push_back(lb);
            }
            a.element = ReadTypeInfo(ReadBinaryType());
        } else {
            id = in_.I32("an array record");
            const size_t lenAt = in_.Offset();
            const int32_t len = in_.I32("an array length");
            if (len < 0) Fail(lenAt, "array length " + std::to_string(len) + " is negative");
            a.lengths = {len};
            a.lowerBounds = {0};
            if (rt == RecordType::ArraySinglePrimitive) {
                a.element = ReadTypeInfo(BinaryType::Primitive);
            } else {
                a.element = rt == RecordType::ArraySingleString ? MemberType::String()
                                                                : MemberType::Object();
            }
        }
        if (id <= 0) Fail(at + 1, "array id " + std::to_string(id) + " is not positive");

        // The item count is the product of the lengths: 3 by 4 gives 12, and a length of 0 gives
        // an empty array whose item loop does not run. The limit is tested after each factor,
        // which keeps the running product from growing through many dimensions until it wraps.
        uint64_t total = 1;
        for (int32_t len : a.lengths) {
            total *= static_cast<uint64_t>(len);
            if (total > limits_.maxValues)
                Fail(at, "array of more than " + std::to_string(limits_.maxValues) + " items");
        }
        auto what = [&] { return "array of " + std::to_string(total) + " items"; };
        CountValues(static_cast<size_t>(total), at, what);
        const bool primitive = a.element.binary == BinaryType::Primitive;
        // Primitive items each take at least MinSize bytes, so a false length is caught before
        // memory is reserved: 10 bytes left hold at most 2 Int32 values. Other items get no such
        // test, as one short null run can stand for a great many of them; for those only the value
        // limit applies.
        if (primitive && total > in_.Remaining() / MinSize(a.element.primitive))
            Fail(at, what() + " of " + std::string(Name(a.element.primitive)) +
                         " cannot fit in the " + std::to_string(in_.Remaining()) + " bytes left");

        // A copy, because the array is moved into the graph on the next line while its item type
        // is still needed for every item.
        const MemberType element = a.element;
        AddObject(id, at, false, std::move(a));
        Enter(at);
        std::vector<Value> items;
        items.reserve(static_cast<size_t>(total));
        const Slot slot{nullptr, 0, id};
        // Counts items, not records, as a null run adds several at once.
        while (items.size() < total) {
            if (primitive) {
                items.push_back(Value::Of(ReadPrimitive(element.primitive)));
                continue;
            }
            const size_t valueAt = in_.Offset();
            int64_t run = 1;
            Value v = ReadValue(&element, slot, run);
            if (!v.IsNull()) {
                items.push_back(std::move(v));
                continue;
            }
            const uint64_t left = total - items.size();
            // For 5 items with one already read, a run of 4 fills the array exactly and a run of 5
            // is refused, so items never outgrow the lengths.
            if (static_cast<uint64_t>(run) > left)
                Fail(valueAt, "a run of " + std::to_string(run) + " nulls overflows the " +
                                  std::to_string(left) + " items left in array " +
                                  std::to_string(id));
            items.insert(items.end(), static_cast<size_t>(run), Value::Null());
        }
        --depth_;
        std::get<ArrayObject>(graph_.Find(id)->body).items = std::move(items);
        return id;
    }

    // ---- method messages ------------------------------------------------------------------

    void CheckFlags(int32_t flags, bool call, size_t at) {
        // The bits 0x1 to 0x2000 and 0x8000. This leaves 0x4000 and everything from 0x10000 up as
        // unknown.
        constexpr int32_t kKnown = 0x3FFF | MessageFlags::GenericMethod;
        if (flags & ~kKnown)
            Fail(at, "message flags " + Hex(static_cast<uint32_t>(flags)) + " set unknown bits");
        auto count = [&](int32_t mask) {
            return std::popcount(static_cast<uint32_t>(flags & mask));
        };
        // Counts the set bits per category; the masks group the MessageFlags constants, 0xF being
        // the four argument forms and 0x1E00 the four return forms. So 0x11 (NoArgs, NoContext)
        // gives one each and passes, while 0x3 gives two argument flags and fails.
        const int args = count(0xF), context = count(0x70), signature = count(0x80),
                  ret = count(0x1E00), exception = count(0x2000), generic = count(0x8000);
        if (args > 1 || context > 1 || ret > 1)
            Fail(at, "message flags " + Hex(static_cast<uint32_t>(flags)) +
                         " set two flags of one category");
        // An exception takes the place of arguments and return value, and a method signature
        // belongs to a call, so it cannot go with either a return value or an exception.
        if ((args && exception) || (ret && exception) || (ret && signature) ||
            (exception && signature))
            Fail(at, "message flags " + Hex(static_cast<uint32_t>(flags)) +
                         " combine categories that exclude each other");
        if (call && (ret || exception)) Fail(at, "a method call with return or exception flags");
        if (!call && (signature || generic))
            Fail(at, "a method return with signature or generic-method flags");
    }

    // Unlike class and member names, strings in method records have a type code in front of their
    // length.
    std::string ReadStringWithCode(std::string_view what) {
        const size_t at = in_.Offset();
        const uint8_t code = in_.U8(what);
        if (code != static_cast<uint8_t>(PrimitiveType::String))
            Fail(at, std::string(what) + " has type code " + std::to_string(code) +
                         " instead of String (18)");
        return in_.String(what, limits_.maxStringBytes);
    }

    CodedValue ReadValueWithCode() {
        const size_t at = in_.Offset();
        const uint8_t code = in_.U8("a value with code");
        CodedValue v;
        // A null is the code alone, with no bytes after it, so v.value stays empty.
        if (code == static_cast<uint8_t>(PrimitiveType::Null)) {
            v.type = PrimitiveType::Null;
        } else if (code == static_cast<uint8_t>(PrimitiveType::String)) {
            v.type = PrimitiveType::String;
            v.text = in_.String("a string value", limits_.maxStringBytes);
        } else if (IsValuePrimitive(code)) {
            v.type = static_cast<PrimitiveType>(code);
            v.value = ReadPrimitive(v.type);
        } else {
            Fail(at, "unknown primitive type code " + std::to_string(code));
        }
        return v;
    }

    std::vector<CodedValue> ReadArgs() {
        const size_t at = in_.Offset();
        const int32_t n = in_.I32("an argument count");
        if (n < 0) Fail(at, "argument count " + std::to_string(n) + " is negative");
        // Every argument takes at least its one-byte code, so a count above the bytes left is
        // false and is refused before the reserve.
        if (static_cast<size_t>(n) > in_.Remaining())
            Fail(at, "argument count " + std::to_string(n) + " cannot fit in the " +
                         std::to_string(in_.Remaining()) + " bytes left");
        CountValues(static_cast<size_t>(n), at, [] { return std::string("the argument list"); });
        std::vector<CodedValue> args;
        args.reserve(static_cast<size_t>(n));
        for (int32_t i = 0; i < n; ++i) args.push_back(ReadValueWithCode());
        return args;
    }

    // The fields have no tags, so they must be read in exactly this order: method name, type name,
    // context, arguments. Only the inline forms stand in this record; with an "in array" flag the
    // optional field stays empty here.
    void ReadMethodCall(size_t at) {
        MethodCall m;
        m.flags = in_.I32("a method call");
        CheckFlags(m.flags, true, at + 1);
        m.methodName = ReadStringWithCode("a method name");
        m.typeName = ReadStringWithCode("a type name");
        if (m.flags & MessageFlags::ContextInline)
            m.callContext = ReadStringWithCode("a call context");
        if (m.flags & MessageFlags::ArgsInline) m.args = ReadArgs();
        // Set last, once the record is complete; from then on ReadTopLevel refuses another method
        // record.
        graph_.methodCall = std::move(m);
    }

    void ReadMethodReturn(size_t at) {
        MethodReturn m;
        m.flags = in_.I32("a method return");
        CheckFlags(m.flags, false, at + 1);
        // The return value comes first here, before the context and the arguments.
        if (m.flags & MessageFlags::ReturnValueInline) m.returnValue = ReadValueWithCode();
        if (m.flags & MessageFlags::ContextInline)
            m.callContext = ReadStringWithCode("a call context");
        if (m.flags & MessageFlags::ArgsInline) m.args = ReadArgs();
        graph_.methodReturn = std::move(m);
    }

    // ---- after the end record ---------------------------------------------------------------

    static bool Fits(const PendingRef& r, const Object& o) {
        const ArrayObject* a = o.AsArray();
        switch (r.expect) {
            case Expect::Any:
                return true;
            case Expect::String:
                return o.AsString() != nullptr;
            case Expect::ClassOrArray:
                // Accepts whatever is not a string, class or array alike, without comparing class
                // names.
                return o.AsString() == nullptr;
            case Expect::PrimitiveArray:
                return a && a->IsSimple() && a->element.binary == BinaryType::Primitive &&
                       a->element.primitive == r.primitive;
            case Expect::StringArray:
                return a && a->IsSimple() && a->element.binary == BinaryType::String;
            case Expect::ObjectArray:
                return a && a->IsSimple() && a->element.binary == BinaryType::Object;
        }
        return false;
    }

    static std::string Expected(const PendingRef& r) {
        switch (r.expect) {
            case Expect::String:
                return "a string";
            case Expect::ClassOrArray:
                return "a class or an array";
            case Expect::PrimitiveArray:
                return "an array of " + std::string(Name(r.primitive));
            case Expect::StringArray:
                return "an array of strings";
            case Expect::ObjectArray:
                return "an array of objects";
            case Expect::Any:
                break;
        }
        return "a value";
    }

    // Checks each reference now that all the objects are known. It changes nothing in the graph,
    // which may hold cycles; every reference is tested on its own, without following it further.
    void Resolve() {
        for (const PendingRef& r : refs_) {
            const Object* target = graph_.Find(r.id);
            if (!target)
                Fail(r.offset, "reference to object " + std::to_string(r.id) +
                                   ", which the stream never defines");
            if (!Fits(r, *target))
                Fail(r.offset, "reference to object " + std::to_string(r.id) + " expects " +
                                   Expected(r) + " but finds a " + target->Describe());
        }
        // A message stream is entered through its method record, so only a stream without one must
        // define its root. Offset 1 is the root id in the header, right after the record byte.
        if (!graph_.methodCall && !graph_.methodReturn && !graph_.Root())
            Fail(1, "the header names root object " + std::to_string(graph_.header.rootId) +
                        ", which the stream never defines");
    }
};

}  // namespace

ReadResult Reader::Read(std::span<const uint8_t> bytes, const ReadLimits& limits) {
    // A new Parser for each call, so nothing carries over from one stream to the next.
    return Parser(bytes, limits).Run();
}

}  // namespace engine::nrbf
