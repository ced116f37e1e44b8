// ExpansionCount: how many objects scene data becomes once every template instance in it is
// expanded, worked out on the JSON alone (each template's count kept on it), so data that
// would grow past what one scene may hold is refused before anything is built. Ten templates
// each holding ten copies of the next are 10^10 objects: without the count the loader (and
// `validate`) built until memory ran out.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

class Template;

class ExpansionCount {
  public:
    /// The most objects one build (a scene file, one template instance) may make. The levels
    /// hold about 500.
    static constexpr uint64_t kMaxObjects = 250000;

    /// Objects `object` (an OBJECT of a scene or template file) expands to, up to
    /// kMaxObjects + 1 ("too many"): the count stops there, so it takes at most that many
    /// steps. What the builder refuses (not an object, unknown or cyclic templates, nesting
    /// too deep) counts as one object; the builder reports it.
    static uint64_t Of(const nlohmann::json& object);
    /// The templates along the path through `object` that holds the most objects, outermost
    /// first: what to name when a count is too large.
    static std::vector<std::string> HeaviestChain(const nlohmann::json& object);
    /// Objects an instance of `t` expands to, as Of; kept on the template once known.
    static uint64_t OfTemplate(const Template& t);
    /// The refusal of data over kMaxObjects whose heaviest object is `heaviest`: "expands to
    /// more than 250000 objects (...), most of them through the templates A -> B -> C".
    static std::string TooMany(const nlohmann::json& heaviest);
};

}  // namespace engine
