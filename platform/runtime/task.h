#pragma once
// Main-thread tasks: a small C++20 coroutine type for the app's asynchronous work.
//
// A Task is lazy: nothing runs until it is awaited by another task or started with start().
// Every continuation runs on the Qt main thread: a task that is resumed from another thread
// posts its resumption to the main thread's event loop first.
//
// Cancellation is cooperative and shared down the chain of awaits: a started task and every
// task it awaits share one TaskControl. Cancelling it sets the flag and runs the cancel hook of
// the operation that is suspended right now (for a network request: aborting the reply), so
// a cancellation reaches the request in flight. Code that is not suspended sees the flag
// through isCancelled().

#include "platform/runtime/mailbox.h"
#include "platform/runtime/thread_checks.h"

#include <QCoreApplication>
#include <QThread>
#include <QTimer>

#include <chrono>
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace quillnest {

// Shared between a running chain of tasks and whoever holds its handle.
class TaskControl {
 public:
  bool isCancelled() const { return cancelled_; }
  bool isFinished() const { return finished_; }

  // Asks the task to stop. Runs the hook of the operation in flight, once.
  void cancel() {
    if (cancelled_ || finished_) return;
    cancelled_ = true;
    if (auto hook = std::exchange(cancelHook_, nullptr)) hook();
  }

  // An operation that suspends installs the hook that interrupts it, and clears it on resume.
  void setCancelHook(std::function<void()> hook) { cancelHook_ = std::move(hook); }
  void clearCancelHook() { cancelHook_ = nullptr; }

  // Runs `callback` when the started task has run to its end (at once if it already has).
  void whenFinished(std::function<void()> callback) {
    if (finished_) {
      callback();
    } else {
      onFinished_.push_back(std::move(callback));
    }
  }

  void markFinished() {
    finished_ = true;
    cancelHook_ = nullptr;
    auto callbacks = std::exchange(onFinished_, {});
    for (auto& callback : callbacks) callback();
  }

 private:
  bool cancelled_ = false;
  bool finished_ = false;
  std::function<void()> cancelHook_;
  std::vector<std::function<void()>> onFinished_;
};

using TaskHandle = std::shared_ptr<TaskControl>;

namespace detail {

// Runs `work` on the main thread: directly when already there, otherwise posted to it.
inline void runOnMainThread(std::function<void()> work) {
  if (onMainThread()) {
    work();
  } else {
    mainThreadMailbox().post(std::move(work));
  }
}

// Resumes `handle` on the main thread: directly when already there, otherwise queued.
inline void resumeOnMainThread(std::coroutine_handle<> handle) {
  runOnMainThread([handle] { handle.resume(); });
}

// Ends the process, saying what escaped a task that nothing awaited.
[[noreturn]] inline void endOnUnawaitedException(const std::exception_ptr& failure) noexcept {
  const char* what = "not a standard exception";
  try {
    std::rethrow_exception(failure);
  } catch (const std::exception& exception) {
    what = exception.what();
  } catch (...) {
  }
  qFatal("A started task that nothing awaited ended with an exception: %s", what);
}

class PromiseBase {
 public:
  std::suspend_always initial_suspend() noexcept { return {}; }

  struct FinalAwaiter {
    bool await_ready() noexcept { return false; }
    template <class Promise>
    std::coroutine_handle<> await_suspend(std::coroutine_handle<Promise> handle) noexcept {
      PromiseBase& promise = handle.promise();
      if (promise.continuation_) return promise.continuation_;
      // Started, not awaited: the frame owns itself and ends here. Nothing is left to hand a
      // failure to, and the app throws nothing by design: one that escaped is a fault.
      if (promise.exception_) endOnUnawaitedException(promise.exception_);
      TaskHandle control = promise.control_;
      handle.destroy();
      if (control) control->markFinished();
      return std::noop_coroutine();
    }
    void await_resume() noexcept {}
  };
  FinalAwaiter final_suspend() noexcept { return {}; }

  void unhandled_exception() noexcept { exception_ = std::current_exception(); }

  const TaskHandle& control() const { return control_; }
  void setControl(TaskHandle control) { control_ = std::move(control); }
  void setContinuation(std::coroutine_handle<> continuation) { continuation_ = continuation; }
  void rethrowIfFailed() {
    if (exception_) std::rethrow_exception(exception_);
  }

 private:
  std::coroutine_handle<> continuation_;
  TaskHandle control_;
  std::exception_ptr exception_;
};

}  // namespace detail

template <class T = void>
class [[nodiscard]] Task;

namespace detail {

template <class T>
class Promise : public PromiseBase {
 public:
  Task<T> get_return_object() noexcept;
  template <class U>
  void return_value(U&& value) {
    value_.emplace(std::forward<U>(value));
  }
  T takeValue() {
    rethrowIfFailed();
    return std::move(*value_);
  }

 private:
  std::optional<T> value_;
};

template <>
class Promise<void> : public PromiseBase {
 public:
  Task<void> get_return_object() noexcept;
  void return_void() noexcept {}
  void takeValue() { rethrowIfFailed(); }
};

}  // namespace detail

namespace detail {
template <class T>
struct TaskAwaiter {
  std::coroutine_handle<Promise<T>> child;
  bool await_ready() noexcept { return false; }
  template <class ParentPromise>
  std::coroutine_handle<> await_suspend(std::coroutine_handle<ParentPromise> parent) noexcept {
    child.promise().setControl(parent.promise().control());
    child.promise().setContinuation(parent);
    return child;
  }
  T await_resume() { return child.promise().takeValue(); }
};
}  // namespace detail

template <class T>
class [[nodiscard]] Task {
 public:
  using promise_type = detail::Promise<T>;

  Task(Task&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Task& operator=(Task&& other) noexcept {
    if (this != &other) {
      reset();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  Task(const Task&) = delete;
  Task& operator=(const Task&) = delete;
  ~Task() { reset(); }

  // Runs the task on its own; its frame frees itself at the end. The handle cancels it and
  // tells when it has finished. Call on the main thread.
  TaskHandle start() && {
    QUILLNEST_ASSERT_MAIN_THREAD();
    auto control = std::make_shared<TaskControl>();
    auto handle = std::exchange(handle_, {});
    handle.promise().setControl(control);
    handle.resume();
    return control;
  }

  // Awaiting a task runs it as a child of the awaiting task: same control, same cancellation.
  detail::TaskAwaiter<T> operator co_await() && noexcept { return detail::TaskAwaiter<T>{handle_}; }

 private:
  friend class detail::Promise<T>;
  explicit Task(std::coroutine_handle<promise_type> handle) : handle_(handle) {}
  void reset() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }

  std::coroutine_handle<promise_type> handle_;
};

namespace detail {
template <class T>
Task<T> Promise<T>::get_return_object() noexcept {
  return Task<T>(std::coroutine_handle<Promise<T>>::from_promise(*this));
}
inline Task<void> Promise<void>::get_return_object() noexcept {
  return Task<void>(std::coroutine_handle<Promise<void>>::from_promise(*this));
}
}  // namespace detail

namespace detail {
struct CurrentControlAwaiter {
  TaskHandle control;
  bool await_ready() noexcept { return false; }
  template <class Promise>
  bool await_suspend(std::coroutine_handle<Promise> handle) noexcept {
    control = handle.promise().control();
    return false;  // goes on at once
  }
  TaskHandle await_resume() noexcept { return std::move(control); }
};
}  // namespace detail

// Awaitable that gives the awaiting task's control without suspending, so that an operation
// can see a cancellation that came before it started.
inline detail::CurrentControlAwaiter currentTaskControl() { return {}; }

// Awaitable that hands the awaiting task's control to `body`, for leaf operations (a network
// request, a timer) that must install a cancel hook. `body(control, resume)` starts the
// operation and arranges for `resume()` to be called once, on any thread, when it is over.
// `body` should hold references only, and copy what the operation keeps into the operation
// itself: with GCC 12, a std::shared_ptr that `body` held by value was found (under ASan) to
// have let go of its object before the task resumed, its count short by one.
namespace detail {
template <class Start>
struct ControlAwaiter {
  Start start;
  bool await_ready() noexcept { return false; }
  template <class Promise>
  void await_suspend(std::coroutine_handle<Promise> handle) {
    TaskHandle control = handle.promise().control();
    // The hook is cleared on the main thread, where cancel() runs it.
    start(control, [handle, control] {
      runOnMainThread([handle, control] {
        if (control) control->clearCancelHook();
        handle.resume();
      });
    });
  }
  void await_resume() noexcept {}
};
}  // namespace detail

template <class Start>
detail::ControlAwaiter<Start> suspendWithControl(Start start) {
  return detail::ControlAwaiter<Start>{std::move(start)};
}

// Runs `work` on the main thread once its event loop has handled everything that is due now
// (input, expired timers, a window's next frame): for work that may wait, so that the window
// is drawn first. A timer of 1 ms, not 0, so that it expires after every timer that came due
// while the thread was held (Qt leaves the order of zero timers and other events open). Not
// run, and dropped, should `context` go first.
template <class Work>
void runAfterPendingEvents(const QObject* context, Work work) {
  QTimer::singleShot(std::chrono::milliseconds(1), Qt::PreciseTimer, context, std::move(work));
}

}  // namespace quillnest
