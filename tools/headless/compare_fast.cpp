// --compare-fast: every frame runs twice from the same saved state, first
// with the processor's shortcuts off, then with them on, and the two machine
// states after the frame (the whole save state and the clock, halt and
// interrupt flags beside it) must be the same byte for byte. The run stops
// at the first frame where they differ, naming it; otherwise it goes on from
// the second (fast) pass. The picture is not compared: the renderer keeps
// working state of its own that a state load does not restore, so even two
// plain passes may draw differently.
#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#include "cart/savestate.h"
#include "core/scheduler.h"
#include "cpu/cpu.h"
#include "cpu/idle_loop.h"
#include "sound/channels.h"
#include "sound/fifo.h"
#include "tools/headless/exit_status.h"
#include "tools/headless/runner.h"

namespace {

// The machine state that a save state leaves to the running machine: the
// clock, the processor's run flags and the scheduler's pending work.
struct Unsaved {
    uint32_t Clock;
    int32_t Stall;
    int Halted, Irq, Ok, Reloads[6];
    bool operator==(const Unsaved&) const = default;
};

Unsaved TakeUnsaved() {
    return {TotalCycles, StallCycles, CpuHalted, IrqReady, CpuOk,
            {Bg2RefReload, Bg3RefReload, Bg2XReload, Bg2YReload, Bg3XReload, Bg3YReload}};
}

void PutUnsaved(const Unsaved& u) {
    TotalCycles = u.Clock;
    StallCycles = u.Stall;
    CpuHalted = u.Halted;
    IrqReady = u.Irq;
    CpuOk = u.Ok;
    Bg2RefReload = u.Reloads[0];
    Bg3RefReload = u.Reloads[1];
    Bg2XReload = u.Reloads[2];
    Bg2YReload = u.Reloads[3];
    Bg3XReload = u.Reloads[4];
    Bg3YReload = u.Reloads[5];
}

// The sound unit's working state, which a save state leaves out too: the
// tone channels and the FIFOs' rate accumulators.
struct SoundWork {
    std::array<SampleFifo, 2> Fifos = Fifo;
    SquareChannel Square1 = Channel1, Square2 = Channel2;
    WaveChannel Wave = Channel3;
    NoiseChannel Noise = Channel4;
    void Put() const {
        Fifo = Fifos;
        Channel1 = Square1;
        Channel2 = Square2;
        Channel3 = Wave;
        Channel4 = Noise;
    }
};

struct Snapshot {
    std::vector<uint8_t> State;
    Unsaved Rest;
    SoundWork Sound;
};

// One pass of the frame from the state before it; returns the state after it.
Snapshot Pass(const Snapshot& before, bool fast, bool draw) {
    PutUnsaved(before.Rest);  // first: a state load places the timer stamps by the clock
    LoadStateFromMemory(before.State);
    before.Sound.Put();
    CpuFastPaths = fast ? 1 : 0;
    RunFrame(draw);
    return {SaveStateToMemory(), TakeUnsaved(), {}};
}

bool ParseCompareFast(Runner& r, char**) {
    r.RunOneFrame = [&r](int frame) {
        const bool draw = r.Draws(frame);
        const Snapshot before{SaveStateToMemory(), TakeUnsaved(), {}};
        const Snapshot plain = Pass(before, false, draw);
        const Snapshot fast = Pass(before, true, draw);
        if (plain.State == fast.State && plain.Rest == fast.Rest) return true;
        size_t at = 0;
        while (at < plain.State.size() && plain.State[at] == fast.State[at]) ++at;
        RunnerError("frame %d differs with the processor's shortcuts (first at byte %zu of the state)", frame, at);
        RaiseExitStatus(ExitRefused);
        return false;
    };
    r.Reports.push_back([] {
        CpuFastPaths = 1;
        return true;
    });
    return true;
}

WG_RUNNER_OPTION(RunnerGroup::Debugging, "--compare-fast", "",
                 "run every frame twice from the same state, without and with the processor's shortcuts, and "
                 "stop at the first frame whose machine state differs",
                 ParseCompareFast);

}  // namespace
