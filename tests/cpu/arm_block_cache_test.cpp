// The decoded ARM blocks against the plain interpreter: each program runs
// once with the processor's shortcuts and once without, over budgets that end
// inside blocks and between them, and the machines must end the same. The
// programs cover every decoded operation and each way code can change under
// a block that was decoded before.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <vector>

#include "tests/cpu/arm_fixture.h"

namespace armtest {
namespace {

constexpr uint32_t StackAt = 0x03007F00;

struct Outcome {
    std::array<uint32_t, 16> R;
    uint32_t Cpsr;
    uint32_t Pc;
    int64_t Used;
    std::vector<uint8_t> Code;
    std::vector<uint8_t> Data;
};

struct Case {
    std::vector<uint32_t> Code;
    uint32_t At = CodeAt;
    // Registers and memory before the first budget.
    std::function<void()> Prepare = [] {};
    // Called after budget i (a writer from outside the processor).
    std::function<void(size_t)> Between = [](size_t) {};
};

Outcome Run(const Case& p, const std::vector<int32_t>& budgets, bool fast) {
    MachineReset();
    uint32_t a = p.At;
    for (uint32_t w : p.Code) {
        Store32(PagePointer(a), w);
        a += 4;
    }
    CpuState.Pc = p.At;
    for (uint32_t i = 0; i < 13; ++i) CpuState.R[i] = 0x9E3779B9u * (i + 1) ^ (i << 24);
    CpuState.R[13] = StackAt;
    p.Prepare();
    CpuFastPaths = fast ? 1 : 0;
    Outcome o{};
    for (size_t i = 0; i < budgets.size(); ++i) {
        o.Used += RunCpu(budgets[i]);
        p.Between(i);
    }
    CpuFastPaths = 1;
    o.R = CpuState.R;
    o.Cpsr = CpuState.Cpsr;
    o.Pc = CpuState.Pc;
    o.Code.assign(PagePointer(p.At), PagePointer(p.At) + 4 * p.Code.size());
    o.Data.assign(PagePointer(DataAt), PagePointer(DataAt) + 0x40);
    return o;
}

// Both ways over one long budget and over budgets of 1 to 31 cycles in a row.
void ExpectSameBothWays(const Case& p) {
    std::vector<std::vector<int32_t>> runs = {{2000}};
    for (int32_t b = 1; b <= 31; ++b) runs.push_back(std::vector<int32_t>(12, b));
    for (const auto& budgets : runs) {
        const Outcome plain = Run(p, budgets, false);
        const Outcome fast = Run(p, budgets, true);
        SCOPED_TRACE(::testing::Message() << "budgets of " << budgets[0]);
        for (int i = 0; i < 16; ++i) EXPECT_EQ(fast.R[i], plain.R[i]) << "R" << i;
        EXPECT_EQ(fast.Cpsr, plain.Cpsr);
        EXPECT_EQ(fast.Pc, plain.Pc);
        EXPECT_EQ(fast.Used, plain.Used);
        EXPECT_EQ(fast.Code, plain.Code);
        EXPECT_EQ(fast.Data, plain.Data);
        if (::testing::Test::HasFailure()) return;
    }
}

using ArmBlocks = ArmMachine;

TEST_F(ArmBlocks, DataProcessingOperationsMatchTheInterpreter) {
    ExpectSameBothWays({{
        0xE2811005,  // add r1, r1, #5
        0xE2422003,  // sub r2, r2, #3
        0xE2633010,  // rsb r3, r3, #16
        0xE3A04CFF,  // mov r4, #0xFF00
        0xE3E05000,  // mvn r5, #0
        0xE20660F0,  // and r6, r6, #0xF0
        0xE3C77001,  // bic r7, r7, #1
        0xE3888102,  // orr r8, r8, #0x80000000
        0xE2299C01,  // eor r9, r9, #0x100
        0xE3510004,  // cmp r1, #4
        0xE3720001,  // cmn r2, #1
        0xE2933001,  // adds r3, r3, #1
        0xE2544001,  // subs r4, r4, #1
        0xE3150102,  // tst r5, #0x80000000 (C from the rotation)
        0xE3150001,  // tst r5, #1 (C kept)
        0xE1A0A10B,  // mov r10, r11, lsl #2
        0xE1E0B22C,  // mvn r11, r12, lsr #4
        0xE08CC0C1,  // add r12, r12, r1, asr #1
        0xE0411082,  // sub r1, r1, r2, lsl #1
        0xE0632103,  // rsb r2, r3, r3, lsl #2
        0xE0043225,  // and r3, r4, r5, lsr #4
        0xE1854146,  // orr r4, r5, r6, asr #2
        0xE0265387,  // eor r5, r6, r7, lsl #7
        0xE1C76008,  // bic r6, r7, r8
        0xE1570008,  // cmp r7, r8
        0xE0987009,  // adds r7, r8, r9
        0xE0598000,  // subs r8, r9, r0
        0xE0109001,  // ands r9, r0, r1
        0xE0309002,  // eors r9, r0, r2
        0xE1909003,  // orrs r9, r0, r3
        0xE1B0A004,  // movs r10, r4
        0xE1100005,  // tst r0, r5
        0xE0010392,  // mul r1, r2, r3
        0xE0310493,  // mlas r1, r3, r4, r0
        0x01A0200B,  // moveq r2, r11
        0x11A0300C,  // movne r3, r12
        0xE2500001,  // subs r0, r0, #1
        0x1AFFFFDA,  // bne to the start
        0xEAFFFFFE,  // b .
    }});
}

TEST_F(ArmBlocks, TransfersMatchTheInterpreter) {
    Case p;
    p.Code = {
        0xE5801004,  // str r1, [r0, #4]
        0xE5902004,  // ldr r2, [r0, #4]
        0xE5C01009,  // strb r1, [r0, #9]
        0xE5D03009,  // ldrb r3, [r0, #9]
        0xE1C010BC,  // strh r1, [r0, #12]
        0xE1D040BC,  // ldrh r4, [r0, #12]
        0xE15650B4,  // ldrh r5, [r6, #-4]
        0xE4801004,  // str r1, [r0], #4
        0xE4907004,  // ldr r7, [r0], #4
        0xE7908109,  // ldr r8, [r0, r9, lsl #2]
        0xE59FA004,  // ldr r10, [pc, #4]
        0xE92D0006,  // stmfd sp!, {r1, r2}
        0xE8BD0018,  // ldmfd sp!, {r3, r4}
        0xEAFFFFFE,  // b .
        0x5A5AA5A5,  // the literal
    };
    p.Prepare = [] {
        CpuState.R[0] = DataAt;
        CpuState.R[6] = DataAt + 0x20;
        CpuState.R[9] = 1;
    };
    ExpectSameBothWays(p);
}

TEST_F(ArmBlocks, TimerCountsAreReadAtTheirPlaceInsideABlock) {
    Case p;
    p.Code = {
        0xE2811001,  // add r1, r1, #1
        0xE1D020B0,  // ldrh r2, [r0]
        0xE2811001,  // add r1, r1, #1
        0xE5903000,  // ldr r3, [r0]
        0xE0844002,  // add r4, r4, r2
        0xEAFFFFF9,  // b to the start
    };
    p.Prepare = [] {
        CpuState.R[0] = 0x04000100;  // TM0CNT: counting every cycle
        MemWrite16(0x04000102, 0x0080);
        CpuState.R[4] = 0;
    };
    ExpectSameBothWays(p);
}

// A store by the block itself over a later instruction of the same block:
// directly, through a mirror of the region, and as a block store.
TEST_F(ArmBlocks, AStoreOverItsOwnBlockRunsTheNewInstruction) {
    for (uint32_t base : {CodeAt, CodeAt + 0x8000}) {
        for (uint32_t store : {0xE5801008u /* str r1, [r0, #8] */, 0xE5C01008u /* strb r1, [r0, #8] */,
                               0xE8800002u /* stmia r0, {r1} */}) {
            Case p;
            p.Code = {
                store,
                0xE2822001,  // add r2, r2, #1
                0xE2833001,  // add r3, r3, #1: replaced by add r4, r4, #1
                0xEAFFFFFE,  // b .
            };
            p.Prepare = [base, store] {
                CpuState.R[0] = base + (store == 0xE8800002u ? 8 : 0);
                CpuState.R[1] = 0xE2844001;
            };
            SCOPED_TRACE(::testing::Message() << std::hex << "store " << store << " at " << base);
            ExpectSameBothWays(p);
        }
    }
}

// Code changed from outside the processor between two budgets (as DMA, a
// system-ROM service, a state load or the debugger change it) is seen at
// the next entry of its block.
TEST_F(ArmBlocks, CodeWrittenBetweenBudgetsIsSeen) {
    Case p;
    p.Code = {
        0xE2822001,  // add r2, r2, #1: becomes add r3, r3, #1
        0xE2811001,  // add r1, r1, #1
        0xEAFFFFFC,  // b to the start
    };
    p.Between = [](size_t i) {
        if (i == 2) Store32(PagePointer(CodeAt), 0xE2833001);
    };
    ExpectSameBothWays(p);
}

// A block is decoded again after its region buffer moved under it: a
// cartridge ROM loop whose words change between budgets.
TEST_F(ArmBlocks, CartridgeRomCodeChangedBetweenBudgetsIsSeen) {
    Case p;
    p.At = 0x08000000;
    p.Code = {
        0xE2822001,  // add r2, r2, #1: becomes add r3, r3, #1
        0xE2811001,  // add r1, r1, #1
        0xEAFFFFFC,  // b to the start
    };
    p.Between = [](size_t i) {
        if (i == 3) Store32(CartRom, 0xE2833001);
    };
    ExpectSameBothWays(p);
}

}  // namespace
}  // namespace armtest
