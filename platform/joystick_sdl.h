// The first joystick through SDL2's game-controller and joystick subsystems
// (no SDL window).
#pragma once

#include "host/joystick.h"

extern const JoystickDevice SdlJoystickDevice;
