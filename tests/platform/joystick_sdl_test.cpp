// The SDL joystick device, driven by SDL's virtual joystick: axes on the
// 0..65535 range, buttons by number, and a pad that arrives, leaves and
// comes back while the program runs.
#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/joystick_sdl.h"

namespace {

class SdlJoystick : public ::testing::Test {
protected:
    void SetUp() override {
        uint32_t xMin, xMax, yMin, yMax;
        if (!SdlJoystickDevice.Open(xMin, xMax, yMin, yMax)) GTEST_SKIP() << "no SDL joystick subsystem";
        EXPECT_EQ(xMin, 0u);
        EXPECT_EQ(xMax, 65535u);
        EXPECT_EQ(yMax, 65535u);
    }
    void TearDown() override { SdlJoystickDevice.Close(); }

    // Attaches a pad with two axes, eight buttons and a hat; returns a handle
    // to move its controls.
    SDL_Joystick* Plug() {
        const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 2, 8, 1);
        if (index < 0) return nullptr;
        return SDL_JoystickOpen(index);
    }
    void Unplug(SDL_Joystick* pad) {
        const SDL_JoystickID id = SDL_JoystickInstanceID(pad);
        SDL_JoystickClose(pad);
        for (int i = 0; i < SDL_NumJoysticks(); ++i)
            if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
    }
};

TEST_F(SdlJoystick, NoPadReadsAsNone) {
    JoystickReading r{};
    if (SDL_NumJoysticks() > 0) GTEST_SKIP() << "a real joystick is plugged in";
    EXPECT_FALSE(SdlJoystickDevice.Read(r));
}

TEST_F(SdlJoystick, PadPluggedInLaterIsReadAndAgainAfterReplugging) {
    if (SDL_NumJoysticks() > 0) GTEST_SKIP() << "a real joystick is plugged in";
    JoystickReading r{};
    EXPECT_FALSE(SdlJoystickDevice.Read(r));
    SDL_Joystick* pad = Plug();
    ASSERT_NE(pad, nullptr) << SDL_GetError();
    SDL_JoystickSetVirtualAxis(pad, 0, -32768);
    SDL_JoystickSetVirtualAxis(pad, 1, 32767);
    SDL_JoystickSetVirtualButton(pad, 0, 1);
    SDL_JoystickSetVirtualButton(pad, 5, 1);
    ASSERT_TRUE(SdlJoystickDevice.Read(r));
    EXPECT_EQ(r.X, 0u);
    EXPECT_EQ(r.Y, 65535u);
    EXPECT_EQ(r.Buttons, 1u << 0 | 1u << 5);

    // The d-pad hat moves the stick to its ends.
    SDL_JoystickSetVirtualAxis(pad, 0, 0);
    SDL_JoystickSetVirtualAxis(pad, 1, 0);
    SDL_JoystickSetVirtualHat(pad, 0, SDL_HAT_RIGHT);
    ASSERT_TRUE(SdlJoystickDevice.Read(r));
    EXPECT_EQ(r.X, 65535u);
    EXPECT_EQ(r.Y, 32768u);

    Unplug(pad);
    EXPECT_FALSE(SdlJoystickDevice.Read(r));
    pad = Plug();
    ASSERT_NE(pad, nullptr);
    SDL_JoystickSetVirtualButton(pad, 2, 1);
    ASSERT_TRUE(SdlJoystickDevice.Read(r));
    EXPECT_EQ(r.Buttons, 1u << 2);
    Unplug(pad);
}

}  // namespace
