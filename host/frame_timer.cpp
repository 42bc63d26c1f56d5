#include "host/frame_timer.h"

#include "host/ui.h"

FrameTimerState FrameTimer;

void FrameTimerReadFrequency() {
    FrameTimer.Frequency = Ui->ClockFrequency();
    if (FrameTimer.Frequency <= 0) FrameTimer.Frequency = 1;
}

void FrameTimerRestart() {
    FrameTimer.Durations.fill(FrameSeconds);
    FrameTimer.Index = 0;
    FrameTimer.Mark = Ui->ClockTicks();
}

void FrameTimerMarkFrame() {
    const int64_t now = Ui->ClockTicks();
    const double duration = static_cast<double>(now - FrameTimer.Mark) / static_cast<double>(FrameTimer.Frequency);
    // The index moves first and wraps to the first slot after the last.
    if (++FrameTimer.Index >= static_cast<int>(FrameTimer.Durations.size())) FrameTimer.Index = 0;
    FrameTimer.Durations[FrameTimer.Index] = duration;
    FrameTimer.Mark = now;
}

double FrameTimerElapsed() {
    return static_cast<double>(Ui->ClockTicks() - FrameTimer.Mark) / static_cast<double>(FrameTimer.Frequency);
}

double FrameTimerAverageRate() {
    double sum = 0;
    for (double d : FrameTimer.Durations) sum += d;
    return 1.0 / (0.0625 * sum);
}

void FrameTimerPause() { FrameTimer.PauseStart = Ui->ClockTicks(); }

void FrameTimerResume() { FrameTimer.Mark += Ui->ClockTicks() - FrameTimer.PauseStart; }
