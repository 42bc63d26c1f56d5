// The first joystick on SDL2. Axes are mapped onto 0..65535 (centre 32768),
// buttons by their SDL numbers. A pad plugged in after start-up, or
// unplugged and plugged in again, is picked up at the next read.
#include "platform/joystick_sdl.h"

#include <SDL.h>

namespace {

SDL_Joystick* Stick = nullptr;
bool SubsystemOpen = false;

constexpr uint32_t AxisMax = 65535;

bool Open(uint32_t& xMin, uint32_t& xMax, uint32_t& yMin, uint32_t& yMax) {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) return false;
    // No event queue (nobody would read it): the state is polled, and each
    // SDL_JoystickUpdate also looks for devices plugged in or pulled out.
    SDL_JoystickEventState(SDL_IGNORE);
    SubsystemOpen = true;
    xMin = yMin = 0;
    xMax = yMax = AxisMax;
    return true;
}

uint32_t AxisPosition(int axis) {
    // SDL reports -32768..32767.
    return static_cast<uint32_t>(SDL_JoystickGetAxis(Stick, axis) + 32768);
}

bool Read(JoystickReading& reading) {
    if (!SubsystemOpen) return false;
    SDL_JoystickUpdate();
    if (Stick && !SDL_JoystickGetAttached(Stick)) {
        SDL_JoystickClose(Stick);
        Stick = nullptr;
    }
    if (!Stick && (SDL_NumJoysticks() < 1 || !(Stick = SDL_JoystickOpen(0)))) return false;
    reading.X = SDL_JoystickNumAxes(Stick) > 0 ? AxisPosition(0) : AxisMax / 2 + 1;
    reading.Y = SDL_JoystickNumAxes(Stick) > 1 ? AxisPosition(1) : AxisMax / 2 + 1;
    reading.Buttons = 0;
    const int buttons = SDL_JoystickNumButtons(Stick);
    for (int i = 0; i < buttons && i < 32; ++i)
        if (SDL_JoystickGetButton(Stick, i)) reading.Buttons |= 1u << i;
    // A hat (the d-pad on many pads) moves the stick to its ends.
    if (SDL_JoystickNumHats(Stick) > 0) {
        const Uint8 hat = SDL_JoystickGetHat(Stick, 0);
        if (hat & SDL_HAT_LEFT) reading.X = 0;
        if (hat & SDL_HAT_RIGHT) reading.X = AxisMax;
        if (hat & SDL_HAT_UP) reading.Y = 0;
        if (hat & SDL_HAT_DOWN) reading.Y = AxisMax;
    }
    return true;
}

void Close() {
    if (Stick) SDL_JoystickClose(Stick);
    Stick = nullptr;
    if (SubsystemOpen) SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    SubsystemOpen = false;
}

}  // namespace

const JoystickDevice SdlJoystickDevice{Open, Read, Close};
