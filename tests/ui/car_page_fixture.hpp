#pragma once
// A bare car-selection page for tests: `count` vehicle objects (vehicle `shown` on display),
// the start button, the lock panel and the "no video yet" notice (hidden).

#include <string>

#include "platform/core/Engine.hpp"
#include "platform/core/SceneObject.hpp"
#include "ui/CarSelection.hpp"

struct CarPage {
  SceneObject& page;
  CarSelection& selection;
  SceneObject& start;
  SceneObject& lock;
  SceneObject& notice;

  CarPage(Engine& e, int count, int shown = 0)
      : page(e.createObject("CarSelection")),
        selection(page.addComponent<CarSelection>()),
        start(e.createObject("Start", &page)),
        lock(e.createObject("Lock", &page)),
        notice(e.createObject("NotAvailable", &page)) {
    for (int i = 0; i < count; ++i) {
      SceneObject& car = e.createObject("Car" + std::to_string(i), &page);
      car.setActive(i == shown);
      selection.car.push_back(&car);
    }
    selection.btnStart = &start;
    selection.lockMenu = &lock;
    selection.NotAvailable = &notice;
    notice.setActive(false);
  }
  // Which vehicle is shown, as "0100".
  std::string shown() const {
    std::string s;
    for (SceneObject* c : selection.car) s += c->activeFlag() ? '1' : '0';
    return s;
  }
};
