// Exact idle-loop skipping. Within one processor budget nothing outside the
// processor changes: timers, VCOUNT, DMA and interrupts move only between
// budgets (a running timer's counter excepted, which is read live). A short
// straight-line loop that stores nothing, reads only memory without read side
// effects and comes back to the same registers and flags after an iteration
// therefore repeats that iteration until the budget ends; its remaining
// iterations are taken off the budget at once, leaving the budget, the clock
// and every register as if each had run. The last iterations, which the
// budget may end inside, still run instruction by instruction.
#pragma once

#include <array>
#include <cstdint>

// The processor's shortcuts that must not change behaviour (1: used). The
// runner's comparison mode turns them off to run each frame both ways.
extern int CpuFastPaths;

// The longest loop considered, in instructions, the closing branch included.
inline constexpr uint32_t MaxIdleLoopLength = 8;

// The loop whose last iteration is on record (its branch address, bit 0 set
// for THUMB); NoIdleLoop when none is.
inline constexpr uint32_t NoIdleLoop = 0xFFFFFFFF;
extern uint32_t IdleLoopKey;

// Forgets the iteration on record: called at the start of every interpreter
// call, so an iteration is only ever compared with the one just before it.
inline void IdleLoopForget() { IdleLoopKey = NoIdleLoop; }

// Loops found to move (their registers change) or to do more than wait,
// by branch key, not looked at again while the branch stays the same
// instruction. A stale entry only costs a missed shortcut.
struct IdleLoopRefusal {
    uint32_t Key = NoIdleLoop;
    uint32_t Opcode = 0;
};
extern std::array<IdleLoopRefusal, 256> IdleLoopRefusals;

inline IdleLoopRefusal& IdleLoopRefusalFor(uint32_t key) { return IdleLoopRefusals[(key >> 1) & 0xFF]; }

// Called after a taken backward branch (opcode) at branchPc closing a loop of
// length instructions (1 to MaxIdleLoopLength), each costing cost cycles, in
// the given instruction set; remaining is the budget left before the
// branch's own cost. Returns the budget left once the iterations that are
// sure to repeat are taken off.
int32_t PassIdleLoopSlow(uint32_t key, uint32_t opcode, uint32_t length, int32_t remaining, int32_t cost);

// The interpreters' entry: a refused loop costs one table look-up.
[[gnu::always_inline]] inline int32_t PassIdleLoop(uint32_t branchPc, uint32_t opcode, uint32_t length, bool thumb,
                                                   int32_t remaining, int32_t cost) {
    const uint32_t key = branchPc | (thumb ? 1u : 0u);
    const IdleLoopRefusal& refusal = IdleLoopRefusalFor(key);
    if (refusal.Key == key && refusal.Opcode == opcode) [[likely]]
        return remaining;
    return PassIdleLoopSlow(key, opcode, length, remaining, cost);
}
