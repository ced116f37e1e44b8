// The reader against the six reference streams the .NET runtime wrote: every value their README
// lists, the shapes of their arrays, shared objects and what follows the end record.
#include "tests/engine/nrbf/NrbfTestSupport.h"

namespace engine::nrbf::test {
namespace {

// The library text of the sample types. It is expected both as the stored library name and inside
// the generic argument of the list's class name in the game data test.
constexpr const char* kProgramLibrary =
    "Program, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";

// Calls the reader directly rather than through ReadOk, because ReadOk hands back only the graph
// and drops endOffset and trailingBytes, which are checked at the end.
TEST(NrbfReaderTest, PrimitivesHoldEveryPrimitiveType) {
    const std::vector<uint8_t> bytes = Fixture("primitives.dat");
    ReadResult r = Reader::Read(bytes);
    ASSERT_TRUE(r.Ok()) << r.error;
    const Graph& g = *r.graph;
    // Fatal on purpose: the next line indexes the first library, which must exist by then.
    ASSERT_EQ(g.Libraries().size(), 1u);
    EXPECT_EQ(g.Libraries()[0].second, kProgramLibrary);
    const ClassObject& p = ClassAt(g, g.header.rootId);
    EXPECT_EQ(p.info->name, "TestData.Primitives");
    EXPECT_EQ(*g.Library(p.info->libraryId), kProgramLibrary);
    EXPECT_EQ(p.info->memberNames,
              (std::vector<std::string>{"bool_v", "byte_v", "sbyte_v", "short_v", "ushort_v",
                                        "int_v", "uint_v", "long_v", "ulong_v", "float_v",
                                        "double_v", "decimal_v", "datetime_v", "timespan_v"}));
    // As checks which alternative the value holds before comparing, so 75 stored as an int32_t
    // would fail here although the number is equal. Each line therefore tests the type as well as
    // the value.
    EXPECT_EQ(As<bool>(MemberOf(p, "bool_v")), true);
    EXPECT_EQ(As<uint8_t>(MemberOf(p, "byte_v")), 75);
    EXPECT_EQ(As<int8_t>(MemberOf(p, "sbyte_v")), -39);
    EXPECT_EQ(As<int16_t>(MemberOf(p, "short_v")), -30754);
    EXPECT_EQ(As<uint16_t>(MemberOf(p, "ushort_v")), 61937);
    EXPECT_EQ(As<int32_t>(MemberOf(p, "int_v")), -2019964829);
    EXPECT_EQ(As<uint32_t>(MemberOf(p, "uint_v")), 4082738291u);
    EXPECT_EQ(As<int64_t>(MemberOf(p, "long_v")), -9122372936854775843ll);
    // Larger than the int64_t maximum of 9223372036854775807, so the value survives only if it is
    // kept unsigned throughout.
    EXPECT_EQ(As<uint64_t>(MemberOf(p, "ulong_v")), 17446744973709521615ull);
    EXPECT_EQ(As<float>(MemberOf(p, "float_v")), 745.01f);
    EXPECT_EQ(As<double>(MemberOf(p, "double_v")), 829.0192);
    // Compared as text because the number has 28 significant digits, far more than a double can
    // carry.
    EXPECT_EQ(As<Decimal>(MemberOf(p, "decimal_v")).text, "4310865659943.575646355933126");
    const DateTime when = As<DateTime>(MemberOf(p, "datetime_v"));
    EXPECT_EQ(when.kind, 2) << "a local DateTime";
    // The format packs the kind into the top two bits of the same 64-bit number as the ticks. The
    // ticks come out this small only if those bits are split off first.
    EXPECT_EQ(when.ticks, 1010101010);
    EXPECT_EQ(As<TimeSpan>(MemberOf(p, "timespan_v")).ticks, 324161010);
    // The runtime wrote into a reused buffer: the stream ends well before the file does.
    EXPECT_EQ(r.endOffset, 352u);
    EXPECT_EQ(r.trailingBytes, bytes.size() - 352);
}

TEST(NrbfReaderTest, PrimitiveArraysHoldFiveItemsOfEachType) {
    const Graph g = ReadOk(Fixture("primitive_arrays.dat"));
    const ClassObject& root = ClassAt(g, g.header.rootId);
    EXPECT_EQ(root.info->name, "TestData.PrimitiveArrays");
    // One array per primitive type. The loop below goes through them in this order, which makes
    // index 11 the decimals and index 0 the bools in the type checks at the end.
    ASSERT_EQ(root.values.size(), 14u);
    // The return type is spelled out so that the lambda yields a reference into the graph; a
    // deduced one would copy the vector on every call. The checks inside are EXPECT_ because the
    // ASSERT_ macros return nothing and do not compile in a function that returns a value.
    auto items = [&](const std::string& member) -> const std::vector<Value>& {
        const ArrayObject& a = ArrayAt(g, MemberOf(root, member).id);
        EXPECT_TRUE(a.IsSimple()) << member;
        EXPECT_EQ(a.items.size(), 5u) << member;
        return a.items;
    };
    // Expected values are computed from the index. For i = 3 the bool is false, the decimal is
    // "103.10101010101", the DateTime has 1000040 ticks and the TimeSpan 30.
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(As<bool>(items("bools")[i]), i % 2 == 0);
        EXPECT_EQ(As<uint8_t>(items("bytes")[i]), i);
        EXPECT_EQ(As<int8_t>(items("sbytes")[i]), i);
        EXPECT_EQ(As<int16_t>(items("shorts")[i]), i);
        EXPECT_EQ(As<uint16_t>(items("ushorts")[i]), i);
        EXPECT_EQ(As<int32_t>(items("ints")[i]), i);
        EXPECT_EQ(As<uint32_t>(items("uints")[i]), static_cast<uint32_t>(i));
        EXPECT_EQ(As<int64_t>(items("longs")[i]), i);
        EXPECT_EQ(As<uint64_t>(items("ulongs")[i]), static_cast<uint64_t>(i));
        // Compared with a tolerance of a few representable steps, since the expected number is
        // itself the result of a rounded addition, such as 10.827f + 3.
        EXPECT_FLOAT_EQ(As<float>(items("floats")[i]), 10.827f + i);
        EXPECT_DOUBLE_EQ(As<double>(items("doubles")[i]), 8.29 - i);
        EXPECT_EQ(As<Decimal>(items("decimals")[i]).text, std::to_string(100 + i) + ".10101010101");
        EXPECT_EQ(As<DateTime>(items("datetimes")[i]).ticks, 1000010 + 10 * i);
        EXPECT_EQ(As<TimeSpan>(items("timespans")[i]).ticks, 10 * i);
    }
    // Decimal, DateTime and TimeSpan arrays are declared as system classes by name.
    EXPECT_EQ(root.info->memberTypes[11], MemberType::SystemClass("System.Decimal[]"));
    // A Boolean array, by contrast, is declared by its element type alone, with no class name.
    EXPECT_EQ(root.info->memberTypes[0], MemberType::PrimitiveArray(PrimitiveType::Boolean));
}

TEST(NrbfReaderTest, BinaryArraysKeepShapesAndLowerBounds) {
    const Graph g = ReadOk(Fixture("binary_arrays.dat"));
    const ClassObject& root = ClassAt(g, g.header.rootId);
    EXPECT_EQ(root.info->name, "TestData.BinaryArrays");

    // Both arrays are 5 by 5 with the same contents and differ only in their lower bounds, so one
    // loop can check the items of the two.
    const ArrayObject& rect = ArrayAt(g, MemberOf(root, "rect").id);
    const ArrayObject& offset = ArrayAt(g, MemberOf(root, "rectOffset").id);
    EXPECT_EQ(rect.kind, ArrayKind::Rectangular);
    EXPECT_EQ(rect.lengths, (std::vector<int32_t>{5, 5}));
    EXPECT_EQ(rect.lowerBounds, (std::vector<int32_t>{0, 0}));
    EXPECT_EQ(offset.kind, ArrayKind::RectangularOffset);
    EXPECT_EQ(offset.lowerBounds, (std::vector<int32_t>{1, 1}));
    // Items lie flat in row order, the last index running fastest: i = 2, j = 3 is item 13 and
    // holds 23. Lower bounds do not shift the storage, so the element addressed as [1,1] in the
    // offset array is still item 0.
    for (const ArrayObject* a : {&rect, &offset}) {
        ASSERT_EQ(a->items.size(), 25u);
        for (int i = 0; i < 5; ++i)
            for (int j = 0; j < 5; ++j) EXPECT_EQ(As<int32_t>(a->items[i * 5 + j]), 10 * i + j);
    }

    // The outer array holds no numbers, only references to row arrays, which have to be looked up
    // by id.
    const ArrayObject& jagged = ArrayAt(g, MemberOf(root, "jagged").id);
    EXPECT_EQ(jagged.kind, ArrayKind::Jagged);
    EXPECT_EQ(jagged.element, MemberType::PrimitiveArray(PrimitiveType::Int32));
    ASSERT_EQ(jagged.items.size(), 5u);
    for (size_t row = 0; row < 5; ++row) {
        const ArrayObject& r = ArrayAt(g, jagged.items[row].id);
        // Rows differ in length, from two items in row 0 to six in row 4, and each counts up from
        // zero. Row 3 holds 0, 1, 2, 3, 4.
        ASSERT_EQ(r.items.size(), row + 2);
        for (size_t k = 0; k < r.items.size(); ++k) EXPECT_EQ(As<int32_t>(r.items[k]), int(k));
    }

    const ArrayObject& single = ArrayAt(g, MemberOf(root, "singleOffset").id);
    EXPECT_EQ(single.kind, ArrayKind::SingleOffset);
    EXPECT_EQ(single.lowerBounds, (std::vector<int32_t>{1}));
    // One dimension is not enough to be simple: this array starts at 1, while the plain arrays of
    // the previous test do pass IsSimple.
    EXPECT_FALSE(single.IsSimple());
    ASSERT_EQ(single.items.size(), 5u);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(As<int32_t>(single.items[i]), i);
}

// Follows references from the root down two paths, map to tiles and entities to list items, and
// then checks that both paths end at the same objects.
TEST(NrbfReaderTest, GameDataSharesEntitiesBetweenTilesAndList) {
    const Graph g = ReadOk(Fixture("game_data.dat"));
    const ClassObject& root = ClassAt(g, g.header.rootId);
    EXPECT_EQ(root.info->name, "TestData.GameData");

    const ClassObject& map = ClassAt(g, MemberOf(root, "map").id);
    EXPECT_EQ(map.info->name, "TestData.Map");
    EXPECT_EQ(As<uint32_t>(MemberOf(map, "width")), 10u);
    EXPECT_EQ(As<uint32_t>(MemberOf(map, "height")), 10u);
    const ArrayObject& tiles = ArrayAt(g, MemberOf(map, "tiles").id);
    EXPECT_EQ(tiles.lengths, (std::vector<int32_t>{10, 10}));
    EXPECT_EQ(tiles.element.className, "TestData.Tile");

    // The list is stored as an ordinary class whose fields are the runtime's private ones, so its
    // contents are reached through _items, and _size tells how many slots are in use.
    const ClassObject& list = ClassAt(g, MemberOf(root, "entities").id);
    EXPECT_EQ(list.info->name, "System.Collections.Generic.List`1[[TestData.Entity, " +
                                   std::string(kProgramLibrary) + "]]");
    EXPECT_EQ(list.info->libraryId, 0) << "a system class";
    EXPECT_EQ(As<int32_t>(MemberOf(list, "_size")), 2);
    EXPECT_EQ(As<int32_t>(MemberOf(list, "_version")), 2);
    const ArrayObject& items = ArrayAt(g, MemberOf(list, "_items").id);
    // The backing array is longer than the list: two slots are used and the other two are null.
    // The fatal check also protects the indexing of slots 0 to 3 from here on.
    ASSERT_EQ(items.items.size(), 4u) << "the list's capacity";
    EXPECT_TRUE(items.items[2].IsNull());
    EXPECT_TRUE(items.items[3].IsNull());

    // Tiles are value types written in place; [2,3] and [7,7] point at the list's two entities.
    ASSERT_EQ(tiles.items.size(), 100u);
    const ClassInfo* tileInfo = nullptr;
    for (int i = 0; i < 100; ++i) {
        const Object* tile = g.Find(tiles.items[i].id);
        ASSERT_TRUE(tile && tile->AsClass());
        EXPECT_TRUE(tile->inlined);
        // Objects written in place get negative ids in the graph, which keeps them apart from the
        // ids that the stream assigns.
        EXPECT_LT(tile->id, 0);
        // The first tile's metadata pointer is kept and the other tiles are compared with it by
        // address. Equal contents would not do, since the point is that one ClassInfo serves all
        // hundred tiles.
        if (!tileInfo) tileInfo = tile->AsClass()->info.get();
        EXPECT_EQ(tile->AsClass()->info.get(), tileInfo) << "metadata shared by ClassWithId";
        const Value& entity = MemberOf(*tile->AsClass(), "entity");
        // Flat index 23 is row 2, column 3 of ten columns, and 77 is row 7, column 7. Ids are
        // compared rather than contents because the two entities have equal fields, so only the id
        // tells them apart.
        if (i == 23)
            EXPECT_EQ(entity.id, items.items[0].id);
        else if (i == 77)
            EXPECT_EQ(entity.id, items.items[1].id);
        else
            EXPECT_TRUE(entity.IsNull()) << i;
    }
    ASSERT_NE(tileInfo, nullptr);
    EXPECT_EQ(tileInfo->name, "TestData.Tile");

    for (int k = 0; k < 2; ++k) {
        const ClassObject& e = ClassAt(g, items.items[k].id);
        EXPECT_EQ(e.info->name, "TestData.Entity");
        EXPECT_EQ(StringOf(g, MemberOf(e, "entityName")), "");
        EXPECT_EQ(As<int32_t>(MemberOf(e, "level")), 0);
        EXPECT_EQ(As<uint64_t>(MemberOf(e, "xp")), 0u);
    }
    EXPECT_EQ(MemberOf(ClassAt(g, items.items[0].id), "entityName").id,
              MemberOf(ClassAt(g, items.items[1].id), "entityName").id)
        << "one string object, the second use by reference";
}

// Needs the offsets from the raw read result, like the first test, to show where reading ended.
TEST(NrbfReaderTest, EmptyStringStopsAtTheEndRecordBeforeAStrayByte) {
    const std::vector<uint8_t> bytes = Fixture("empty_string.dat");
    ReadResult r = Reader::Read(bytes);
    ASSERT_TRUE(r.Ok()) << r.error;
    const Graph& g = *r.graph;
    const ClassObject& e = ClassAt(g, g.header.rootId);
    EXPECT_EQ(e.info->name, "TestData.Entity");
    EXPECT_EQ(StringOf(g, MemberOf(e, "entityName")), "");
    EXPECT_EQ(As<int32_t>(MemberOf(e, "level")), 1);
    EXPECT_EQ(As<uint64_t>(MemberOf(e, "xp")), 2u);
    // The stream before the stray 0x0B is complete; what follows is counted, not read.
    EXPECT_EQ(r.endOffset, bytes.size() - 1);
    EXPECT_EQ(r.trailingBytes, 1u);
    // Confirms that the fixture still has its extra byte. 0x0B is also the format's code for an
    // end record, so the reader has to stop at the first one and not at the last.
    EXPECT_EQ(bytes.back(), 0x0B);
}

// The root here is itself an array rather than a class, so it is fetched with ArrayAt.
TEST(NrbfReaderTest, StringArrayKeepsNullRunsAndSharedStrings) {
    const Graph g = ReadOk(Fixture("string_array.dat"));
    const ArrayObject& a = ArrayAt(g, g.header.rootId);
    EXPECT_EQ(a.element.binary, BinaryType::String);
    ASSERT_EQ(a.items.size(), 9u);
    // A nullptr stands for a null item and must stay distinct from the empty string. Item 2 is a
    // single null and items 4 to 6 are a run of three; if a run were expanded by the wrong length,
    // "Hello World" would not land on index 7.
    const std::vector<const char*> expected = {
        "Hello World", "This is a test string", nullptr, "", nullptr, nullptr,
        nullptr,       "Hello World",           ""};
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        if (!expected[i])
            EXPECT_TRUE(a.items[i].IsNull());
        else
            EXPECT_EQ(StringOf(g, a.items[i]), expected[i]);
    }
    // Equal text alone would also pass with duplicate strings. Matching ids prove that items 7 and
    // 8 refer back to the objects of items 0 and 3.
    EXPECT_EQ(a.items[7].id, a.items[0].id);
    EXPECT_EQ(a.items[8].id, a.items[3].id);
    // An array of strings uses no class from a library, so none is recorded.
    EXPECT_TRUE(g.Libraries().empty());
}

}  // namespace
}  // namespace engine::nrbf::test
