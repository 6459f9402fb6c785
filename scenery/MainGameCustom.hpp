#pragma once
// Attachable to any object; does nothing at any time.

#include "platform/core/Component.hpp"

class MainGameCustom : public Script {};
