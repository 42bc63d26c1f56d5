// RunArm: the ARM-state budget loop. Execution runs through decoded blocks
// (arm_block_cache.h) while the budget holds a whole block; the instructions
// the budget ends among, and code at addresses that are not word-aligned, go
// through the threaded interpreter: fetch, condition test, one indexed jump
// on bits 27-20 into the handlers of arm_decode.h. Both charge a constant
// cost per instruction that is re-read only when execution jumps.
#include <array>
#include <bit>
#include <cstring>

#include "core/io.h"
#include "core/memory.h"
#include "cpu/alu.h"
#include "cpu/arm_block_cache.h"
#include "cpu/arm_decode.h"
#include "cpu/arm_loop.h"
#include "cpu/byte_dispatch.h"
#include "cpu/cpu.h"

namespace {

constexpr char BadConditionMessage[] = "错误的条件代码";

}  // namespace

uint32_t ArmLoadIo(uint32_t a, uint32_t size, int32_t remaining) {
    CpuLoadRemaining = remaining;
    const uint32_t offset = a & PageTable.Mask[IoSlot];
    if (size == 1) return IoReadByte(offset);
    if (size == 2) return IoReadBytes(offset & ~1u, 2);
    return std::rotr(IoReadBytes(offset & ~3u, 4), static_cast<int>((a & 3) * 8));
}

// The dispatch is threaded: every handler ends with its own copy of the
// loop step (cost, budget test, fetch, condition with AL tested before the
// table, indexed jump), so each handler's jump is predicted from the handler
// it follows and execution takes one taken branch per emulated instruction.
// The 256 entries of the label table are the decode table of bits 27-20.
#define WG_ARM_LABEL_ADDRESS(h, l) &&Handler##h##l,
#define WG_ARM_DISPATCH()                                                \
    do {                                                                 \
        op = L.Fetch();                                                  \
        Reg(15) = L.Pc + 8;                                              \
        if ((op >> 28) != 14) [[unlikely]]                               \
            if (!ConditionPasses(op >> 28, CpuState.Cpsr)) goto Skipped; \
        goto* Handlers[(op >> 20) & 0xFF];                               \
    } while (false)
#define WG_ARM_STEP()                          \
    do {                                       \
        L.Remaining -= L.Cost;                 \
        if (L.Remaining <= 0) goto Leave;      \
        WG_ARM_DISPATCH();                     \
    } while (false)
// A B backwards (a negative offset) is where loops close: from there
// execution goes through the decoded blocks, where it stays while it loops
// or falls through from block to block.
#define WG_ARM_HANDLER(h, l)                                                        \
    Handler##h##l : if (!ArmExecute<0x##h##l>(op, L)) goto Leave;                  \
    if constexpr ((0x##h##l & 0xF0) == 0xA0)                                        \
        if ((op & 0x00800000) && CpuFastPaths) {                                    \
            L.Remaining -= L.Cost;                                                  \
            if (L.Remaining <= 0) goto Leave;                                       \
            goto NextBlock;                                                         \
        }                                                                           \
    WG_ARM_STEP();

// A block's operation labels in the order of ArmOpKind.
#define WG_ARM_SHIFTED_LABELS(Name) &&Op##Name##Lsl, &&Op##Name##Lsr, &&Op##Name##Asr,
#define WG_ARM_OPERATION_LABELS                                                                     \
    &&OpStep, &&OpCondition, &&OpEnd, &&OpBranch, &&OpMovImm, &&OpAddImm,            \
        &&OpRsbImm, &&OpAndImm, &&OpOrrImm, &&OpEorImm, &&OpCmpImm, &&OpCmnImm, &&OpAddsImm,        \
        &&OpSubsImm, &&OpTstImm, WG_ARM_SHIFTED_LABELS(Mov) WG_ARM_SHIFTED_LABELS(Mvn)              \
        WG_ARM_SHIFTED_LABELS(Add) WG_ARM_SHIFTED_LABELS(Sub) WG_ARM_SHIFTED_LABELS(Rsb)            \
        WG_ARM_SHIFTED_LABELS(And) WG_ARM_SHIFTED_LABELS(Orr) WG_ARM_SHIFTED_LABELS(Eor)            \
        WG_ARM_SHIFTED_LABELS(Bic) &&OpCmpLsl, &&OpAddsLsl, &&OpSubsLsl, &&OpAndsReg, &&OpEorsReg, \
        &&OpOrrsReg, &&OpMovsReg, &&OpTstReg, &&OpLdrImm, &&OpLdrbImm,   \
        &&OpLdrhImm, &&OpLdrLit, &&OpLdrPost, &&OpLdrLsl, &&OpStrImm, &&OpStrbImm, &&OpStrhImm,     \
        &&OpStrPost, &&OpMul, &&OpMuls, &&OpMla, &&OpMlas

// The next operation of the block.
#define WG_ARM_NEXT()                   \
    do {                                \
        ++o;                            \
        goto* Operations[o->Kind];      \
    } while (false)
// After a store at address a: on with the block unless the store may have
// changed it.
#define WG_ARM_STORED(a)                                   \
    do {                                                   \
        if (StoreReachesBlock(a, *block)) goto Stored;     \
        WG_ARM_NEXT();                                     \
    } while (false)
// Rm shifted as the operation says, for each of its three shift kinds.
#define WG_ARM_SHIFTED(Name, ...)                                                        \
    Op##Name##Lsl : {                                                                    \
        const uint32_t m = Reg(o->Rm) << o->Shift;                                       \
        __VA_ARGS__;                                                                     \
        WG_ARM_NEXT();                                                                   \
    }                                                                                    \
    Op##Name##Lsr : {                                                                    \
        const uint32_t m = Reg(o->Rm) >> o->Shift;                                       \
        __VA_ARGS__;                                                                     \
        WG_ARM_NEXT();                                                                   \
    }                                                                                    \
    Op##Name##Asr : {                                                                    \
        const uint32_t m = static_cast<uint32_t>(static_cast<int32_t>(Reg(o->Rm)) >> o->Shift); \
        __VA_ARGS__;                                                                     \
        WG_ARM_NEXT();                                                                   \
    }

