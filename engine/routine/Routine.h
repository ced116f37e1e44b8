// Routine: a timed sequence as a C++20 coroutine. It yields wait instructions (next frame, or
// N seconds of scaled time) and is an enumerator underneath (MoveNext / Current), so a wrapper
// can drive another routine step by step. Creating a routine takes its frame from a per-thread
// pool of recycled frames (a fresh allocation only when no frame of its size class is free);
// resuming it allocates nothing, so a sequence started every tick settles to no allocation.
//
//   Routine Blink(Image& img) {
//       for (;;) { img.SetAlpha(0); co_yield Wait::Seconds(0.5f); img.SetAlpha(1); co_yield
//       Wait::NextFrame(); }
//   }
#pragma once

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <utility>

namespace engine {

/// Recycles coroutine frames by size class (64-byte steps up to 4 KiB; larger frames go to
/// the global allocator). Each thread keeps its own free lists.
class RoutineFramePool {
  public:
    static void* Allocate(std::size_t size);
    static void Free(void* p, std::size_t size) noexcept;
    /// Frames currently kept for reuse, all classes together.
    static std::size_t FreeFrames();
};

/// What a routine waits for before its next step.
struct Wait {
    enum class Kind : uint8_t { NextFrame, Seconds };
    Kind kind = Kind::NextFrame;
    float seconds = 0;

    static Wait NextFrame() { return {Kind::NextFrame, 0}; }
    static Wait Seconds(float s) { return {Kind::Seconds, s}; }
};

using RoutineId = uint64_t;

class Routine {
  public:
    struct promise_type {
        Wait current;
        std::exception_ptr error;

        static void* operator new(std::size_t size) { return RoutineFramePool::Allocate(size); }
        static void operator delete(void* p, std::size_t size) noexcept {
            RoutineFramePool::Free(p, size);
        }

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        std::suspend_always yield_value(Wait w) noexcept {
            current = w;
            return {};
        }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { error = std::current_exception(); }
    };
    using HandleType = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(HandleType h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            Reset();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    /// Runs to the next wait. True when it yielded one (see Current), false once it has ended.
    /// An exception thrown inside the routine ends it and is rethrown here.
    bool MoveNext() {
        if (!handle_ || handle_.done()) return false;
        handle_.resume();
        if (handle_.promise().error) {
            auto e = std::exchange(handle_.promise().error, nullptr);
            std::rethrow_exception(e);
        }
        return !handle_.done();
    }
    /// The wait yielded by the last MoveNext.
    Wait Current() const { return handle_ ? handle_.promise().current : Wait{}; }
    /// The coroutine itself, still owned by this routine: a scheduler resumes it directly and
    /// reads its promise, without the checks of MoveNext.
    HandleType Coroutine() const { return handle_; }
    bool Done() const { return !handle_ || handle_.done(); }
    explicit operator bool() const { return static_cast<bool>(handle_); }
    /// Frees the coroutine frame (the routine must not be running).
    void Reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }

  private:
    HandleType handle_;
};

}  // namespace engine
