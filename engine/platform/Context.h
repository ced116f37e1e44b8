// Context: where the running game's services keep their state (the clock, input, screen size,
// stored settings, log, random sequence, data folder, installed devices, the engine itself),
// one piece per service, so that two engines side by side each have their own. Each service
// keeps a ContextSlot and its static accessors read the slot; the slot points at the state of
// the context in use, set again whenever another context comes into use, so a read costs one
// load more than a plain static did.
//
// There is always a context in use: the process's own (Process()) unless an engine's, or one
// a Scope named, is. An Engine runs on the context in use when it is made, unless another
// engine runs on that one: then it makes one of its own (engine/core/Engine.h).
#pragma once

#include <cstddef>
#include <new>
#include <string>
#include <type_traits>
#include <vector>

namespace engine {

class ContextSlotBase;

class Context {
  public:
    /// When a service's state is reset or let go: lower first.
    enum class Order {
        Log,     // the log, first: its file in the data folder is closed before the folder goes
        Engine,  // the engine's services
        Above,   // what the layers above keep: after the engine's, so they find it fresh
    };
    static constexpr Order kOrders[] = {Order::Log, Order::Engine, Order::Above};

    /// A context with no state yet: each service's is made the first time it is read here.
    Context() = default;
    /// Stops being in use (the one before it is in use again) and lets every state go, by order.
    ~Context();
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

    /// The context in use.
    static Context& Current() { return current_ != nullptr ? *current_ : Process(); }
    /// The process's own context: in use when no other is, and never let go.
    static Context& Process();

    /// Every service's state here back to how a new context has it, by order; a state that
    /// stays with its owner (the engine running on the context) is kept.
    void Reset();
    /// The same for the services of one order.
    void Reset(Order order);
    /// The services listed so far, of one order, in the order Reset takes them.
    static std::vector<std::string> Owners(Order order);

    /// Makes `context` the one in use until the scope ends; then the one in use before it is
    /// again (or, if that one has gone, the one made in use most recently that is still there).
    class Scope {
      public:
        explicit Scope(Context& context);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

      private:
        Context& context_;
    };

    /// Makes this context the one in use until Withdraw (an engine, for its life).
    void Install();
    /// Takes back every Install and Scope of this context; the one in use before is in use.
    void Withdraw();

  private:
    friend class ContextSlotBase;

    void* StateOf(const ContextSlotBase& slot);
    void ResetState(const ContextSlotBase& slot);
    static void Use(Context& context);

    static inline Context* current_ = nullptr;
    std::vector<void*> states_;  // by slot index; null until made
};

/// A service's place in every context. Defined once per service, with static storage, and
/// constant-initialised (constinit), so it can be read before the program's own start-up runs.
class ContextSlotBase {
  public:
    /// Lists the slot with the context's services (a static initialiser does it at start, so
    /// Owners() names it before its first use); true.
    bool Register();
    /// The owner's name ("engine/core Time").
    const char* Owner() const { return owner_; }

  protected:
    constexpr ContextSlotBase(const char* owner, Context::Order order)
        : owner_(owner), order_(order) {}
    ~ContextSlotBase() = default;

    /// The state in the context in use, the first time it is read (registers the slot).
    void* Attach();
    virtual void* Make() const = 0;
    virtual void Destroy(void* state) const = 0;
    virtual void Reset(void* state) const = 0;

    void* current_ = nullptr;  // the state in the context in use

  private:
    friend class Context;

    const char* owner_;
    Context::Order order_;
    int index_ = -1;
};

/// The slot of a service whose state is a T. A reset puts a fresh T in its place, or runs
/// `reset` on it when one is given (for a state that holds devices or cannot be assigned).
template <class T>
class ContextSlot final : public ContextSlotBase {
  public:
    using ResetFn = void (*)(T&);

    constexpr ContextSlot(const char* owner, Context::Order order, ResetFn reset = nullptr)
        : ContextSlotBase(owner, order), reset_(reset) {}

    /// The state in the context in use.
    T& operator*() {
        void* state = current_;
        if (state == nullptr) [[unlikely]]
            state = Attach();
        return *static_cast<T*>(state);
    }
    T* operator->() { return &**this; }

    /// Back to how a new context has it, in the context in use.
    void ResetCurrent() { Reset(&**this); }

  private:
    void* Make() const override { return new T(); }
    void Destroy(void* state) const override { delete static_cast<T*>(state); }
    void Reset(void* state) const override {
        T& s = *static_cast<T*>(state);
        if (reset_ != nullptr) {
            reset_(s);
        } else if constexpr (std::is_move_assignable_v<T>) {
            s = T{};
        } else {
            // Made again where it was: whoever keeps its address finds the fresh one.
            s.~T();
            new (&s) T();
        }
    }

    ResetFn reset_;
};

}  // namespace engine

#define FM_CONTEXT_SLOT_CONCAT2(a, b) a##b
#define FM_CONTEXT_SLOT_CONCAT(a, b) FM_CONTEXT_SLOT_CONCAT2(a, b)
/// Lists `slot` with the context's services when the program starts.
#define FM_CONTEXT_SLOT(slot)                                                             \
    [[maybe_unused]] static const bool FM_CONTEXT_SLOT_CONCAT(fmContextSlot_, __LINE__) = \
        (slot).Register()
