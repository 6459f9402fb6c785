/*
 * Checks that post() only stores a task, also from another thread, and that drain() runs the
 * stored tasks on its own thread in post order, including those posted meanwhile, until the queue
 * is empty or a task throws.
 */
#include "platform/core/MainThreadQueue.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>
#include <vector>

TEST(MainThreadQueue, TasksPostedFromAnotherThreadRunOnTheDrainingThreadInPostOrder) {
  MainThreadQueue queue;
  std::vector<int> order;
  std::vector<std::thread::id> ranOn;
  std::thread producer([&] {
    for (int i = 0; i < 200; ++i)
      queue.post([&, i] {
        order.push_back(i);
        ranOn.push_back(std::this_thread::get_id());
      });
  });
  // Joining first makes sure that all 200 posts are done, so one drain must run them all.
  producer.join();
  EXPECT_TRUE(order.empty());  // Nothing runs until the main thread drains.

  queue.drain();

  ASSERT_EQ(order.size(), 200u);
  for (int i = 0; i < 200; ++i) EXPECT_EQ(order[i], i);
  for (auto id : ranOn) EXPECT_EQ(id, std::this_thread::get_id());
  EXPECT_EQ(queue.size(), 0u);
}

TEST(MainThreadQueue, TasksPostedByARunningTaskRunInTheSameDrainAfterTheOthers) {
  MainThreadQueue queue;
  std::vector<std::string> log;
  queue.post([&] {
    log.push_back("first");
    queue.post([&] { log.push_back("posted by first"); });
  });
  queue.post([&] { log.push_back("second"); });

  queue.drain();

  EXPECT_EQ(log, (std::vector<std::string>{"first", "second", "posted by first"}));
}

TEST(MainThreadQueue, AThrowingTaskLeavesTheTasksBehindItForTheNextDrain) {
  MainThreadQueue queue;
  std::vector<int> ran;
  queue.post([&] { ran.push_back(1); });
  queue.post([] { throw std::runtime_error("broken handler"); });
  queue.post([&] { ran.push_back(3); });

  EXPECT_THROW(queue.drain(), std::runtime_error);
  EXPECT_EQ(ran, std::vector<int>{1});
  // The throwing task has left the queue as well: only the third remains, and the next drain does
  // not meet the exception again.
  EXPECT_EQ(queue.size(), 1u);

  queue.drain();
  EXPECT_EQ(ran, (std::vector<int>{1, 3}));
}
