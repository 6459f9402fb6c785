#pragma once
// Hands work from other threads to the main thread: any thread posts a task, the main thread
// runs the waiting tasks at one fixed point of its frame, in the order they were posted. The
// advertising SDK's worker posts its load results here, so the game's ad handlers only ever run
// on the main thread.

#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>

class MainThreadQueue {
 public:
  // A piece of work for the main thread.
  using Task = std::function<void()>;

  // Queues `task` to run on the next drain. Callable from any thread.
  void post(Task task);
  // Runs queued tasks one at a time, oldest first, until the queue is empty; tasks that the
  // running tasks post run in the same drain. Call on the main thread only. When a task throws,
  // the exception leaves drain and the tasks behind it stay queued for the next drain.
  void drain();
  // Number of tasks waiting. Callable from any thread.
  size_t size() const;

 private:
  mutable std::mutex mutex_;
  std::deque<Task> tasks_;
};
