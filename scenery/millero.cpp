/*
 * Registers the millero script type by name during static initialisation.
 */
#include "scenery/millero.hpp"

#include "platform/core/TypeRegistry.hpp"

static const bool registered = registerType<millero>("millero");
