#include "engine/data/ExpansionCount.h"

#include <algorithm>

#include "engine/data/AssetDatabase.h"
#include "engine/data/Template.h"

namespace engine {

namespace {

using Json = nlohmann::json;

// Counts stop growing here: "more than the most" is all a refusal needs, and it bounds the
// work, since every object looked at adds one.
constexpr uint64_t kEnough = ExpansionCount::kMaxObjects + 1;
// The chain named in a refusal follows the heaviest child this far at most (the builder takes
// 64 levels).
constexpr int kMaxChainSteps = 64;

uint64_t Add(uint64_t a, uint64_t b) {
    return std::min(a + b, kEnough);
}

// The template an object is an instance of, or nullptr.
const Template* InstanceOf(const Json& object) {
    if (!object.is_object()) return nullptr;
    const auto t = object.find("template");
    if (t == object.end() || !t->is_string()) return nullptr;
    return AssetDatabase::FindTemplate(t->get<std::string>()).get();  // the database keeps it
}

const Json* ChildrenOf(const Json& object) {
    if (!object.is_object()) return nullptr;
    const auto c = object.find("children");
    return c != object.end() && c->is_array() ? &*c : nullptr;
}

}  // namespace

// An object counts one, or what its template's root counts (the instance is that root), plus
// its own children, as SceneBuilder::Expand appends them. Each template's count is kept on it:
// templates never change once loaded, and a count does not depend on where the instance
// stands. Walked with a stack of its own, so no nesting of data or templates runs out of
// stack; a template met inside its own count (a cycle, which the builder refuses) counts one.
class ExpansionCounter {
  public:
    using State = Template::Count;

    // What `object` counts; with `owner`, `object` is that template's root and the count is
    // kept on it.
    static uint64_t Count(const Json& object, const Template* owner) {
        if (owner) {
            if (owner->countState_ == State::Done) return owner->expandedCount_;
            if (owner->countState_ == State::Running) return 1;
            owner->countState_ = State::Running;
        }
        struct Frame {
            const Json* object;
            const Template* owner;  // set when this frame counts that template's root
            const Json* children = nullptr;
            size_t next = 0;
            uint64_t n = 1;
            enum class Stage { Start, Template, Children } stage = Stage::Start;
        };
        using Stage = Frame::Stage;
        std::vector<Frame> stack;
        stack.push_back({&object, owner});
        for (;;) {
            Frame& f = stack.back();
            if (f.stage == Stage::Start) {
                f.stage = Stage::Children;
                f.children = ChildrenOf(*f.object);
                if (const Template* t = InstanceOf(*f.object)) {
                    if (t->countState_ == State::Done) {
                        f.n = t->expandedCount_;
                    } else if (t->countState_ == State::NotYet) {
                        t->countState_ = State::Running;
                        f.stage = Stage::Template;  // the root's count becomes this one's
                        stack.push_back({&t->root, t});
                        continue;
                    }
                }
            }
            if (f.n < kEnough && f.children && f.next < f.children->size()) {
                const Json& child = (*f.children)[f.next++];
                stack.push_back({&child, nullptr});
                continue;
            }
            const uint64_t n = f.n;
            if (f.owner) {
                f.owner->expandedCount_ = n;
                f.owner->countState_ = State::Done;
            }
            stack.pop_back();
            if (stack.empty()) return n;
            Frame& parent = stack.back();
            if (parent.stage == Stage::Template) {
                parent.n = n;
                parent.stage = Stage::Children;
            } else {
                parent.n = Add(parent.n, n);
            }
        }
    }
};

uint64_t ExpansionCount::Of(const Json& object) {
    return ExpansionCounter::Count(object, nullptr);
}

std::vector<std::string> ExpansionCount::HeaviestChain(const Json& object) {
    std::vector<std::string> chain;
    const Json* at = &object;
    for (int step = 0; at && step <= kMaxChainSteps; ++step) {
        // The instance chain at this object (a template whose root is an instance of another).
        std::vector<const Json*> levels{at};
        for (const Json* o = at; o->is_object();) {
            const Template* t = InstanceOf(*o);
            if (!t || std::find(chain.begin(), chain.end(), t->name) != chain.end()) break;
            chain.push_back(t->name);
            o = &t->root;
            levels.push_back(o);
        }
        // On into the heaviest child of any of those levels.
        const Json* next = nullptr;
        uint64_t most = 0;
        for (const Json* level : levels)
            if (const Json* children = ChildrenOf(*level))
                for (const Json& child : *children)
                    if (const uint64_t n = Of(child); n > most) {
                        most = n;
                        next = &child;
                    }
        at = next;
    }
    return chain;
}

uint64_t ExpansionCount::OfTemplate(const Template& t) {
    return ExpansionCounter::Count(t.root, &t);
}

std::string ExpansionCount::TooMany(const Json& heaviest) {
    // A long chain is named by its first links, where it starts to multiply.
    constexpr size_t kNamed = 12;
    const std::vector<std::string> names = HeaviestChain(heaviest);
    std::string chain;
    for (size_t i = 0; i < names.size() && i < kNamed; ++i)
        chain += (chain.empty() ? "" : " -> ") + names[i];
    if (names.size() > kNamed)
        chain += " -> ... (" + std::to_string(names.size() - kNamed) + " more)";
    const std::string most = std::to_string(kMaxObjects) + " objects (the most one scene may hold)";
    if (chain.empty()) return "holds more than " + most;
    return "expands to more than " + most + ", most of them through the templates " + chain;
}

}  // namespace engine
