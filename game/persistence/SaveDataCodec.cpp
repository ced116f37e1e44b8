#include "game/persistence/SaveDataCodec.h"

#include <memory>

#include "engine/data/Reflect.h"
#include "engine/nrbf/GraphBuilder.h"
#include "engine/nrbf/GraphJson.h"
#include "engine/nrbf/GraphView.h"
#include "engine/nrbf/Reader.h"
#include "engine/nrbf/SystemCollections.h"
#include "engine/nrbf/Writer.h"

namespace game {

namespace {

using namespace engine::nrbf;

// The types the record uses, named as the runtime names them.
struct SaveTypes {
    int32_t library;
    TypeRef resourceType;
    TypeRef int32 = SystemTypes::Primitive(PrimitiveType::Int32);
    TypeRef vector3S;
    TypeRef cart;
    std::shared_ptr<const ClassInfo> vectorInfo;

    explicit SaveTypes(GraphBuilder& b)
        : library(b.Library(std::string(SaveDataCodec::kLibrary))),
          resourceType(SystemTypes::UserType("Resource+Type", std::string(SaveDataCodec::kLibrary),
                                             library)),
          vector3S(
              SystemTypes::UserType("Vector3S", std::string(SaveDataCodec::kLibrary), library)),
          cart(SystemCollections::TupleType({vector3S, vector3S, int32})) {
        const MemberType single = MemberType::Of(PrimitiveType::Single);
        vectorInfo = std::make_shared<const ClassInfo>(
            ClassInfo{"Vector3S", library, {"x", "y", "z"}, {single, single, single}, true});
    }

