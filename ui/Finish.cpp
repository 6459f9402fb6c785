#include "ui/Finish.hpp"

#include "platform/core/TypeRegistry.hpp"

static const bool registered = registerType<Finish>("Finish", [](TypeBuilder<Finish>& t) {
  t.field("youWinT", &Finish::youWinT).field("youLoseT", &Finish::youLoseT);
  t.field("resume", &Finish::resume)
      .field("mainMenu", &Finish::mainMenu)
      .field("retry", &Finish::retry);
  t.field("resumex", &Finish::resumex)
      .field("resumey", &Finish::resumey)
      .field("resumew", &Finish::resumew)
      .field("resumeh", &Finish::resumeh);
  t.field("menux", &Finish::menux)
      .field("menuy", &Finish::menuy)
      .field("menuw", &Finish::menuw)
      .field("menuh", &Finish::menuh);
  t.field("retryx", &Finish::retryx)
      .field("retryy", &Finish::retryy)
      .field("retryw", &Finish::retryw)
      .field("retryh", &Finish::retryh);
  t.staticField("win", &Finish::win).staticField("selecttrack", &Finish::selecttrack);
});
