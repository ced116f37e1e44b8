/*
 * Builds a graph bottom-up: each call adds one node and returns a Value naming its id, which the
 * caller puts into the node that holds it. Libraries and objects draw on one counter, so a library
 * added first takes 1 and the next object 2. Finish comes last, since it moves the graph out of
 * the builder.
 */
#include "engine/nrbf/GraphBuilder.h"

namespace engine::nrbf {

int32_t GraphBuilder::Library(const std::string& name) {
    auto it = libraries_.find(name);
    if (it != libraries_.end()) return it->second;
    const int32_t id = next_++;
    graph_.AddLibrary(id, name);
    libraries_.emplace(name, id);
    return id;
}

Value GraphBuilder::AddObject(bool inlined, decltype(Object::body) body) {
    const int32_t id = next_++;
    graph_.Add(Object{id, inlined, 0, std::move(body)});
    return Value::Ref(id);
}

Value GraphBuilder::Class(std::shared_ptr<const ClassInfo> info, std::vector<Value> values,
                          bool inlined) {
    return AddObject(inlined, ClassObject{std::move(info), std::move(values)});
}

Value GraphBuilder::String(std::string text) {
    return AddObject(false, StringObject{std::move(text)});
}

Value GraphBuilder::Array(ArrayObject array) {
    if (array.lowerBounds.empty()) array.lowerBounds.assign(array.lengths.size(), 0);
    return AddObject(false, std::move(array));
}

Value GraphBuilder::Shared(const std::string& key, const std::function<Value()>& make) {
    auto it = shared_.find(key);
    if (it != shared_.end()) return it->second;
    // The key is recorded only after make returns, so make may add other objects but must not ask
    // for this same key.
    Value v = make();
    shared_.emplace(key, v);
    return v;
}

Graph GraphBuilder::Finish(const Value& root) {
    // The root must be an object's value; a null or primitive Value carries id 0.
    graph_.header.rootId = root.id;
    return std::move(graph_);
}

}  // namespace engine::nrbf