    Value Vector(GraphBuilder& b, const Vector3S& v) const {
        return b.Class(vectorInfo, {Value::Of(v.x), Value::Of(v.y), Value::Of(v.z)}, true);
    }
};

Vector3S ReadVector(const GraphView& view, const Value& v, const std::string& where) {
    const ClassObject& c = view.ClassNamed(v, "Vector3S", where);
    return {view.Single(view.Member(c, "x", where), where + ".x"),
            view.Single(view.Member(c, "y", where), where + ".y"),
            view.Single(view.Member(c, "z", where), where + ".z")};
}

nlohmann::json VectorJson(const Vector3S& v) {
    return {{"x", GraphJson::Number(v.x)},
            {"y", GraphJson::Number(v.y)},
            {"z", GraphJson::Number(v.z)}};
}

}  // namespace

Graph SaveDataCodec::ToGraph(const saveData& data) {
    GraphBuilder b;
    const SaveTypes t(b);

    std::vector<std::pair<Value, Value>> wallet;
    const auto enumInfo = SystemCollections::EnumInfo(t.resourceType);
    for (const auto& [type, n] : data.resources)
        wallet.emplace_back(SystemCollections::Enum(b, enumInfo, static_cast<int32_t>(type)),
                            Value::Of(int32_t{n}));
    const Value resources = SystemCollections::Dictionary(
        b, t.resourceType, t.int32, SystemCollections::DefaultComparer(t.resourceType, true),
        std::move(wallet));

    std::vector<Value> cartItems;
    cartItems.reserve(data.carts.size());
    const auto tupleInfo = SystemCollections::TupleInfo({t.vector3S, t.vector3S, t.int32});
    for (const auto& [pos, rot, gems] : data.carts)
        cartItems.push_back(SystemCollections::Tuple(
            b, tupleInfo, {t.Vector(b, pos), t.Vector(b, rot), Value::Of(int32_t{gems})}));
    const Value carts = SystemCollections::List(b, t.cart, std::move(cartItems));

    std::vector<std::pair<Value, Value>> bridgePairs;
    for (const auto& [id, paid] : data.bridgeProgress)
        bridgePairs.emplace_back(Value::Of(int32_t{id}), Value::Of(int32_t{paid}));
    const Value bridges = SystemCollections::Dictionary(
        b, t.int32, t.int32, SystemCollections::DefaultComparer(t.int32, false),
        std::move(bridgePairs));

    const MemberType i32 = MemberType::Of(PrimitiveType::Int32);
    auto info = std::make_shared<const ClassInfo>(ClassInfo{
        "saveData",
        t.library,
        {"resources", "levelSpeed", "levelStrength", "levelCapacity", "levelCount", "levelPrice",
         "playerPos", "playerRot", "carts", "iglooPaidCost", "tentPaidCost", "bridgeProgress"},
        {SystemCollections::DictionaryType(t.resourceType, t.int32).member, i32, i32, i32, i32, i32,
         t.vector3S.member, t.vector3S.member, SystemCollections::ListType(t.cart).member, i32, i32,
         SystemCollections::DictionaryType(t.int32, t.int32).member},
        true});
    const Value root =
        b.Class(info, {resources, Value::Of(int32_t{data.levelSpeed}),
                       Value::Of(int32_t{data.levelStrength}),
                       Value::Of(int32_t{data.levelCapacity}), Value::Of(int32_t{data.levelCount}),
                       Value::Of(int32_t{data.levelPrice}), t.Vector(b, data.playerPos),
                       t.Vector(b, data.playerRot), carts, Value::Of(int32_t{data.iglooPaidCost}),
                       Value::Of(int32_t{data.tentPaidCost}), bridges});
    return b.Finish(root);
}

std::vector<uint8_t> SaveDataCodec::Encode(const saveData& data) {
    return Writer::Write(ToGraph(data));
}

saveData SaveDataCodec::FromGraph(const Graph& graph) {
    const GraphView view(graph);
    const ClassObject& c =
        view.ClassNamed(Value::Ref(graph.header.rootId), "saveData", "the root object");
    auto member = [&](std::string_view name) -> const Value& {
        return view.Member(c, name, "saveData");
    };
    auto integer = [&](std::string_view name) {
        return view.Int32(member(name), "saveData." + std::string(name));
    };
    saveData d;

    const auto wallet =
        SystemCollections::ReadDictionary(view, member("resources"), "saveData.resources");
    for (size_t i = 0; i < wallet.size(); ++i) {
        const std::string where = "saveData.resources[" + std::to_string(i) + "]";
        view.ClassNamed(wallet[i].first, "Resource+Type", where + ".key");
        const int64_t key = view.EnumValue(wallet[i].first, where + ".key");
        if (key != static_cast<int>(Resource::Type::Coin) &&
            key != static_cast<int>(Resource::Type::Gem))
            throw SchemaError(where + ".key: " + std::to_string(key) + " is not a resource type");
        const auto type = static_cast<Resource::Type>(key);
        if (!d.resources.TryAdd(type, view.Int32(wallet[i].second, where + ".value")))
            throw SchemaError(where + ".key: " + engine::EnumName(type) + " appears twice");
    }
    d.levelSpeed = integer("levelSpeed");
    d.levelStrength = integer("levelStrength");
    d.levelCapacity = integer("levelCapacity");
    d.levelCount = integer("levelCount");
    d.levelPrice = integer("levelPrice");
    d.playerPos = ReadVector(view, member("playerPos"), "saveData.playerPos");
    d.playerRot = ReadVector(view, member("playerRot"), "saveData.playerRot");

    const auto carts = SystemCollections::ReadList(view, member("carts"), "saveData.carts");
    d.carts.reserve(carts.size());
    for (size_t i = 0; i < carts.size(); ++i) {
        const std::string where = "saveData.carts[" + std::to_string(i) + "]";
        const auto items = SystemCollections::ReadTuple(view, carts[i], 3, where);
        d.carts.emplace_back(ReadVector(view, items[0], where + ".m_Item1"),
                             ReadVector(view, items[1], where + ".m_Item2"),
                             view.Int32(items[2], where + ".m_Item3"));
    }
    d.iglooPaidCost = integer("iglooPaidCost");
    d.tentPaidCost = integer("tentPaidCost");

    const auto bridges = SystemCollections::ReadDictionary(view, member("bridgeProgress"),
                                                           "saveData.bridgeProgress");
    for (size_t i = 0; i < bridges.size(); ++i) {
        const std::string where = "saveData.bridgeProgress[" + std::to_string(i) + "]";
        const int32_t id = view.Int32(bridges[i].first, where + ".key");
        if (!d.bridgeProgress.TryAdd(id, view.Int32(bridges[i].second, where + ".value")))
            throw SchemaError(where + ".key: bridge " + std::to_string(id) + " appears twice");
    }
    return d;
}

SaveDataCodec::Decoded SaveDataCodec::Decode(std::span<const uint8_t> bytes) {
    Decoded out;
    ReadResult r = Reader::Read(bytes);
    if (!r.Ok()) {
        out.error = r.error;
        return out;
    }
    out.trailingBytes = r.trailingBytes;
    try {
        out.data = FromGraph(*r.graph);
    } catch (const SchemaError& e) {
        out.error = e.what();
    }
    out.graph = std::move(r.graph);
    return out;
}

nlohmann::json SaveDataCodec::ToJson(const saveData& d) {
    nlohmann::json resources = nlohmann::json::array();
    for (const auto& [type, n] : d.resources)
        resources.push_back({{"type", engine::EnumName(type)}, {"n", n}});
    nlohmann::json carts = nlohmann::json::array();
    for (const auto& [pos, rot, gems] : d.carts)
        carts.push_back(
            {{"position", VectorJson(pos)}, {"euler", VectorJson(rot)}, {"gems", gems}});
    nlohmann::json bridges = nlohmann::json::array();
    for (const auto& [id, paid] : d.bridgeProgress)
        bridges.push_back({{"id", id}, {"paidCost", paid}});
    return {{"resources", std::move(resources)},
            {"levelSpeed", d.levelSpeed},
            {"levelStrength", d.levelStrength},
            {"levelCapacity", d.levelCapacity},
            {"levelCount", d.levelCount},
            {"levelPrice", d.levelPrice},
            {"playerPos", VectorJson(d.playerPos)},
            {"playerRot", VectorJson(d.playerRot)},
            {"carts", std::move(carts)},
            {"iglooPaidCost", d.iglooPaidCost},
            {"tentPaidCost", d.tentPaidCost},
            {"bridgeProgress", std::move(bridges)}};
}

}  // namespace game
