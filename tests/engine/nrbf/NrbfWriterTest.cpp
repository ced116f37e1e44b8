// The writer: the runtime's own layout (checked byte for byte against the reference streams),
// round trips of built graphs, and graphs it refuses to write.
#include "engine/nrbf/Writer.h"

#include "engine/nrbf/GraphBuilder.h"
#include "engine/nrbf/SystemTypes.h"
#include "tests/engine/nrbf/NrbfTestSupport.h"

namespace engine::nrbf::test {
namespace {

// A graph read from a runtime-written stream and written again gives the same bytes: record
// order, metadata reuse, null runs, in-place value types and strings, library placement and
// (with renumbering) the runtime's own id sequence.
TEST(NrbfWriterTest, RewritesTheReferenceStreamsByteForByte) {
    // Runs over each name in the shared list, so a stream added there is covered here as well.
    for (const std::string& name : FixtureNames()) {
        SCOPED_TRACE(name);
        const std::vector<uint8_t> bytes = Fixture(name);
        ReadResult r = Reader::Read(bytes);
        ASSERT_TRUE(r.Ok()) << r.error;
        // Cuts the file at the end record, because the writer produces only the stream and some
        // fixtures carry bytes after it.
        const std::vector<uint8_t> stream(bytes.begin(), bytes.begin() + r.endOffset);
        // Both modes must give the same bytes: the reference streams already use the runtime's
        // numbering, so assigning the ids afresh has to arrive at the ids that were read.
        for (bool renumber : {true, false}) {
            SCOPED_TRACE(renumber ? "renumbered" : "graph ids");
            const std::vector<uint8_t> written = Writer::Write(*r.graph, {renumber});
            // Sizes come first so that the loop below can index both vectors with one counter.
            ASSERT_EQ(written.size(), stream.size());
            // Compared one byte at a time with a fatal check, so a failure reports the offset of
            // the first difference instead of printing two whole vectors.
            for (size_t i = 0; i < stream.size(); ++i)
                ASSERT_EQ(written[i], stream[i]) << "first difference at byte " << i;
        }
    }
}

}  // namespace
}  // namespace engine::nrbf::test

