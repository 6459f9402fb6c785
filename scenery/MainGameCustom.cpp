/*
 * Registers the empty script under its name for scene content.
 */
#include "scenery/MainGameCustom.hpp"

#include "platform/core/TypeRegistry.hpp"

static const bool registered = registerType<MainGameCustom>("MainGameCustom");
