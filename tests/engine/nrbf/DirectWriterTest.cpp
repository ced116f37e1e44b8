// The direct writer (through the Stored traits) against the general one: for the same objects
// it writes the very bytes the general Writer writes from a graph built with SystemCollections,
// the runtime's layout, including the runtime's id quirks (a comparer shared by two
// dictionaries, met twice in a row or not), null runs of every length, value types in place,
// a class of its own as a member. What it writes reads back to the same values.
#include "engine/nrbf/DirectWriter.h"

#include <utility>
#include <vector>

#include "engine/nrbf/GraphBuilder.h"
#include "engine/nrbf/Stored.h"
#include "engine/nrbf/Writer.h"
#include "tests/engine/nrbf/NrbfTestSupport.h"

namespace engine::nrbf::test {
namespace {

// The classes of this test except Foreign are stored under this one library name, and AsGraph
// passes the same string to the builder. Both writers must spell it identically, since the
// comparison is byte by byte.
constexpr std::string_view kLib = "Sample, Version=1.2.3.4, Culture=neutral, PublicKeyToken=null";

// The values are neither zero-based nor adjacent, so a writer that stored an enumerator's position
// instead of its value would differ from the graph, which is built from the cast value: B goes in
// as 5.
enum class Kind { A = 1, B = 5 };

// An insertion-ordered map, as the stored maps need it.
template <class K, class V>
struct SmallMap {
    using value_type = std::pair<K, V>;
    // A vector keeps the order of insertion, which is the order both writers walk. The defaulted
    // equality therefore also counts two maps with the same pairs in another order as different.
    std::vector<value_type> entries;
    auto begin() const { return entries.begin(); }
    auto end() const { return entries.end(); }
    size_t size() const { return entries.size(); }
    // The search is linear, which is enough for a handful of entries. A key already present is
    // left alone: after (7, 1), adding (7, 9) returns false and 7 still maps to 1.
    bool TryAdd(const K& k, const V& v) {
        for (const auto& e : entries)
            if (e.first == k) return false;
        entries.emplace_back(k, v);
        return true;
    }
    bool operator==(const SmallMap&) const = default;
};

struct Point {
    float x = 0;
    float y = 0;
    bool operator==(const Point&) const = default;
    // The last argument is true here and false for Inner and Root. It goes with the extra `true`
    // that AsGraph passes to b.Class for a point and leaves out for those two.
    static constexpr StoredClass kStored{"Point", kLib, true};
    template <class S>
    static void Schema(S& s) {
        // Fields are visited in the order of these calls, so it has to match the name list {"x",
        // "y"} in AsGraph. Swapping the two would change the bytes.
        s.Field("x", &Point::x);
        s.Field("y", &Point::y);
    }
};

struct Step {
    Point at;
    int32_t n = 0;
    bool operator==(const Step&) const = default;
    // A tuple needs no name or library of its own. AsGraph builds the same thing from the item
    // types alone, so "at" and "n" are not given to the graph, though they do appear in the JSON.
    static constexpr StoredTuple kStored{};
    template <class S>
    static void Schema(S& s) {
        s.Field("at", &Step::at);
        s.Field("n", &Step::n);
    }
};

struct Inner {
    int32_t a = 0;
    bool operator==(const Inner&) const = default;
    static constexpr StoredClass kStored{"Inner", kLib, false};
    template <class S>
    static void Schema(S& s) {
        s.Field("a", &Inner::a);
    }
};

struct Root {
    SmallMap<Kind, int32_t> kinds;
    SmallMap<int32_t, int32_t> first;
    SmallMap<int32_t, int32_t> second;  // the same comparer as `first`
    std::vector<Step> steps;
    Point where;
    // The default is a declared value, so an untouched Root can be written and read back; zero is
    // not a declared Kind.
    Kind kind = Kind::A;
    Inner inner;
    int32_t last = 0;
    bool operator==(const Root&) const = default;
    static constexpr StoredClass kStored{"Root", kLib, false};
    template <class S>
    static void Schema(S& s) {
        // The pair names replace the plain "key" and "value" that `first` shows in the JSON test.
        // AsGraph is not told of them, and the bytes must match all the same.
        s.Field("kinds", &Root::kinds, PairNames{"kind", "count"});
        s.Field("first", &Root::first);
        s.Field("second", &Root::second);
        s.Field("steps", &Root::steps);
        s.Field("where", &Root::where);
        s.Field("kind", &Root::kind);
        s.Field("inner", &Root::inner);
        s.Field("last", &Root::last);
    }
};

}  // namespace
}  // namespace engine::nrbf::test

