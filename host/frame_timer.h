// FrameTimer: the measured frame rate, on the monotonic clock of the
// user-interface services. A ring of the 16 latest frame durations.
#pragma once

#include <array>
#include <cstdint>

struct FrameTimerState {
    int64_t Frequency = 1;
    int64_t Mark = 0;
    std::array<double, 16> Durations{};
    int Index = 0;
    int64_t PauseStart = 0;
};

extern FrameTimerState FrameTimer;

inline constexpr double FrameSeconds = 0.016666666666666666;  // 1/60 s

void FrameTimerReadFrequency();
// Every ring entry 1/60 s, the mark now.
void FrameTimerRestart();
// Stores the time since the mark as the next duration; mark := now.
void FrameTimerMarkFrame();
double FrameTimerElapsed();
double FrameTimerAverageRate();
// Around a host loop during which no frames run (menus, modal dialogs,
// moving the window): the time in between does not count.
void FrameTimerPause();
void FrameTimerResume();
