// The reader as the guard of outside input: streams built to lie about lengths, counts, ranks,
// ids and types, to nest without end or to point nowhere are each refused with one line that
// names the byte and the reason; truncated and bit-flipped copies of real streams never crash
// it. The method-message records of the format document's worked example read completely.
#include <algorithm>
#include <iterator>

#include "engine/nrbf/ByteWriter.h"
#include "engine/nrbf/Writer.h"
#include "tests/engine/nrbf/NrbfTestSupport.h"

namespace engine::nrbf::test {
namespace {

// A stream under construction: the header is written first.
struct Stream {
    // Left open to callers because not every value has a shorthand below: the DateTime case writes
    // its 64-bit number through `w.Le` directly.
    ByteWriter w;
    // Writes one record byte and four Int32 values, 17 bytes in all, so the first record a case
    // adds starts at byte 17. The offsets in the expected messages rest on this. In the case of an
    // object taking a library's id, the library record takes 1 + 4 + 2 bytes, the class record
    // begins at 24 and its id at 25. `root` is the id of the object the stream claims as its top;
    // the method message cases pass 0.
    explicit Stream(int32_t root = 1) {
        w.Record(RecordType::SerializedStreamHeader);
        w.I32(root);
        // The header id, followed by the major and minor version, here 1.0. A case that needs
        // another version has to write its header by hand.
        w.I32(-1);
        w.I32(1);
        w.I32(0);
    }
    // Each shorthand writes through the comma operator and then returns the stream itself, so a
    // whole case can be one chained expression on a temporary. The temporary lives until that full
    // expression ends, which is long enough for `Bytes` to take the result.
    Stream& R(RecordType t) { return w.Record(t), *this; }
    // Writes a single byte as it is: type codes, array shapes and ranks of one byte, and also
    // string lengths that lie. A length of 0x7F followed by the lone byte 'a' and the end record
    // claims 127 bytes where only two are left.
    Stream& B(uint8_t b) { return w.U8(b), *this; }
    Stream& I(int32_t v) { return w.I32(v), *this; }
    // Writes the length and then the text, so the two agree. A case about a wrong string length
    // must spell out its length bytes with `B` instead.
    Stream& S(std::string_view s) { return w.String(s), *this; }
    // Closes the stream properly. Cases that expect a fault found only once everything has been
    // read, such as a dangling reference, need it, or the missing end record could be reported in
    // its place. Cases refused earlier may leave it out.
    Stream& End() { return R(RecordType::MessageEnd); }
    // Comes last in a chain, since it returns the bytes and not the stream.
    std::vector<uint8_t> Bytes() { return w.Take(); }
};

// Bytes with no header in front, for input that is not a stream from its first byte on.
std::vector<uint8_t> Raw(std::initializer_list<uint8_t> bytes) {
    return bytes;
}

// Runs a table of small streams, each built around one defect, and checks both the refusal and the
// form of its message. A new case needs a name, the bytes and a piece of the expected message;
// everything around the defect should be valid, so that the reader cannot stop earlier for another
// reason.
TEST(NrbfHardeningTest, MalformedStreamsAreRefusedWithOffsetAndReason) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        // A part of the message, not all of it. A case includes the "byte N: " prefix where the
        // position itself is under test, as with the member listed twice at byte 36.
        std::string reason;
    };
    // Builds 100 classes, each sitting in the single member of the one before it. The records
    // carry no member types, so a class is acceptable as the value and depth is the only thing
    // wrong; the limit named in the expected message is 64.
    auto nested = [] {
        Stream s;
        // The loop counter doubles as the object id, because a repeated id would be refused before
        // the depth limit is reached.
        for (int i = 1; i <= 100; ++i)
            s.R(RecordType::SystemClassWithMembers).I(i).S("Box").I(1).S("inner");
        // Gives the innermost member its value, so the stream is complete apart from its depth.
        s.R(RecordType::ObjectNull);
        return s.End().Bytes();
    };
    // Some numbers are picked to catch arithmetic that wraps. Three lengths of 65536 multiply to
    // 2^48, and the first two alone give 2^32, which is 0 in 32 bits. The length bytes FF FF FF FF
    // 0F carry seven bits each, lowest first, and make 0xFFFFFFFF, one bit too wide for 31. A
    // lower bound of 0x7FFFFFFF with 10 items puts the last index at 2147483656. The two billion
    // nulls take only a few bytes, so a check against the bytes left would not be enough there.
    const std::vector<Case> cases = {
        {"not a stream", Raw({'P', 'K', 3, 4}), "not an MS-NRBF stream"},
        {"empty file", {}, "the stream ends inside the header"},
        {"version 2.0",
         [] {
             // Uses the writer directly because `Stream` always puts version 1.0 in its header.
             ByteWriter w;
             w.Record(RecordType::SerializedStreamHeader);
             // Root id 1, header id -1, major version 2, minor version 0.
             for (int32_t v : {1, -1, 2, 0}) w.I32(v);
             return w.Take();
         }(),
         "format version 2.0"},
        {"no end record", Stream().R(RecordType::BinaryObjectString).I(1).S("x").Bytes(),
         "no end record"},
        {"unknown record type", Stream().B(0x13).Bytes(), "unknown record type 0x13"},
        {"second header", Stream().R(RecordType::SerializedStreamHeader).Bytes(), "second header"},
        {"reference outside a container",
         Stream().R(RecordType::MemberReference).I(1).End().Bytes(),
         "MemberReference record outside"},
        {"string longer than the bytes left",
         Stream().R(RecordType::BinaryObjectString).I(1).B(0x7F).B('a').End().Bytes(),
         "string of 127 bytes, but only"},
        {"string length past 31 bits",
         Stream()
             .R(RecordType::BinaryObjectString)
             .I(1)
             .B(0xFF)
             .B(0xFF)
             .B(0xFF)
             .B(0xFF)
             .B(0x0F)
             .Bytes(),
         "does not fit in 31 bits"},
        {"member count past the limit",
         Stream().R(RecordType::SystemClassWithMembersAndTypes).I(1).S("A").I(0x7FFFFFFF).Bytes(),
         "member count 2147483647 is over the limit"},
        {"member count past the bytes left",
         Stream()
             .R(RecordType::SystemClassWithMembersAndTypes)
             .I(1)
             .S("A")
             .I(5000)
             .S("m")
             .End()
             .Bytes(),
         "cannot fit in the"},
        {"negative member count",
         Stream().R(RecordType::SystemClassWithMembers).I(1).S("A").I(-1).Bytes(),
         "member count -1 is negative"},
        {"two billion nulls in an object array",
         Stream()
             .R(RecordType::ArraySingleObject)
             .I(1)
             .I(0x7FFFFFFF)
             .R(RecordType::ObjectNullMultiple)
             .I(0x7FFFFFFF)
             .End()
             .Bytes(),
         "array of more than 2097152 items"},
        {"primitive array longer than the bytes left",
         Stream().R(RecordType::ArraySinglePrimitive).I(1).I(1000000).B(8).End().Bytes(),
         "cannot fit in the"},
        {"rectangular array whose lengths multiply past the limit",
         Stream()
             .R(RecordType::BinaryArray)
             .I(1)
             .B(2)
             .I(3)
             .I(65536)
             .I(65536)
             .I(65536)
             .B(2)
             .End()
             .Bytes(),
         "array of more than"},
        {"rank 0", Stream().R(RecordType::BinaryArray).I(1).B(0).I(0).Bytes(),
         "rank 0 is not between 1 and 32"},
        {"rank 40", Stream().R(RecordType::BinaryArray).I(1).B(2).I(40).Bytes(),
         "rank 40 is not between"},
        {"single array of rank 2", Stream().R(RecordType::BinaryArray).I(1).B(0).I(2).Bytes(),
         "only rectangular arrays"},
        {"negative array length", Stream().R(RecordType::ArraySingleObject).I(1).I(-5).Bytes(),
         "array length -5 is negative"},
        {"unknown array shape", Stream().R(RecordType::BinaryArray).I(1).B(9).Bytes(),
         "unknown array shape 0x09"},
        {"lower bound past 2^31",
         Stream().R(RecordType::BinaryArray).I(1).B(3).I(1).I(10).I(0x7FFFFFFF).Bytes(),
         "puts the last index past 2^31"},
        {"object id used twice",
         Stream()
             .R(RecordType::ArraySingleString)
             .I(1)
             .I(2)
             .R(RecordType::BinaryObjectString)
             .I(2)
             .S("a")
             .R(RecordType::BinaryObjectString)
             .I(2)
             .S("b")
             .End()
             .Bytes(),
         "object id 2 is used twice"},
        {"object id 0",
         Stream().R(RecordType::SystemClassWithMembers).I(0).S("A").I(0).End().Bytes(),
         "object id 0"},
        {"library id used twice",
         Stream()
             .R(RecordType::BinaryLibrary)
             .I(2)
             .S("A")
             .R(RecordType::BinaryLibrary)
             .I(2)
             .S("B")
             .Bytes(),
         "library id 2 is defined twice"},
        // Libraries and objects share one numbering, as the runtime's reader keeps them.
        {"object taking a library's id",
         Stream()
             .R(RecordType::BinaryLibrary)
             .I(2)
             .S("A")
             .R(RecordType::SystemClassWithMembers)
             .I(2)
             .S("B")
             .I(0)
             .End()
             .Bytes(),
         "byte 25: object id 2 is used twice (first by a library)"},
        {"library taking an object's id",
         Stream()
             .R(RecordType::SystemClassWithMembers)
             .I(1)
             .S("B")
             .I(0)
             .R(RecordType::BinaryLibrary)
             .I(1)
             .S("A")
             .End()
             .Bytes(),
         "library id 1 is used twice (first by the class 'B' at byte 17)"},
        // The report names the member listed again ("y" at the third place), at its own bytes.
        {"a member listed twice",
         Stream()
             .R(RecordType::SystemClassWithMembers)
             .I(1)
             .S("Point")
             .I(4)
             .S("x")
             .S("y")
             .S("y")
             .S("x")
             .Bytes(),
         "byte 36: class 'Point' lists member 'y' twice"},
        {"dangling reference",
         Stream()
             .R(RecordType::ArraySingleObject)
             .I(1)
             .I(1)
             .R(RecordType::MemberReference)
             .I(5)
             .End()
             .Bytes(),
         "reference to object 5, which the stream never defines"},
        {"negative reference",
         Stream()
             .R(RecordType::ArraySingleObject)
             .I(1)
             .I(1)
             .R(RecordType::MemberReference)
             .I(-5)
             .End()
             .Bytes(),
         "references name positive ids"},
        {"string array item pointing at an array",
         Stream()
             .R(RecordType::ArraySingleString)
             .I(1)
             .I(1)
             .R(RecordType::MemberReference)
             .I(2)
             .R(RecordType::ArraySingleObject)
             .I(2)
             .I(0)
             .End()
             .Bytes(),
         "expects a string but finds a array"},
        {"Int32[] member pointing at a string",
         Stream()
             .R(RecordType::SystemClassWithMembersAndTypes)
             .I(1)
             .S("A")
             .I(1)
             .S("xs")
             .B(7)
             .B(8)
             .R(RecordType::MemberReference)
             .I(2)
             .R(RecordType::BinaryObjectString)
             .I(2)
             .S("no")
             .End()
             .Bytes(),
         "expects an array of Int32 but finds a string"},
        {"class in a String member",
         Stream()
             .R(RecordType::SystemClassWithMembersAndTypes)
             .I(1)
             .S("A")
             .I(1)
             .S("s")
             .B(1)
             .R(RecordType::SystemClassWithMembers)
             .I(2)
             .S("B")
             .I(0)
             .End()
             .Bytes(),
         "a class record where member 's' of class 'A' expects String"},
        {"boxed primitive in a Class member",
         Stream()
             .R(RecordType::BinaryLibrary)
             .I(3)
             .S("L")
             .R(RecordType::ClassWithMembersAndTypes)
             .I(1)
             .S("A")
             .I(1)
             .S("c")
             .B(4)
             .S("B")
             .I(3)
             .I(3)
             .R(RecordType::MemberPrimitiveTyped)
             .B(8)
             .I(7)
             .End()
             .Bytes(),
         "a boxed primitive where member 'c' of class 'A' expects Class B"},
        {"array record in place of a member",
         Stream()
             .R(RecordType::SystemClassWithMembers)
             .I(1)
             .S("A")
             .I(1)
             .S("m")
             .R(RecordType::ArraySingleObject)
             .I(2)
             .I(0)
             .End()
             .Bytes(),
         "arrays are records of their own"},
        {"ClassWithId with unknown metadata",
         Stream().R(RecordType::ClassWithId).I(1).I(9).End().Bytes(),
         "metadata id 9, which no earlier class record defines"},
        {"class of an undefined library",
         Stream().R(RecordType::ClassWithMembers).I(1).S("A").I(0).I(4).End().Bytes(),
         "library id 4 has no library record before it"},
        {"member type code 9",
         Stream()
             .R(RecordType::SystemClassWithMembersAndTypes)
             .I(1)
             .S("A")
             .I(1)
             .S("m")
             .B(9)
             .End()
             .Bytes(),
         "unknown member type 0x09"},
        {"primitive member of type String",
         Stream()
             .R(RecordType::SystemClassWithMembersAndTypes)
             .I(1)
             .S("A")
             .I(1)
             .S("m")
             .B(0)
             .B(18)
             .End()
             .Bytes(),
         "primitive type code 18 is not a value type"},
        {"Boolean byte 2",
         Stream()
             .R(RecordType::SystemClassWithMembersAndTypes)
             .I(1)
             .S("A")
             .I(1)
             .S("b")
             .B(0)
             .B(1)
             .B(2)
             .End()
             .Bytes(),
         "Boolean byte 0x02 is neither 0 nor 1"},
        {"Decimal that is no number",
         Stream().R(RecordType::ArraySinglePrimitive).I(1).I(1).B(5).S("1.2.3").End().Bytes(),
         "Decimal \"1.2.3\" is not a number"},
        {"DateTime past the year 9999",
         [] {
             // A lambda called on the spot, since the 64-bit value has no shorthand and breaks the
             // chain.
             Stream s;
             s.R(RecordType::ArraySinglePrimitive).I(1).I(1).B(13);
             // Sets the low 62 bits, which hold the 100-nanosecond ticks of a DateTime, and leaves
             // the two kind bits above them at 0. That is about 4.6e18 ticks, while the last
             // moment of the year 9999 lies near 3.16e18.
             s.w.Le(uint64_t{0x3FFFFFFFFFFFFFFFull});
             return s.End().Bytes();
         }(),
         "past the year 9999"},
        {"null run overflowing its array",
         Stream()
             .R(RecordType::ArraySingleObject)
             .I(1)
             .I(2)
             .R(RecordType::ObjectNullMultiple256)
             .B(3)
             .End()
             .Bytes(),
         "a run of 3 nulls overflows the 2 items left"},
        {"null run in a class member",
         Stream()
             .R(RecordType::SystemClassWithMembers)
             .I(1)
             .S("A")
             .I(2)
             .S("a")
             .S("b")
             .R(RecordType::ObjectNullMultiple256)
             .B(2)
             .End()
             .Bytes(),
         "a run of 2 nulls in the place of member 'a'"},
        {"nesting without end", nested(), "nested more than 64 deep"},
        {"root never defined",
         Stream(7).R(RecordType::BinaryObjectString).I(2).S("x").End().Bytes(),
         "root object 7, which the stream never defines"},
        {"method call with return flags",
         Stream(0)
             .R(RecordType::MethodCall)
             .I(MessageFlags::NoArgs | MessageFlags::ReturnValueVoid)
             .Bytes(),
         "a method call with return or exception flags"},
        {"method flags with two of one category",
         Stream(0)
             .R(RecordType::MethodReturn)
             .I(MessageFlags::NoArgs | MessageFlags::ArgsInline)
             .Bytes(),
         "two flags of one category"},
        {"method name without its String code",
         Stream(0).R(RecordType::MethodCall).I(MessageFlags::NoArgs).B(8).Bytes(),
         "instead of String (18)"},
    };
    for (const Case& c : cases) {
        // Adds the case name to every failure below, which would otherwise show only the shared
        // line numbers.
        SCOPED_TRACE(c.name);
        const ReadResult r = Reader::Read(c.bytes);
        // An accepted stream has no error to examine, so this ends the whole test and the later
        // cases do not run. The checks after it let the loop go on.
        ASSERT_FALSE(r.Ok());
        EXPECT_NE(r.error.find(c.reason), std::string::npos) << r.error;
        // `rfind` with position 0 matches only at the very start. The number in the text and
        // `errorOffset` must therefore agree, not merely both exist.
        EXPECT_EQ(r.error.rfind("byte " + std::to_string(r.errorOffset) + ": ", 0), 0u) << r.error;
        // Equality is allowed because a stream can fail at its end, where no byte is left. For the
        // empty file, 0 is the only offset that passes.
        EXPECT_LE(r.errorOffset, c.bytes.size());
        EXPECT_EQ(r.error.find('\n'), std::string::npos);
    }
}

