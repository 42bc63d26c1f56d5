// The joystick device the input mapping reads: the platform layer provides
// one (SDL), tests a fake. Axis positions are in the device's own range.
#pragma once

#include <cstdint>

struct JoystickReading {
    uint32_t X, Y;
    uint32_t Buttons;  // bit n: button n (0-based) held
};

struct JoystickDevice {
    // True when the device layer works; its ranges for the calibration.
    bool (*Open)(uint32_t& xMin, uint32_t& xMax, uint32_t& yMin, uint32_t& yMax);
    // False when no joystick answers now (none plugged in, or unplugged).
    bool (*Read)(JoystickReading& reading);
    void (*Close)();
};

// The device OpenJoystick uses (null: keyboard only).
extern const JoystickDevice* CurrentJoystickDevice;