template <>
struct engine::nrbf::EnumStorage<engine::nrbf::test::Kind> {
    // The plus sign is how .NET writes a type nested in another. AsGraph must use this exact text
    // for its own Kind type.
    static constexpr StoredClass kStored{"Root+Kind", engine::nrbf::test::kLib, true};
    static constexpr std::string_view kWhat = "kind";
    // Only the two enumerators pass: 1 and 5 are accepted, while 0 or 2 is not.
    static bool Declared(int64_t v) { return v == 1 || v == 5; }
    // Meant for values that Declared accepts, because whatever is not A comes back as "B".
    static std::string Name(engine::nrbf::test::Kind k) {
        return k == engine::nrbf::test::Kind::A ? "A" : "B";
    }
};

namespace engine::nrbf::test {
namespace {

// The same objects as a graph, built the general way.
Graph AsGraph(const Root& r) {
    GraphBuilder b;
    // The id returned here ties the user types and the class records below to one library, so the
    // library has to be registered before them.
    const int32_t lib = b.Library(std::string(kLib));
    const TypeRef int32 = SystemTypes::Primitive(PrimitiveType::Int32);
    const TypeRef kind = SystemTypes::UserType("Root+Kind", std::string(kLib), lib);
    const TypeRef point = SystemTypes::UserType("Point", std::string(kLib), lib);
    const TypeRef inner = SystemTypes::UserType("Inner", std::string(kLib), lib);
    const TypeRef step = SystemCollections::TupleType({point, int32});
    const MemberType single = MemberType::Of(PrimitiveType::Single);
    // One ClassInfo object describes the points in `steps` as well as the one in `where`.
    const auto pointInfo = std::make_shared<const ClassInfo>(
        ClassInfo{"Point", lib, {"x", "y"}, {single, single}, true});
    auto pointValue = [&](const Point& p) {
        return b.Class(pointInfo, {Value::Of(p.x), Value::Of(p.y)}, true);
    };
    // Called once for `first` and once for `second`, each time asking for the default comparer
    // with the same arguments. This is the shared comparer that the empty-dictionary cases are
    // about.
    auto ints = [&](const SmallMap<int32_t, int32_t>& m) {
        std::vector<std::pair<Value, Value>> pairs;
        for (const auto& [k, v] : m) pairs.emplace_back(Value::Of(k), Value::Of(v));
        return SystemCollections::Dictionary(
            b, int32, int32, SystemCollections::DefaultComparer(int32, false), std::move(pairs));
    };
    std::vector<std::pair<Value, Value>> kindPairs;
    // The enum keys go in as enum objects of type `kind`, not as bare integers like the keys in
    // `ints`.
    for (const auto& [k, v] : r.kinds)
        kindPairs.emplace_back(SystemCollections::Enum(b, kind, static_cast<int32_t>(k)),
                               Value::Of(v));
    const Value kinds = SystemCollections::Dictionary(
        b, kind, int32, SystemCollections::DefaultComparer(kind, true), std::move(kindPairs));
    const Value first = ints(r.first);
    const Value second = ints(r.second);
    std::vector<Value> steps;
    for (const Step& s : r.steps)
        steps.push_back(
            SystemCollections::Tuple(b, {point, int32}, {pointValue(s.at), Value::Of(s.n)}));
    const Value list = SystemCollections::List(b, step, std::move(steps));
    const Value innerValue =
        b.Class(std::make_shared<const ClassInfo>(
                    ClassInfo{"Inner", lib, {"a"}, {MemberType::Of(PrimitiveType::Int32)}, true}),
                {Value::Of(r.inner.a)});
    // Names, types and the values handed to b.Class below are parallel lists of eight entries in
    // the order of Root::Schema. A new member has to be added at the same position in all of them.
    const auto info = std::make_shared<const ClassInfo>(
        ClassInfo{"Root",
                  lib,
                  {"kinds", "first", "second", "steps", "where", "kind", "inner", "last"},
                  {SystemCollections::DictionaryType(kind, int32).member,
                   SystemCollections::DictionaryType(int32, int32).member,
                   SystemCollections::DictionaryType(int32, int32).member,
                   SystemCollections::ListType(step).member, point.member, kind.member,
                   inner.member, MemberType::Of(PrimitiveType::Int32)},
                  true});
    return b.Finish(b.Class(info, {kinds, first, second, list, pointValue(r.where),
                                   SystemCollections::Enum(b, kind, static_cast<int32_t>(r.kind)),
                                   innerValue, Value::Of(r.last)}));
}

Root WithSteps(size_t n) {
    // Step i holds the point (i, -i/2) and the number 3i, so step 2 is ((2, -1), 6). Step 0 gets y
    // = -0.0: the byte comparison sees that sign, while operator== treats it as equal to 0.
    Root r;
    for (size_t i = 0; i < n; ++i)
        r.steps.push_back({{float(i), -0.5f * float(i)}, static_cast<int32_t>(i * 3)});
    return r;
}

// The step counts probe the unused tail of the list's array. 257 steps in 512 places leave 255
// nulls, the most a one-byte run count can hold, while 513 in 1024 leave 511, which needs the
// record with the four-byte count.
TEST(DirectWriterTest, WritesWhatTheGeneralWriterWritesFromAGraph) {
    struct Case {
        const char* name;
        Root root;
    };
    std::vector<Case> cases = {{"nothing in any collection", Root{}}};
    Root full = WithSteps(3);
    // B comes before A although its value is larger, so a writer that sorted keys would be caught.
    full.kinds = {{{Kind::B, 2}, {Kind::A, -4}}};
    full.first = {{{7, 1}}};
    full.second = {{{8, 2}, {9, 3}, {10, 4}, {11, 5}}};
    full.where = {1.25f, -8};
    full.kind = Kind::B;
    full.inner.a = 42;
    full.last = -1;
    cases.push_back({"every member holding something", full});
    Root firstEmpty = full;
    firstEmpty.first = {};  // the shared comparer is met twice in a row
    cases.push_back({"an empty dictionary before one with the same comparer", firstEmpty});
    Root secondEmpty = full;
    secondEmpty.second = {};
    cases.push_back({"an empty dictionary after one with the same comparer", secondEmpty});
    // Capacities 4, 4, 8, 1024 and 512: 3 nulls, none, 3, 511 (a long run) and 255.
    for (size_t n : {1, 4, 5, 513, 257}) cases.push_back({"a list of steps", WithSteps(n)});

    std::vector<uint8_t> direct;  // one buffer for all, as a saver reuses it
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " (" + std::to_string(c.root.steps.size()) + " steps)");
        // The buffer still holds the previous case's stream. After 513 steps comes the shorter
        // stream of 257, so bytes left over would show up as a wrong size.
        StoredStream::Write(c.root, direct);
        const std::vector<uint8_t> general = Writer::Write(AsGraph(c.root));
        // Equal sizes are required first, because the loop indexes both vectors by the length of
        // `general`. The loop then stops at the first differing byte instead of printing two whole
        // streams.
        ASSERT_EQ(direct.size(), general.size());
        for (size_t i = 0; i < general.size(); ++i)
            ASSERT_EQ(direct[i], general[i]) << "first difference at byte " << i;
        // Matching bytes alone would not show that the reader undoes the writer, so the stream is
        // also read back and compared member by member.
        EXPECT_EQ(StoredStream::Read<Root>(ReadOk(direct)), c.root);
    }
}

