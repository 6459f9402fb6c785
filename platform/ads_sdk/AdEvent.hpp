#pragma once
// Events that the advertising SDK raises on an ad: loaded, failed to load, opening, started,
// rewarded, closed, leaving the application. A handler takes the ad that raised the event and
// the event's arguments. Handlers run on the main thread at the SDK's dispatch point of the
// frame (AdsSdk::update), in the order they were subscribed.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class Ad;
class AdsSdk;

// Arguments of the events that carry nothing beyond their sender.
struct AdEventArgs {};

// Arguments of the failed-to-load event.
struct AdFailedToLoadEventArgs {
  std::string message;  // Why the load failed: one line, for logs.
};

// What a rewarded video pays out when it has been watched to the end.
struct Reward {
  std::string type;   // Reward kind set for the ad unit ("coins").
  double amount = 0;  // How many of that kind.
};

template <class Args>
class AdEvent {
 public:
  // A handler: the ad that raised the event, and the event's arguments.
  using Handler = std::function<void(Ad& sender, const Args& args)>;
  // Identifies one subscribed handler, for unsubscribe.
  using Subscription = uint64_t;

  // Adds `handler` after the ones subscribed before it; returns the id that unsubscribes it.
  Subscription subscribe(Handler handler) {
    handlers_.push_back({nextId_, std::move(handler)});
    return nextId_++;
  }
  // Removes the handler with id `id`; ids already removed or never issued are ignored.
  void unsubscribe(Subscription id) {
    std::erase_if(handlers_, [id](const Entry& e) { return e.id == id; });
  }
  // Number of handlers subscribed now.
  size_t handlerCount() const { return handlers_.size(); }

 private:
  friend class AdsSdk;
  struct Entry {
    Subscription id;
    Handler handler;
  };

  // Calls the handlers subscribed when the event is raised, in order. Stops as soon as a
  // handler destroys the sender (`senderAlive` expires), so no handler sees a dead ad.
  void fire(Ad& sender, const Args& args, const std::weak_ptr<void>& senderAlive) const {
    const std::vector<Entry> snapshot = handlers_;
    for (const Entry& e : snapshot) {
      if (senderAlive.expired()) return;
      e.handler(sender, args);
    }
  }

  std::vector<Entry> handlers_;
  Subscription nextId_ = 1;
};