// Reads one fixture under three tight limits in turn and then under the defaults.
TEST(NrbfHardeningTest, LimitsAreTheCallers) {
    std::vector<uint8_t> bytes = Fixture("game_data.dat");
    ReadLimits tight;
    tight.maxObjects = 50;
    EXPECT_NE(Reader::Read(bytes, tight).error.find("more than 50 objects"), std::string::npos);
    // Puts the other limits back to their defaults, so each read has a single tight limit.
    // Otherwise the 50 objects could be reported again in place of the depth.
    tight = {};
    tight.maxDepth = 1;  // the tiles sit inside their array
    EXPECT_NE(Reader::Read(bytes, tight).error.find("nested more than 1 deep"), std::string::npos);
    tight = {};
    tight.maxValues = 100;
    EXPECT_NE(Reader::Read(bytes, tight).error.find("over the limit of 100 values"),
              std::string::npos);
    // The same bytes pass with the default limits, which shows that the refusals above came from
    // the limits and not from the fixture.
    EXPECT_TRUE(Reader::Read(bytes).Ok());
}

// Every stream the reader accepts is fine; what matters is that no copy crashes it and that a
// refusal is one line with a real offset. Every proper prefix lacks the end record, so every
// one of them must be refused.
TEST(NrbfHardeningTest, TruncatedAndBitFlippedCopiesNeverCrash) {
    std::vector<std::vector<uint8_t>> streams;
    for (const std::string& name : FixtureNames()) streams.push_back(Fixture(name));
    // Added by name, so a method call message is among the streams whatever the list holds.
    streams.push_back(Fixture("format_example_call.dat"));
    // Totals over all the streams, checked once after the loops.
    int refused = 0, accepted = 0;
    for (const std::vector<uint8_t>& full : streams) {
        const ReadResult whole = Reader::Read(full);
        // The original must read completely first, because `endOffset` is used on the next line.
        ASSERT_TRUE(whole.Ok()) << whole.error;
        // Drops whatever follows the point where reading ended. If trailing bytes stayed, a prefix
        // that lost only those would still be a complete stream, and the rule that each prefix is
        // refused would fail.
        const std::vector<uint8_t> stream(full.begin(), full.begin() + whole.endOffset);
        // Runs from the empty prefix to the one lacking only the last byte; the full length is
        // left out because it is valid.
        for (size_t n = 0; n < stream.size(); ++n) {
            const std::vector<uint8_t> cut(stream.begin(), stream.begin() + n);
            const ReadResult r = Reader::Read(cut);
            ASSERT_FALSE(r.Ok()) << "a prefix of " << n << " bytes was accepted";
            // An offset of `n` is valid here: it is the place where the next byte was expected.
            ASSERT_LE(r.errorOffset, n);
        }
        // About 400 flipped copies per stream, every byte for the short ones, with the bit
        // pattern changing from one position to the next.
        const size_t stride = std::max<size_t>(1, stream.size() / 400);
        // Low, middle and high single bits, plus one mask that inverts the whole byte. None is
        // zero, so every copy really differs from the original.
        const uint8_t masks[] = {0x01, 0x10, 0x80, 0xFF, 0x04, 0x40};
        // The stride is at least 1, or a stream under 400 bytes would never advance. Integer
        // division makes the number of copies approximate: 1000 bytes give a stride of 2 and 500
        // copies.
        for (size_t i = 0; i < stream.size(); i += stride) {
            std::vector<uint8_t> flipped = stream;
            // Counts copies, not bytes, to pick the mask. With a stride of 6, `i` itself would be
            // a multiple of 6 each time and would select the first mask forever.
            flipped[i] ^= masks[(i / stride) % std::size(masks)];
            const ReadResult r = Reader::Read(flipped);
            // A changed value can still be a valid stream, so acceptance is counted and not
            // treated as a failure.
            if (r.Ok()) {
                ++accepted;
                continue;
            }
            ++refused;
            ASSERT_LE(r.errorOffset, flipped.size());
            ASSERT_EQ(r.error.rfind("byte ", 0), 0u) << r.error;
        }
    }
    // Flips inside numbers and text make other valid streams; flips of structure must not pass.
    EXPECT_GT(refused, 500);
    // At least one flipped copy has to be read, which a reader refusing every change would not
    // manage.
    EXPECT_GT(accepted, 0);
}

