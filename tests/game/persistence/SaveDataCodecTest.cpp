// The save record's stream: every member round trips, the stream has the runtime's own shapes
// and names (so a .NET reader would take it), and graphs of another shape are refused with the
// path of the member at fault.
#include "game/persistence/SaveDataCodec.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/nrbf/GraphView.h"
#include "engine/nrbf/Reader.h"
#include "engine/nrbf/SystemCollections.h"
#include "engine/nrbf/Writer.h"
#include "engine/platform/Files.h"

namespace game {
namespace {

using namespace engine::nrbf;

// Spelled out here and not taken from the codec, so that a changed assembly name in the stream
// fails the tests. This one qualifies the runtime's types, the next one the game's own.
constexpr const char* kMscorlib =
    "mscorlib, Version=4.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089";
constexpr const char* kGame = "Frostmine, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";

// The tests below depend on its order and sizes: Gem comes before Coin, two wallet entries give a
// HashSize of 3, and three carts leave one free slot in a list of capacity 4. The negative count,
// the negative bridge id and the largest Int32 show that the codec stores values without judging
// them; limits are the business of SaveChecks.
saveData Sample() {
    saveData d;
    d.resources = {{Resource::Type::Gem, 12}, {Resource::Type::Coin, -30}};
    d.levelSpeed = 3;  // written as it is, though the game keeps these at 0
    d.playerPos = {1.5f, 0.25f, -3};
    d.playerRot = {0, 359.5f, 10};
    d.carts = {
        {{1, 0, 2}, {0, 90, 0}, 4}, {{1, 0, 3}, {0, 90, 0}, 0}, {{9, 9, 9}, {1, 2, 3}, 2147483647}};
    d.iglooPaidCost = 5;
    d.tentPaidCost = 7;
    d.bridgeProgress = {{1234, 7}, {-98, 3}};
    return d;
}

TEST(SaveDataCodecTest, EveryMemberRoundTrips) {
    saveData fresh;  // no player: the unrecorded markers, nothing in the lists and maps
    saveData oneCart;
    oneCart.resources = {{Resource::Type::Coin, 0}, {Resource::Type::Gem, 0}};
    oneCart.carts = {{{0, 0, 0}, {0, 0, 0}, 4}};
    // An empty record, one with a single cart and zero counts, and a full one, since empty
    // collections are laid out differently from filled ones.
    for (const saveData& d : {fresh, oneCart, Sample()}) {
        const std::vector<uint8_t> bytes = SaveDataCodec::Encode(d);
        const SaveDataCodec::Decoded back = SaveDataCodec::Decode(bytes);
        ASSERT_TRUE(back.Ok()) << back.error;
        EXPECT_EQ(*back.data, d);
        // Nothing may be left over behind the end of the stream.
        EXPECT_EQ(back.trailingBytes, 0u);
        EXPECT_EQ(SaveDataCodec::Encode(*back.data), bytes) << "encoding is deterministic";
        // Writes the graph that was read, not the record, so the codec's own layout is held
        // against that of the general writer, byte for byte.
        EXPECT_EQ(Writer::Write(*back.graph), bytes)
            << "the general writer lays the same objects out the same way";
    }
    // The marker has to survive as positive infinity: a NaN in its place would not even equal
    // itself, and the comparison with the marker would fail.
    const SaveDataCodec::Decoded none = SaveDataCodec::Decode(SaveDataCodec::Encode(fresh));
    EXPECT_TRUE(std::isinf(none.data->playerPos.x) && none.data->playerPos.x > 0);
}

// A record refilled for the next save is a fresh one with the new wallet, whatever it held.
TEST(SaveDataCodecTest, ARefilledRecordIsAFreshOneWithTheWallet) {
    // Starts from a record with something in every collection, so anything Refill leaves behind
    // shows up in the comparison with a fresh one.
    saveData d = Sample();
    const ResourceMap wallet = {{Resource::Type::Coin, 3}, {Resource::Type::Gem, 1}};
    d.Refill(wallet);
    saveData fresh;
    fresh.resources = wallet;
    EXPECT_EQ(d, fresh);
}

// Every kind the enum declares is a wallet key a save may hold (a kind added to the enum needs
// no change here), and the kinds the game walks are exactly those.
TEST(SaveDataCodecTest, TheWalletTakesEveryKindTheEnumDeclares) {
    const auto& declared = engine::EnumTraits<Resource::Type>::Values();
    // Stops here on a difference, as the loop uses one index for both lists.
    ASSERT_EQ(declared.size(), Resource::kTypes.size());
    saveData d;
    for (size_t i = 0; i < declared.size(); ++i) {
        // Compares position by position, so the kinds must also stand in the same order in both.
        EXPECT_EQ(static_cast<int>(Resource::kTypes[i]), declared[i].second) << declared[i].first;
        // Counts of 1, 2 and so on differ for each kind, so two kinds swapped on the way would be
        // noticed.
        d.resources.TryAdd(static_cast<Resource::Type>(declared[i].second), int(i) + 1);
    }
    const SaveDataCodec::Decoded back = SaveDataCodec::Decode(SaveDataCodec::Encode(d));
    ASSERT_TRUE(back.Ok()) << back.error;
    EXPECT_EQ(back.data->resources, d.resources);
}

// What a .NET reader relies on: the records, names and member layouts of the runtime's types.
TEST(SaveDataCodecTest, StreamUsesTheRuntimesOwnTypesAndLayouts) {
    const std::vector<uint8_t> bytes = SaveDataCodec::Encode(Sample());
    // In this format 0x00 starts the header record and 0x0B is the record that ends the message.
    ASSERT_EQ(bytes[0], 0x00);
    ASSERT_EQ(bytes.back(), 0x0B);
    const ReadResult r = Reader::Read(bytes);
    ASSERT_TRUE(r.Ok()) << r.error;
    const Graph& g = *r.graph;
    const GraphView view(g);
    // Only the game's assembly gets a library record. Types of the runtime are written as system
    // classes, which need no library id.
    ASSERT_EQ(g.Libraries().size(), 1u);
    EXPECT_EQ(g.Libraries()[0].second, kGame);
    // The lookups of Value::Ref(1) below rely on the root being object 1.
    EXPECT_EQ(g.header.rootId, 1);
    EXPECT_EQ(g.header.headerId, -1);

    const ClassObject& root = view.ClassOf(Value::Ref(1), "root");
    EXPECT_EQ(root.info->name, "saveData");
    // The order counts as much as the names, because the checks below reach members by position: 0
    // is the wallet, 6 the player's position, 8 the carts and 11 the bridges.
    EXPECT_EQ(
        root.info->memberNames,
        (std::vector<std::string>{"resources", "levelSpeed", "levelStrength", "levelCapacity",
                                  "levelCount", "levelPrice", "playerPos", "playerRot", "carts",
                                  "iglooPaidCost", "tentPaidCost", "bridgeProgress"}));
    // A type used as a generic argument carries its assembly within its name, so the longer names
    // below are put together from these parts.
    const std::string resourceType = std::string("Resource+Type, ") + kGame;
    const std::string int32 = std::string("System.Int32, ") + kMscorlib;
    const std::string vector = std::string("Vector3S, ") + kGame;
    const std::string wallet =
        "System.Collections.Generic.Dictionary`2[[" + resourceType + "],[" + int32 + "]]";
    // The tuple's own name ends without an assembly. Only where it is itself an argument, as in
    // the list of carts below, is the assembly added after it.
    const std::string tuple = "System.Tuple`3[[" + vector + "],[" + vector + "],[" + int32 + "]]";
    EXPECT_EQ(root.info->memberTypes[0], MemberType::SystemClass(wallet));
    // A class of the game is declared by name and library id, in contrast to the system class of
    // the wallet above.
    EXPECT_EQ(root.info->memberTypes[6], MemberType::Class("Vector3S", g.Libraries()[0].first));
    EXPECT_EQ(root.info->memberTypes[8],
              MemberType::SystemClass("System.Collections.Generic.List`1[[" + tuple + ", " +
                                      kMscorlib + "]]"));
    EXPECT_EQ(root.info->memberTypes[1], MemberType::Of(PrimitiveType::Int32));

    // The wallet: Version, the enum comparer, HashSize 3 for two entries, pairs of enum records.
    const ClassObject& dict = view.ClassOf(root.values[0], "resources");
    EXPECT_EQ(g.Find(root.values[0].id)->inlined, false) << "a dictionary is a record of its own";
    EXPECT_EQ(dict.info->memberNames,
              (std::vector<std::string>{"Version", "Comparer", "HashSize", "KeyValuePairs"}));
    // One step for each of the two entries added.
    EXPECT_EQ(view.Int32(dict.values[0], "Version"), 2);
    EXPECT_EQ(view.Int32(dict.values[2], "HashSize"), 3);
    const ClassObject& comparer = view.ClassOf(dict.values[1], "Comparer");
    EXPECT_EQ(comparer.info->name,
              "System.Collections.Generic.EnumEqualityComparer`1[[" + resourceType + "]]");
    // The comparer is an object without any state, yet it still has to be in the stream as a
    // record.
    EXPECT_TRUE(comparer.info->memberNames.empty());
    EXPECT_EQ(dict.info->memberTypes[3],
              MemberType::SystemClass("System.Collections.Generic.KeyValuePair`2[[" + resourceType +
                                      "],[" + int32 + "]][]"));
    const ArrayObject& pairs = view.ArrayOf(dict.values[3], "KeyValuePairs");
    // The array is as long as the number of entries, 2, and not as long as HashSize, 3.
    ASSERT_EQ(pairs.items.size(), 2u);
    const ClassObject& first = view.ClassOf(pairs.items[0], "pair");
    EXPECT_EQ(first.info->memberNames, (std::vector<std::string>{"key", "value"}));
    const ClassObject& key = view.ClassOf(first.values[0], "key");
    EXPECT_EQ(key.info->name, "Resource+Type");
    EXPECT_EQ(key.info->memberNames, (std::vector<std::string>{"value__"}));
    // Pairs keep the order in which they were added, not that of the enum's values.
    EXPECT_EQ(view.EnumValue(first.values[0], "key"), 2) << "Gem was added first";
    // A negative id marks an object written inside its owner, where the dictionary above is a
    // separate record that is referred to.
    EXPECT_LT(g.Find(first.values[0].id)->id, 0) << "enum values are value types, in place";

    // The bridges: an Int32 dictionary with the generic comparer.
    const ClassObject& bridges = view.ClassOf(root.values[11], "bridgeProgress");
    // The comparer follows the key type: the wallet's enum keys have one of their own, plain
    // integers use the generic one.
    EXPECT_EQ(view.ClassOf(bridges.values[1], "Comparer").info->name,
              "System.Collections.Generic.GenericEqualityComparer`1[[" + int32 + "]]");

    // The carts: a list of capacity 4 for three carts, _size and _version 3, tuples m_Item1..3.
    const ClassObject& list = view.ClassOf(root.values[8], "carts");
    EXPECT_EQ(list.info->memberNames, (std::vector<std::string>{"_items", "_size", "_version"}));
    EXPECT_EQ(list.info->memberTypes[0], MemberType::SystemClass(tuple + "[]"));
    const ArrayObject& items = view.ArrayOf(list.values[0], "_items");
    // The array shows the capacity and _size the carts in use, so the last slot is null and must
    // not be read as a cart.
    EXPECT_EQ(items.items.size(), 4u);
    EXPECT_TRUE(items.items[3].IsNull());
    EXPECT_EQ(view.Int32(list.values[1], "_size"), 3);
    const ClassObject& cart = view.ClassOf(items.items[0], "cart");
    EXPECT_EQ(cart.info->name, tuple);
    EXPECT_EQ(cart.info->memberNames, (std::vector<std::string>{"m_Item1", "m_Item2", "m_Item3"}));

    // A dictionary that never held an entry has no KeyValuePairs member, and HashSize 0.
    const ReadResult empty = Reader::Read(SaveDataCodec::Encode(saveData{}));
    ASSERT_TRUE(empty.Ok());
    const GraphView emptyView(*empty.graph);
    const ClassObject& emptyRoot = emptyView.ClassOf(Value::Ref(1), "root");
    const ClassObject& emptyDict = emptyView.ClassOf(emptyRoot.values[0], "resources");
    // The member is left out altogether and not written as null, so a reader has to accept both
    // layouts of the class.
    EXPECT_EQ(emptyDict.info->memberNames,
              (std::vector<std::string>{"Version", "Comparer", "HashSize"}));
    EXPECT_EQ(emptyView.Int32(emptyDict.values[2], "HashSize"), 0);
    // An empty list, unlike an empty dictionary, keeps its array member, with a length of 0.
    EXPECT_EQ(emptyView.ArrayOf(emptyView.ClassOf(emptyRoot.values[8], "carts").values[0], "_items")
                  .items.size(),
              0u);
}

// Replaces member `name` of object `id` (value and, when given, declared type).
void SetMember(Graph& g, int32_t id, const std::string& name, Value v,
               std::optional<MemberType> type = {}) {
    ClassObject& c = std::get<ClassObject>(g.Find(id)->body);
    // The description is held by a shared pointer and may serve other objects of the same class,
    // so the edit goes into a copy that only this object gets. Changing it in place could alter,
    // say, every cart instead of one.
    auto info = std::make_shared<ClassInfo>(*c.info);
    const int i = info->IndexOf(name);
    // Leaves only this helper when it fails; the calling test goes on and reports the failure as
    // well.
    ASSERT_GE(i, 0) << name;
    // Without a type the declared one stays, which suits a null or another value of the same kind.
    // A value of another primitive kind needs its type given too, so that the stream stays
    // readable.
    if (type) info->memberTypes[static_cast<size_t>(i)] = *type;
    c.values[static_cast<size_t>(i)] = std::move(v);
    c.info = info;
}

// Names, types and values are parallel lists, so the same index has to go from all three. The
// object must have the member.
void RemoveMember(Graph& g, int32_t id, const std::string& name) {
    ClassObject& c = std::get<ClassObject>(g.Find(id)->body);
    auto info = std::make_shared<ClassInfo>(*c.info);
    const auto i = static_cast<size_t>(info->IndexOf(name));
    info->memberNames.erase(info->memberNames.begin() + i);
    info->memberTypes.erase(info->memberTypes.begin() + i);
    c.values.erase(c.values.begin() + i);
    c.info = info;
}

// Takes one step along a reference, so calls are chained to reach deeper objects. The member must
// hold a reference and not a plain number.
int32_t MemberId(const Graph& g, int32_t id, const std::string& name) {
    return g.Find(id)->AsClass()->Member(name)->id;
}

TEST(SaveDataCodecTest, OtherShapesAreRefusedWithThePathOfTheMember) {
    struct Case {
        const char* name;
        // A plain function pointer, so the edits cannot capture anything and get the graph and the
        // root's id passed in.
        void (*edit)(Graph&, int32_t root);
        std::string error;
    };
    const std::vector<Case> cases = {
        {"member missing", [](Graph& g, int32_t root) { RemoveMember(g, root, "tentPaidCost"); },
         "saveData: class 'saveData' has no member 'tentPaidCost'"},
        {"Int32 member holding a Single",
         [](Graph& g, int32_t root) {
             // Value and declared type change together. The stream stays well formed, and the
             // refusal has to come from the codec and not from the reader.
             SetMember(g, root, "iglooPaidCost", Value::Of(1.0f),
                       MemberType::Of(PrimitiveType::Single));
         },
         "saveData.iglooPaidCost: expected Int32, found a Single"},
        {"null position",
         [](Graph& g, int32_t root) { SetMember(g, root, "playerPos", Value::Null()); },
         "saveData.playerPos: expected class 'Vector3S', found null"},
        {"cart count as a float",
         [](Graph& g, int32_t root) {
             // Walks from the list to its array to the second tuple; index 1 here is the carts[1]
             // in the expected path.
             const int32_t list = MemberId(g, root, "carts");
             const int32_t items = MemberId(g, list, "_items");
             const int32_t cart = g.Find(items)->AsArray()->items[1].id;
             SetMember(g, cart, "m_Item3", Value::Of(4.0f), MemberType::Of(PrimitiveType::Single));
         },
         "saveData.carts[1].m_Item3: expected Int32, found a Single"},
        {"list size past its capacity",
         [](Graph& g, int32_t root) {
             // Three carts in four slots, now claiming 9: trusting _size would read past the end
             // of the array.
             SetMember(g, MemberId(g, root, "carts"), "_size", Value::Of(int32_t{9}));
         },
         "saveData.carts._size: 9 is outside the capacity of 4"},
        {"unknown resource type",
         [](Graph& g, int32_t root) {
             const int32_t dict = MemberId(g, root, "resources");
             const int32_t pairs = MemberId(g, dict, "KeyValuePairs");
             const int32_t pair = g.Find(pairs)->AsArray()->items[0].id;
             // The key is an object with an id of its own even though it is written in place, so
             // its number is changed like any other member.
             SetMember(g, MemberId(g, pair, "key"), "value__", Value::Of(int32_t{9}));
         },
         "saveData.resources[0].key: 9 is not a resource type"},
        {"resource type twice",
         [](Graph& g, int32_t root) {
             const int32_t dict = MemberId(g, root, "resources");
             const int32_t pairs = MemberId(g, dict, "KeyValuePairs");
             const int32_t pair = g.Find(pairs)->AsArray()->items[1].id;
             // 2 is Gem, which the first pair already has. The second pair, Coin until now,
             // becomes a repeat and is refused instead of replacing the first count.
             SetMember(g, MemberId(g, pair, "key"), "value__", Value::Of(int32_t{2}));
         },
         "saveData.resources[1].key: Gem appears twice"},
        {"pairs without buckets",
         [](Graph& g, int32_t root) {
             // 0 belongs to a dictionary that never held an entry, while both pairs are still
             // there.
             SetMember(g, MemberId(g, root, "bridgeProgress"), "HashSize", Value::Of(int32_t{0}));
         },
         "saveData.bridgeProgress: HashSize is 0 but KeyValuePairs holds pairs"},
        {"buckets without pairs",
         [](Graph& g, int32_t root) {
             // The opposite contradiction: HashSize still says 3 for the two bridges, but the
             // array is gone.
             RemoveMember(g, MemberId(g, root, "bridgeProgress"), "KeyValuePairs");
         },
         "saveData.bridgeProgress: HashSize is 3 but there is no KeyValuePairs array"},
        {"a list where the wallet goes",
         [](Graph& g, int32_t root) {
             // Points at an object that exists, so the reference resolves and only the class at
             // its end is wrong.
             SetMember(g, root, "resources", Value::Ref(MemberId(g, root, "carts")));
         },
         "saveData.resources: expected class 'System.Collections.Generic.Dictionary`2'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new graph for each case, so no edit carries over into the next one.
        Graph g = *Reader::Read(SaveDataCodec::Encode(Sample())).graph;
        c.edit(g, g.header.rootId);
        // Goes through real bytes again, so the decoder is tested as it is used on a file.
        const SaveDataCodec::Decoded d = SaveDataCodec::Decode(Writer::Write(g));
        ASSERT_FALSE(d.Ok());
        // Tells a stream that could be read but is no save from one that could not be read at all,
        // where the graph is absent.
        EXPECT_TRUE(d.graph.has_value()) << "the stream itself was fine";
        EXPECT_NE(d.error.find(c.error), std::string::npos) << d.error;
    }
}

// A record listing one member in the place of another is reported by the member listed twice,
// not by the one it pushed out.
TEST(SaveDataCodecTest, AMemberListedTwiceIsNamed) {
    Graph g = *Reader::Read(SaveDataCodec::Encode(Sample())).graph;
    ClassObject& root = std::get<ClassObject>(g.Find(g.header.rootId)->body);
    auto info = std::make_shared<ClassInfo>(*root.info);
    // The number of members stays at twelve, so the stream is still well formed: levelPrice now
    // stands twice and levelCount is missing. A check for missing members alone would blame
    // levelCount.
    info->memberNames[static_cast<size_t>(info->IndexOf("levelCount"))] = "levelPrice";
    root.info = info;
    const SaveDataCodec::Decoded d = SaveDataCodec::Decode(Writer::Write(g));
    ASSERT_FALSE(d.Ok());
    EXPECT_NE(d.error.find("class 'saveData' lists member 'levelPrice' twice"), std::string::npos)
        << d.error;
    EXPECT_EQ(d.error.find("levelCount"), std::string::npos) << d.error;
}

TEST(SaveDataCodecTest, StreamsOfOtherProgramsAreNotSaves) {
    // A valid stream with another program's root object, so it passes the reader and fails on the
    // class name. The three bytes further down already fail at the first one.
    const auto bytes = engine::Files::ReadAllBytes(std::filesystem::path(FROSTMINE_TEST_FIXTURES) /
                                                   "nrbf" / "game_data.dat");
    ASSERT_TRUE(bytes);
    const SaveDataCodec::Decoded d = SaveDataCodec::Decode(*bytes);
    EXPECT_FALSE(d.Ok());
    EXPECT_NE(d.error.find(
                  "the root object: expected class 'saveData', found a class 'TestData.GameData'"),
              std::string::npos)
        << d.error;
    const SaveDataCodec::Decoded junk = SaveDataCodec::Decode(std::vector<uint8_t>{1, 2, 3});
    EXPECT_FALSE(junk.graph.has_value());
    EXPECT_NE(junk.error.find("byte 0: not an MS-NRBF stream"), std::string::npos) << junk.error;
}

TEST(SaveDataCodecTest, JsonViewNamesKindsAndMarksUnrecordedPlaces) {
    const nlohmann::json j = SaveDataCodec::ToJson(saveData{});
    // JSON has no number for infinity, so the marker is shown as text.
    EXPECT_EQ(j["playerPos"]["x"], "Infinity");
    // An empty list has to show as an empty array and not as null.
    EXPECT_EQ(j["carts"], nlohmann::json::array());
    const nlohmann::json s = SaveDataCodec::ToJson(Sample());
    // Kinds appear by name, and the entries keep the order in which Sample() adds them.
    EXPECT_EQ(s["resources"][0], (nlohmann::json{{"type", "Gem"}, {"n", 12}}));
    EXPECT_EQ(s["carts"][0]["gems"], 4);
    EXPECT_EQ(s["carts"][0]["position"]["z"], 2.0);
    EXPECT_EQ(s["bridgeProgress"][1], (nlohmann::json{{"id", -98}, {"paidCost", 3}}));
}

}  // namespace
}  // namespace game

namespace game {
namespace {

// A real save cut short anywhere is refused; flipped anywhere it is refused or decodes into
// some record, never a crash. Flips inside numbers give other valid saves (the format has no
// checksum), so only the refusals of structure can be counted on.
TEST(SaveDataCodecTest, CutOrFlippedSavesAreRefusedOrHarmless) {
    saveData d;
    d.resources = {{Resource::Type::Coin, 37}, {Resource::Type::Gem, 12}};
    d.playerPos = {4.5f, 0.1f, -2};
    d.carts = {{{4, 0, -3}, {0, 270, 0}, 4}, {{4, 0, -4}, {0, 270, 0}, 0}};
    d.bridgeProgress = {{10452, 7}};
    const std::vector<uint8_t> bytes = SaveDataCodec::Encode(d);
    // The length stays below the full size, so every cut tested lacks at least the final end
    // record and has to be refused.
    for (size_t n = 0; n < bytes.size(); n += 3) {
        // Looks at the first n bytes without copying them; n = 0 stands for an empty file.
        const SaveDataCodec::Decoded cut = SaveDataCodec::Decode(std::span(bytes.data(), n));
        ASSERT_FALSE(cut.Ok()) << n;
        ASSERT_FALSE(cut.error.empty());
    }
    int refused = 0;
    for (size_t i = 0; i < bytes.size(); i += 2) {
        std::vector<uint8_t> flipped = bytes;
        // Flips one bit in every second byte. As i is even, the bit is 0, 2, 4 or 6: byte 10 gives
        // 10 % 8 = 2, so its value is changed by 4.
        flipped[i] ^= static_cast<uint8_t>(1u << (i % 8));
        const SaveDataCodec::Decoded r = SaveDataCodec::Decode(flipped);
        if (!r.Ok()) {
            ++refused;
            // The error has to fit on a single log line even when damaged names end up in it.
            ASSERT_EQ(r.error.find('\n'), std::string::npos);
        }
    }
    // Over 300 refusals need more than 300 flips, and with every second byte flipped that takes a
    // stream of more than 600 bytes. A much smaller record above would fail here without any
    // change in the decoder.
    EXPECT_GT(refused, 300);
}

}  // namespace
}  // namespace game
