// GraphBuilder: builds a neutral Graph in code, for the Writer. Ids are handed out in order;
// the Writer gives them the runtime's own numbering when it writes.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/nrbf/Graph.h"

namespace engine::nrbf {

class GraphBuilder {
  public:
    /// Adds a library (a full assembly name) and returns its id; the same name gives the same id.
    int32_t Library(const std::string& name);
    /// Adds a class object. `inlined`: a value type, written in place where it is used (use it
    /// once). Returns a value referring to it.
    Value Class(std::shared_ptr<const ClassInfo> info, std::vector<Value> values,
                bool inlined = false);
    /// Adds a string object.
    Value String(std::string text);
    /// Adds an array object.
    Value Array(ArrayObject array);
    /// The object made by `make` the first time `key` is asked for, the same one afterwards
    /// (for the runtime's shared instances, such as a type's default comparer).
    Value Shared(const std::string& key, const std::function<Value()>& make);
    /// The graph with `root` as its root object.
    Graph Finish(const Value& root);

  private:
    Graph graph_;
    int32_t next_ = 1;
    std::map<std::string, int32_t> libraries_;
    std::map<std::string, Value> shared_;

    Value AddObject(bool inlined, decltype(Object::body) body);
};

}  // namespace engine::nrbf