namespace engine::nrbf::test {
namespace {

// Builds class metadata that instances can share. Names and types run in parallel, one type per
// member. A class without types passes an empty list and false for hasTypes, and a library id of 0
// means that the class belongs to no library.
std::shared_ptr<const ClassInfo> Info(std::string name, int32_t lib, std::vector<std::string> names,
                                      std::vector<MemberType> types, bool hasTypes = true) {
    return std::make_shared<const ClassInfo>(
        ClassInfo{std::move(name), lib, std::move(names), std::move(types), hasTypes});
}

// A graph with every primitive type, every array shape, shared and repeated strings, long null
// runs, boxed values, untyped classes and in-place value types.
Graph Everything() {
    // Member order matters to the tests below, which use positions: 0 to 14 are the primitives p0
    // to p14, then come objects (15), cube (16), jagged (17), strings (18) and text (19).
    GraphBuilder b;
    const int32_t lib = b.Library("Sample, Version=1.2.3.4, Culture=neutral, PublicKeyToken=null");
    // Each entry names its type, since the type picks the alternative that the primitive holds.
    // Several values would break under the wrong signedness or width, such as 4000000000, which
    // does not fit an int32_t, and the Char, which takes three UTF-8 bytes.
    const std::vector<Primitive> prims = {true,
                                          uint8_t{200},
                                          int8_t{-5},
                                          int16_t{-300},
                                          uint16_t{60000},
                                          int32_t{-7},
                                          uint32_t{4000000000u},
                                          int64_t{-1} << 60,
                                          uint64_t{1} << 63,
                                          1.5f,
                                          -2.25,
                                          Decimal{"-12.5"},
                                          DateTime{637000000000000000, 1},
                                          TimeSpan{-42},
                                          Char{"\xE2\x82\xAC"}};
    std::vector<std::string> names;
    std::vector<MemberType> types;
    std::vector<Value> values;
    for (size_t i = 0; i < prims.size(); ++i) {
        names.push_back(
            std::string("p").append(std::to_string(i)));  // not "p" + ...: GCC 12 -Wrestrict
        // The declared type is derived from the value, so the two cannot drift apart when the list
        // of primitives changes.
        types.push_back(MemberType::Of(TypeOf(prims[i])));
        values.push_back(Value::Of(prims[i]));
    }
    // Created once and placed in five spots: two in the strings array, one each in objects, Loose
    // and the text member. The copies of this Value all refer to a single string object.
    const Value shared = b.String("shared");
    ArrayObject objects;
    objects.lengths = {304};
    objects.element = MemberType::Object();
    // Slots 3 to 302 stay null, a run of 300. That is more than a one-byte count can express, so
    // the writer needs the record with the wider count.
    objects.items.assign(304, Value::Null());
    objects.items[0] = shared;
    objects.items[1] = Value::Of(int32_t{9});  // boxed
    // The final true marks Point as a value type, which is written inside the slot that holds it
    // and may therefore appear in one place only.
    objects.items[2] = b.Class(
        Info("Point", lib, {"x", "y"},
             {MemberType::Of(PrimitiveType::Single), MemberType::Of(PrimitiveType::Single)}),
        {Value::Of(1.0f), Value::Of(2.0f)}, true);
    // Placed in the last slot, right after the null run, so that a miscounted run would move or
    // lose it. Loose declares no member types, so each value has to bring its own type along.
    objects.items[303] =
        b.Class(Info("Loose", 0, {"a", "b"}, {}, false), {shared, Value::Of(true)});
    ArrayObject cube;
    cube.kind = ArrayKind::RectangularOffset;
    // Gives 2 * 3 * 2 = 12 places, which must equal the number of items pushed below. The lower
    // bounds include a negative one, and the last element is addressed as [0,2,6].
    cube.lengths = {2, 3, 2};
    cube.lowerBounds = {-1, 0, 5};
    cube.element = MemberType::Of(PrimitiveType::Int16);
    for (int i = 0; i < 12; ++i) cube.items.push_back(Value::Of(int16_t(i * 3)));
    ArrayObject row;
    row.lengths = {3};
    row.element = MemberType::Of(PrimitiveType::Double);
    row.items = {Value::Of(0.5), Value::Of(1.5), Value::Of(2.5)};
    // Added to the builder once, and its reference is then used for two rows with a null between
    // them, so the jagged array shares a row.
    const Value rowValue = b.Array(row);
    ArrayObject jagged;
    jagged.kind = ArrayKind::Jagged;
    jagged.lengths = {3};
    jagged.element = MemberType::PrimitiveArray(PrimitiveType::Double);
    jagged.items = {rowValue, Value::Null(), rowValue};
    ArrayObject strings;
    strings.lengths = {4};
    strings.element = MemberType::String();
    strings.items = {shared, b.String(""), Value::Null(), shared};
    // The names, types and values of the five remaining members are appended in three separate
    // steps and must keep the same order, or a value would land under another member's
    // declaration.
    names.insert(names.end(), {"objects", "cube", "jagged", "strings", "text"});
    types.insert(types.end(), {{BinaryType::ObjectArray, PrimitiveType::Null, {}, 0},
                               MemberType::SystemClass("System.Int16[,,]"),
                               MemberType::SystemClass("System.Double[][]"),
                               {BinaryType::StringArray, PrimitiveType::Null, {}, 0},
                               MemberType::String()});
    values.insert(values.end(),
                  {b.Array(objects), b.Array(cube), b.Array(jagged), b.Array(strings), shared});
    return b.Finish(b.Class(Info("Everything", lib, names, types), values));
}

TEST(NrbfWriterTest, BuiltGraphsRoundTrip) {
    const Graph g = Everything();
    const std::vector<uint8_t> bytes = Writer::Write(g);
    const ReadResult r = Reader::Read(bytes);
    ASSERT_TRUE(r.Ok()) << r.error;
    EXPECT_EQ(r.trailingBytes, 0u);
    // Writing must be repeatable: the graph that was read, though assembled by different code from
    // the built one, has to yield identical bytes.
    EXPECT_EQ(Writer::Write(*r.graph), bytes) << "reading and writing again changes nothing";

    const ClassObject& root = ClassAt(*r.graph, r.graph->header.rootId);
    const ClassObject& built = ClassAt(g, g.header.rootId);
    // Only the 15 primitives can be compared directly between the two graphs. The later members
    // hold object references, whose meaning depends on the graph they belong to, so they are
    // followed by id instead.
    for (size_t i = 0; i < 15; ++i)
        EXPECT_EQ(root.values[i], built.values[i]) << root.info->memberNames[i];
    const ArrayObject& objects = ArrayAt(*r.graph, MemberOf(root, "objects").id);
    ASSERT_EQ(objects.items.size(), 304u);
    EXPECT_EQ(StringOf(*r.graph, objects.items[0]), "shared");
    // The boxed number comes back as a primitive held in the slot itself, not as a reference to a
    // separate object.
    EXPECT_EQ(As<int32_t>(objects.items[1]), 9);
    EXPECT_LT(objects.items[2].id, 0) << "a value type, in place";
    // Index 300 lies inside the null run, and the object found at 303 below shows that the run
    // also ended where it should.
    EXPECT_TRUE(objects.items[300].IsNull());
    const ClassObject& loose = ClassAt(*r.graph, objects.items[303].id);
    EXPECT_FALSE(loose.info->hasTypes);
    EXPECT_EQ(loose.values[0].id, objects.items[0].id) << "one string, referenced";
    const ArrayObject& cube = ArrayAt(*r.graph, MemberOf(root, "cube").id);
    EXPECT_EQ(cube.lowerBounds, (std::vector<int32_t>{-1, 0, 5}));
    // The last of the twelve items, 11 * 3 = 33, which shows that all three dimensions were read
    // in full.
    EXPECT_EQ(As<int16_t>(cube.items[11]), 33);
    const ArrayObject& jagged = ArrayAt(*r.graph, MemberOf(root, "jagged").id);
    // Equal ids show that the row was written once and referenced the second time, not duplicated.
    EXPECT_EQ(jagged.items[0].id, jagged.items[2].id);
    EXPECT_DOUBLE_EQ(As<double>(ArrayAt(*r.graph, jagged.items[0].id).items[2]), 2.5);
}

TEST(NrbfWriterTest, GraphsThatCannotBeWrittenAreRefused) {
    // Each case damages a sound graph in one way and names a piece of text that the error must
    // contain. The edits capture nothing, which is what lets the lambdas convert to plain function
    // pointers.
    struct Case {
        const char* name;
        void (*edit)(Graph&);
        std::string mentions;
    };
    const std::vector<Case> cases = {
        {"a Single in an Int32 member",
         [](Graph& g) {
             // Position 5 is p5, declared from the int32_t value -7, so a float contradicts its
             // declaration.
             std::get<ClassObject>(g.Find(g.header.rootId)->body).values[5] = Value::Of(1.0f);
         },
         "member 'p5' of class 'Everything'"},
        {"a missing object",
         [](Graph& g) {
             // Position 19 is the text member. The builder handed out no object with id 999, so
             // the reference leads nowhere.
             std::get<ClassObject>(g.Find(g.header.rootId)->body).values[19] = Value::Ref(999);
         },
         "refers to object 999, which is not in the graph"},
        {"a class in a String member",
         [](Graph& g) {
             ClassObject& root = std::get<ClassObject>(g.Find(g.header.rootId)->body);
             // Puts the objects array into the text member, which is declared String. The target
             // exists, so it is the kind of object that has to be refused.
             root.values[19] = root.values[15];
         },
         "is declared String but holds a array"},
        {"a value type used twice",
         [](Graph& g) {
             ClassObject& root = std::get<ClassObject>(g.Find(g.header.rootId)->body);
             ArrayObject& objects = std::get<ArrayObject>(g.Find(root.values[15].id)->body);
             // Slot 2 holds the Point written in place. Copying the Value copies the reference,
             // not the object, so two slots now claim one value type; the same copy of a string or
             // a row would be legal.
             objects.items[3] = objects.items[2];
         },
         "cannot be used twice"},
        {"too few items",
         [](Graph& g) {
             ClassObject& root = std::get<ClassObject>(g.Find(g.header.rootId)->body);
             // Leaves 11 items in the cube while its lengths still multiply to 12.
             std::get<ArrayObject>(g.Find(root.values[16].id)->body).items.pop_back();
         },
         "holds 11 items for 12 places"},
        {"no root", [](Graph& g) { g.header.rootId = 12345; },
         "root object 12345 is not in the graph"},
        {"a method message", [](Graph& g) { g.methodReturn = MethodReturn{}; },
         "method-call messages"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The graph is built anew for every case, because the edits change it and must not add up.
        Graph g = Everything();
        c.edit(g);
        try {
            Writer::Write(g);
            // Reached only when nothing was thrown. The failure is not fatal, so the remaining
            // cases still run.
            ADD_FAILURE() << "written";
        } catch (const WriteError& e) {
            // Searches for a fragment rather than comparing the whole message, so the surrounding
            // wording may change without breaking the test.
            EXPECT_NE(std::string(e.what()).find(c.mentions), std::string::npos) << e.what();
        }
    }
}

// These numbers mirror how .NET collections grow as items are added one by one, which decides the
// array sizes found in its streams.
TEST(NrbfWriterTest, RuntimeCapacitiesAndNames) {
    EXPECT_EQ(SystemTypes::DictionaryHashSize(0), 0);
    EXPECT_EQ(SystemTypes::DictionaryHashSize(1), 3);
    EXPECT_EQ(SystemTypes::DictionaryHashSize(3), 3);
    EXPECT_EQ(SystemTypes::DictionaryHashSize(4), 7);
    // Growth doubles the size and moves up to the next prime in the table, giving 3, 7, 17, 37,
    // 89, 197. Eight entries outgrow 7, and 14 leads to 17, although 11 would have been enough;
    // 100 entries outgrow 89 and get 197.
    EXPECT_EQ(SystemTypes::DictionaryHashSize(8), 17);
    EXPECT_EQ(SystemTypes::DictionaryHashSize(100), 197);
    // The second condition holds for this result, since 7199370 % 101 is 90.
    EXPECT_EQ(SystemTypes::GetPrime(7199370), 7199371)
        << "past the table: the next prime p with (p-1) % 101 != 0";
    EXPECT_EQ(SystemTypes::ListCapacity(0), 0);
    // A list starts at four slots and then doubles, so 5 needs 8, and 10000 passes 8192 and gets
    // 16384.
    EXPECT_EQ(SystemTypes::ListCapacity(1), 4);
    EXPECT_EQ(SystemTypes::ListCapacity(5), 8);
    EXPECT_EQ(SystemTypes::ListCapacity(10000), 16384);
    const TypeRef i32 = SystemTypes::Primitive(PrimitiveType::Int32);
    // Each argument is wrapped in its own brackets together with its assembly, and nothing but a
    // comma separates the arguments. The text has to match exactly, because classes are identified
    // by name in the stream.
    EXPECT_EQ(SystemTypes::Generic("System.Tuple`2", {i32, i32}),
              "System.Tuple`2[[System.Int32, mscorlib, Version=4.0.0.0, Culture=neutral, "
              "PublicKeyToken=b77a5c561934e089],"
              "[System.Int32, mscorlib, Version=4.0.0.0, Culture=neutral, "
              "PublicKeyToken=b77a5c561934e089]]");
    // An array of primitives maps to the compact primitive-array type instead of a system class
    // named "System.Int32[]".
    EXPECT_EQ(SystemTypes::ArrayOf(i32), MemberType::PrimitiveArray(PrimitiveType::Int32));
}

}  // namespace
}  // namespace engine::nrbf::test
