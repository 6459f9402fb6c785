#include "opponents/item.hpp"

#include "platform/core/TypeRegistry.hpp"

static const bool registered = registerType<item>("item", [](TypeBuilder<item>& t) {
  registerEnumNames<itemType>({{"Turbo", 0}, {"Vida", 1}});
  t.field("tipo", &item::tipo).field("rango", &item::rango).field("cantidad", &item::cantidad);
  t.staticField("Turbo", &item::Turbo).staticField("Vida", &item::Vida);
});
