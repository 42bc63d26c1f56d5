// Instruction-set switches run the other interpreter nested, bounded by
// the depth limit, without unwinding to the scheduler.
#include <gtest/gtest.h>

#include "tests/cpu/arm_fixture.h"

namespace armtest {
namespace {

constexpr uint32_t ThumbAt = CodeAt + 0x100;

// ARM: add r0, r0, #1; bx r1 (to THUMB). THUMB: add r2, #1; bx r3 (to ARM).
void PingPong() {
    ArmMachine::Program({0xE2800001, 0xE12FFF11});
    ArmMachine::Place(ThumbAt, {0x47183201});
    CpuState.R[0] = CpuState.R[2] = 0;
    CpuState.R[1] = ThumbAt + 1;
    CpuState.R[3] = CodeAt;
}

TEST_F(ArmMachine, SwitchesNestWithinOneBudget) {
    PingPong();
    const int32_t used = RunCpu(1000);
    EXPECT_GE(used, 1000);
    EXPECT_EQ(NestDepth, 0);
    // Both sets ran throughout the budget, alternately.
    EXPECT_GT(CpuState.R[0], 200u);
    EXPECT_LE(CpuState.R[0] - CpuState.R[2], 1u);
    EXPECT_EQ(CpuOk, 1);
}

TEST_F(ArmMachine, NextRunStartsInTheSetThatIsCurrent) {
    PingPong();
    RunCpu(1000);
    const bool thumb = CpuState.ThumbState;
    EXPECT_EQ(CurrentInterpreter, thumb ? &RunThumb : &RunArm);
    EXPECT_EQ(static_cast<bool>(CpuState.Cpsr & FlagT), thumb);
    const uint32_t r0 = CpuState.R[0], r2 = CpuState.R[2];
    RunCpu(100);
    EXPECT_GT(CpuState.R[0] + CpuState.R[2], r0 + r2);
    EXPECT_EQ(NestDepth, 0);
}

TEST_F(ArmMachine, ExceptionReturnIntoThumbRunsTheRestOfTheBudget) {
    Program({0xE25EF004});  // subs pc, lr, #4
    Place(ThumbAt, {0xE7FE3201});  // add r2, #1; b .
    CpuState.SpsrBank[ModeIrq] = FlagT | ModeSystem;
    SwitchMode(ModeIrq);
    CpuState.R[14] = ThumbAt + 4;
    CpuState.R[2] = 0;
    IrqReady = 0;
    EXPECT_GE(RunCpu(50), 50);
    EXPECT_EQ(CpuState.R[2], 1u);  // the THUMB code ran nested
    EXPECT_EQ(CpuState.Pc, ThumbAt + 2);
    EXPECT_EQ(IrqReady, 1);
    EXPECT_EQ(NestDepth, 0);
}

}  // namespace
}  // namespace armtest