TEST(DirectWriterTest, JsonNamesMembersAndPairs) {
    Root r = WithSteps(1);
    r.kinds = {{{Kind::B, 2}}};
    r.first = {{{7, 1}}};
    const nlohmann::json j = StoredStream::Json(r);
    EXPECT_EQ(j["kinds"], nlohmann::json::parse(R"([{"kind": "B", "count": 2}])"));
    // `first` has no PairNames in the schema, so its pairs fall back to "key" and "value".
    EXPECT_EQ(j["first"], nlohmann::json::parse(R"([{"key": 7, "value": 1}])"));
    EXPECT_EQ(j["steps"][0], nlohmann::json::parse(R"({"at": {"x": 0.0, "y": -0.0}, "n": 0})"));
    // `kind` was never set, so this is the default member value, shown by its name rather than as
    // 1.
    EXPECT_EQ(j["kind"], "A");
}

struct Foreign {
    int32_t n = 0;
    // Any library text other than kLib serves here; the difference from Mixed's library is what
    // triggers the refusal.
    static constexpr StoredClass kStored{"Foreign", "Other, Version=1.0.0.0", true};
    template <class S>
    static void Schema(S& s) {
        s.Field("n", &Foreign::n);
    }
};

struct Mixed {
    Foreign f;
    static constexpr StoredClass kStored{"Mixed", kLib, false};
    template <class S>
    static void Schema(S& s) {
        s.Field("f", &Mixed::f);
    }
};

TEST(DirectWriterTest, RefusesATypeOfAnotherLibrary) {
    std::vector<uint8_t> out;
    try {
        StoredStream::Write(Mixed{}, out);
        // Reached only if Write returns normally. FAIL records the failure and leaves the test, so
        // the handler below cannot mistake it for the expected error.
        FAIL() << "wrote a stream naming a library it has no record of";
    } catch (const WriteError& e) {
        // The searched text breaks off after "Other", so the test does not depend on how the
        // message goes on.
        EXPECT_NE(std::string(e.what()).find("class 'Foreign' is of library 'Other"),
                  std::string::npos)
            << e.what();
    }
}

}  // namespace
}  // namespace engine::nrbf::test
