/*
 * Registers the checkpixel script type by name during static initialisation.
 */
#include "scenery/checkpixel.hpp"

#include "platform/core/TypeRegistry.hpp"

static const bool registered = registerType<checkpixel>("checkpixel");