int32_t RunArm(int32_t budget) {
    static constexpr const void* Handlers[256] = {WG_EACH_BYTE(WG_ARM_LABEL_ADDRESS)};
    static constexpr const void* Operations[ArmOpKindCount] = {WG_ARM_OPERATION_LABELS};
    ArmLoop L;
    if (!BeginBudget(budget, L.Remaining)) return budget;
    L.Jump(CpuState.Pc);
    uint32_t op = 0;
    const ArmBlock* block;
    const ArmOp* o;
    int32_t start = 0;  // the budget left at the block's first instruction
    // The operation o's instruction: its place in the block, its address,
    // and the budget left before its cost.
    const auto index = [&] { return static_cast<uint32_t>(o - block->Ops.data()); };
    const auto address = [&] { return block->Start + 4 * index(); };
    const auto before = [&] { return start - static_cast<int32_t>(index()) * L.Cost; };
    // ARM code run from the other interpreter (calls into ARM routines and
    // interrupt handlers, mostly short runs between jumps) starts in the
    // threaded interpreter, which is cheaper there, and reaches the blocks
    // where a loop closes.
    if (!CpuFastPaths || NestDepth) goto Threaded;

NextBlock:
    if (L.Pc & 3) [[unlikely]]
        goto Threaded;
    block = &ArmBlockAt(L.Pc);
Enter:
    // The whole block runs only if the budget would not end inside it; the
    // first instruction of a call runs whatever the budget.
    if (block->Count > 1 && L.Remaining - static_cast<int32_t>(block->Count - 1) * L.Cost <= 0) goto Threaded;
    start = L.Remaining;
    o = block->Ops.data();
    goto* Operations[o->Kind];

OpStep: {
    const uint32_t at = address();
    L.Pc = at;
    L.Remaining = before();
    Reg(15) = at + 8;
    const int32_t kept = L.Remaining, cost = L.Cost;
    const uint32_t base = Reg(o->Rn);
    op = o->Opcode;
    if ((op >> 28) != 14 && !ConditionPasses(op >> 28, CpuState.Cpsr)) {
        if ((op >> 28) == 15) std::memcpy(CpuMessage, BadConditionMessage, sizeof BadConditionMessage);
        WG_ARM_NEXT();
    }
    if (!ArmStepTable[(op >> 20) & 0xFF](op, L)) goto Leave;
    if (L.Pc != at + 4 || L.Remaining != kept || L.Cost != cost) goto Moved;
    if (o->Stores && BlockStoreReachesBlock(base, *block)) {
        ++o;
        goto Ended;  // the handler left R15's image as the store reads it
    }
    WG_ARM_NEXT();
}
OpCondition:
    if (ConditionPasses(o->Cond, CpuState.Cpsr)) goto* Operations[o->Exec];
    WG_ARM_NEXT();
OpEnd:
    if (!o->Shift) goto Ended;
Imaged:
    Reg(15) = address() + 4;  // the last instruction's address + 8
Ended:
    L.Pc = address();
    L.Remaining = before();
    if (L.Remaining <= 0) goto Leave;
    goto NextBlock;
Stored:
    // A store that may have changed the block: on below it, through a look-up.
    ++o;
    goto Imaged;
OpBranch:
    L.Pc = address();
    L.Remaining = before();
    Reg(15) = L.Pc + 8;
    if (o->Opcode & 0x01000000) BranchBy<true>(L.Pc, o->Imm, o->Opcode, L);
    else BranchBy<false>(L.Pc, o->Imm, o->Opcode, L);
    // Its step, then on at the target. A loop back to the block's start
    // enters it again without a look-up: nothing could write its words since
    // they were compared (its stores leave the block when they reach it).
    L.Remaining -= L.Cost;
    if (L.Remaining <= 0) goto Leave;
    if (L.Pc == block->Start) goto Enter;
    goto NextBlock;
Moved:
    // An instruction run by its handler moved execution or the budget (it
    // may have run the other interpreter, which may have written code): its
    // step, then on through a look-up.
    L.Remaining -= L.Cost;
    if (L.Remaining <= 0) goto Leave;
    goto NextBlock;

OpMovImm: Reg(o->Rd) = o->Imm; WG_ARM_NEXT();
OpAddImm: Reg(o->Rd) = Reg(o->Rn) + o->Imm; WG_ARM_NEXT();
OpRsbImm: Reg(o->Rd) = o->Imm - Reg(o->Rn); WG_ARM_NEXT();
OpAndImm: Reg(o->Rd) = Reg(o->Rn) & o->Imm; WG_ARM_NEXT();
OpOrrImm: Reg(o->Rd) = Reg(o->Rn) | o->Imm; WG_ARM_NEXT();
OpEorImm: Reg(o->Rd) = Reg(o->Rn) ^ o->Imm; WG_ARM_NEXT();
OpCmpImm: SubtractSetFlags(Reg(o->Rn), o->Imm); WG_ARM_NEXT();
OpCmnImm: AddSetFlags(Reg(o->Rn), o->Imm); WG_ARM_NEXT();
OpAddsImm: Reg(o->Rd) = AddSetFlags(Reg(o->Rn), o->Imm); WG_ARM_NEXT();
OpSubsImm: Reg(o->Rd) = SubtractSetFlags(Reg(o->Rn), o->Imm); WG_ARM_NEXT();
OpTstImm: {
    const uint32_t r = Reg(o->Rn) & o->Imm;
    if (o->Shift == ArmKeepCarry) SetNz(r);
    else SetNzc(r, o->Shift);
    WG_ARM_NEXT();
}
    WG_ARM_SHIFTED(Mov, Reg(o->Rd) = m)
    WG_ARM_SHIFTED(Mvn, Reg(o->Rd) = ~m)
    WG_ARM_SHIFTED(Add, Reg(o->Rd) = Reg(o->Rn) + m)
    WG_ARM_SHIFTED(Sub, Reg(o->Rd) = Reg(o->Rn) - m)
    WG_ARM_SHIFTED(Rsb, Reg(o->Rd) = m - Reg(o->Rn))
    WG_ARM_SHIFTED(And, Reg(o->Rd) = Reg(o->Rn) & m)
    WG_ARM_SHIFTED(Orr, Reg(o->Rd) = Reg(o->Rn) | m)
    WG_ARM_SHIFTED(Eor, Reg(o->Rd) = Reg(o->Rn) ^ m)
    WG_ARM_SHIFTED(Bic, Reg(o->Rd) = Reg(o->Rn) & ~m)
OpCmpLsl: SubtractSetFlags(Reg(o->Rn), Reg(o->Rm) << o->Shift); WG_ARM_NEXT();
OpAddsLsl: Reg(o->Rd) = AddSetFlags(Reg(o->Rn), Reg(o->Rm) << o->Shift); WG_ARM_NEXT();
OpSubsLsl: Reg(o->Rd) = SubtractSetFlags(Reg(o->Rn), Reg(o->Rm) << o->Shift); WG_ARM_NEXT();
OpAndsReg: {
    const uint32_t r = Reg(o->Rn) & Reg(o->Rm);
    SetNz(r);
    Reg(o->Rd) = r;
    WG_ARM_NEXT();
}
OpEorsReg: {
    const uint32_t r = Reg(o->Rn) ^ Reg(o->Rm);
    SetNz(r);
    Reg(o->Rd) = r;
    WG_ARM_NEXT();
}
OpOrrsReg: {
    const uint32_t r = Reg(o->Rn) | Reg(o->Rm);
    SetNz(r);
    Reg(o->Rd) = r;
    WG_ARM_NEXT();
}
OpMovsReg: {
    const uint32_t r = Reg(o->Rm);
    SetNz(r);
    Reg(o->Rd) = r;
    WG_ARM_NEXT();
}
OpTstReg: SetNz(Reg(o->Rn) & Reg(o->Rm)); WG_ARM_NEXT();
OpLdrImm: Reg(o->Rd) = ArmLoadData<4>(Reg(o->Rn) + o->Imm, before()); WG_ARM_NEXT();
OpLdrbImm: Reg(o->Rd) = ArmLoadData<1>(Reg(o->Rn) + o->Imm, before()); WG_ARM_NEXT();
OpLdrhImm: Reg(o->Rd) = ArmLoadData<2>(Reg(o->Rn) + o->Imm, before()); WG_ARM_NEXT();
OpLdrLit: Reg(o->Rd) = ArmLoadData<4>(o->Imm, before()); WG_ARM_NEXT();
OpLdrLsl: Reg(o->Rd) = ArmLoadData<4>(Reg(o->Rn) + (Reg(o->Rm) << o->Shift), before()); WG_ARM_NEXT();
OpLdrPost: {
    const uint32_t base = Reg(o->Rn);
    Reg(o->Rd) = ArmLoadData<4>(base, before());
    if (o->Rd != o->Rn) Reg(o->Rn) = base + o->Imm;
    WG_ARM_NEXT();
}
OpStrImm: {
    const uint32_t a = Reg(o->Rn) + o->Imm;
    MemWrite32(a, Reg(o->Rd));
    WG_ARM_STORED(a);
}
OpStrbImm: {
    const uint32_t a = Reg(o->Rn) + o->Imm;
    MemWrite8(a, Reg(o->Rd));
    WG_ARM_STORED(a);
}
OpStrhImm: {
    const uint32_t a = Reg(o->Rn) + o->Imm;
    MemWrite16(a, Reg(o->Rd));
    WG_ARM_STORED(a);
}
OpStrPost: {
    const uint32_t a = Reg(o->Rn);
    MemWrite32(a, Reg(o->Rd));
    Reg(o->Rn) = a + o->Imm;
    WG_ARM_STORED(a);
}

OpMul: Reg(o->Rn) = Reg(o->Rm) * Reg(o->Shift); WG_ARM_NEXT();
OpMla: Reg(o->Rn) = Reg(o->Rm) * Reg(o->Shift) + Reg(o->Rd); WG_ARM_NEXT();
OpMuls: {
    const uint32_t r = Reg(o->Rm) * Reg(o->Shift);
    Reg(o->Rn) = r;
    SetNz(r);
    WG_ARM_NEXT();
}
OpMlas: {
    const uint32_t r = Reg(o->Rm) * Reg(o->Shift) + Reg(o->Rd);
    Reg(o->Rn) = r;
    SetNz(r);
    WG_ARM_NEXT();
}

Threaded:
    WG_ARM_DISPATCH();  // the first instruction runs whatever the budget

Skipped:
    if ((op >> 28) == 15) std::memcpy(CpuMessage, BadConditionMessage, sizeof BadConditionMessage);
    L.Pc += 4;
    WG_ARM_STEP();

    WG_EACH_BYTE(WG_ARM_HANDLER)

Leave:
    CpuState.Pc = L.Pc;
    return budget - L.Remaining;
}

#undef WG_ARM_SHIFTED
#undef WG_ARM_STORED
#undef WG_ARM_NEXT
#undef WG_ARM_OPERATION_LABELS
#undef WG_ARM_SHIFTED_LABELS
#undef WG_ARM_HANDLER
#undef WG_ARM_STEP
#undef WG_ARM_DISPATCH
#undef WG_ARM_LABEL_ADDRESS
