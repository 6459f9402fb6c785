#include "platform/core/MainThreadQueue.hpp"

#include <utility>

void MainThreadQueue::post(Task task) {
  std::lock_guard lock(mutex_);
  tasks_.push_back(std::move(task));
}

void MainThreadQueue::drain() {
  for (;;) {
    Task task;
    {
      std::lock_guard lock(mutex_);
      if (tasks_.empty()) return;
      task = std::move(tasks_.front());
      tasks_.pop_front();
    }
    // Run outside the lock: a task may post more work, and other threads must not wait on it.
    task();
  }
}

size_t MainThreadQueue::size() const {
  std::lock_guard lock(mutex_);
  return tasks_.size();
}