// Follows a call message from its header through the argument array to the strings of the object
// passed, then reads the reply.
TEST(NrbfHardeningTest, ReadsTheFormatDocumentsMethodMessages) {
    const Graph call = ReadOk(Fixture("format_example_call.dat"));
    // Stops here if no call was read, since the lines below dereference it.
    ASSERT_TRUE(call.methodCall);
    EXPECT_EQ(call.methodCall->methodName, "SendAddress");
    // Compares only the start of the type name and leaves open what follows the assembly's name.
    EXPECT_EQ(
        call.methodCall->typeName.rfind("DOJRemotingMetadata.MyServer, DOJRemotingMetadata", 0),
        0u);
    // Compares the whole flag value, so an extra flag would fail as well as a missing one.
    EXPECT_EQ(call.methodCall->flags, MessageFlags::ArgsIsArray | MessageFlags::NoContext);
    // With `ArgsIsArray` the arguments are not inside the call record but in an array object,
    // found here through the root id of the header.
    const ArrayObject& args = ArrayAt(call, call.header.rootId);
    ASSERT_EQ(args.items.size(), 1u);
    // The array item holds only an id; the object itself is looked up in the graph.
    const ClassObject& address = ClassAt(call, args.items[0].id);
    EXPECT_EQ(address.info->name, "DOJRemotingMetadata.Address");
    EXPECT_EQ(StringOf(call, MemberOf(address, "Street")), "One Microsoft Way");
    EXPECT_EQ(StringOf(call, MemberOf(address, "City")), "Redmond");
    EXPECT_EQ(StringOf(call, MemberOf(address, "State")), "WA");
    EXPECT_EQ(StringOf(call, MemberOf(address, "Zip")), "98054");

    const Graph ret = ReadOk(Fixture("format_example_return.dat"));
    // The second half is evaluated only when a method return exists, and both are needed before
    // the value is read below.
    ASSERT_TRUE(ret.methodReturn && ret.methodReturn->returnValue);
    EXPECT_EQ(ret.methodReturn->returnValue->type, PrimitiveType::String);
    EXPECT_EQ(ret.methodReturn->returnValue->text, "Address received");
    // The returned string is held in the message itself as a primitive value, so the graph has no
    // objects at all.
    EXPECT_TRUE(ret.Objects().empty());
}

}  // namespace
}  // namespace engine::nrbf::test
