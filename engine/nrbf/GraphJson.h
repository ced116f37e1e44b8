// GraphJson: a neutral graph as JSON, for `frostmine save dump` and for reading streams by eye.
// Objects are listed flat by id, and a value that is an object is {"ref": id}, so cycles and
// shared objects print once. Primitives print as JSON numbers and booleans, except:
//   non-finite floats -> "Infinity", "-Infinity", "NaN"; Decimal -> {"decimal": "1.5"};
//   DateTime -> {"ticks": n, "kind": "Local"}; TimeSpan -> {"timeSpanTicks": n}; Char -> {"char":
//   "x"}.
#pragma once

#include <nlohmann/json.hpp>

#include "engine/nrbf/Graph.h"

namespace engine::nrbf {

class GraphJson {
  public:
    /// The whole graph: header, libraries, the method record if any, and every object.
    static nlohmann::json Dump(const Graph& graph);
    /// One primitive value.
    static nlohmann::json Dump(const Primitive& value);
    /// A float or double: a number when finite, else its name as a string.
    static nlohmann::json Number(double value);
};

}  // namespace engine::nrbf
