// The decode of one ARM instruction into a block operation. Forms that name
// R15 as an operand or destination, and every form not taken apart here,
// become ArmOpStep (the interpreter's own handler on the opcode), so each
// specialised operation computes exactly what its handler would.
#include <bit>

#include "cpu/arm_block_cache.h"
#include "cpu/arm_control.h"

namespace {

constexpr uint32_t OperationAnd = 0, OperationEor = 1, OperationSub = 2, OperationRsb = 3, OperationAdd = 4,
                   OperationOrr = 12, OperationMov = 13, OperationBic = 14, OperationMvn = 15;

// The first of the three shifted-register kinds (LSL, LSR, ASR) of a data
// operation without S, or ArmOpStep.
uint8_t ShiftedKind(uint32_t operation) {
    switch (operation) {
    case OperationMov: return ArmOpMovLsl;
    case OperationMvn: return ArmOpMvnLsl;
    case OperationAdd: return ArmOpAddLsl;
    case OperationSub: return ArmOpSubLsl;
    case OperationRsb: return ArmOpRsbLsl;
    case OperationAnd: return ArmOpAndLsl;
    case OperationOrr: return ArmOpOrrLsl;
    case OperationEor: return ArmOpEorLsl;
    case OperationBic: return ArmOpBicLsl;
    default: return ArmOpStep;
    }
}

bool ReadsRn(uint32_t operation) { return operation != OperationMov && operation != OperationMvn; }
bool WritesRd(uint32_t operation) { return operation < 8 || operation > 11; }

// Data processing with an immediate (bits 27-20 = b in 0x20-0x3F).
uint8_t ImmediateKind(uint32_t b, uint32_t value, uint32_t rotation, ArmOp& o) {
    const uint32_t operation = (b >> 1) & 15;
    if ((ReadsRn(operation) && o.Rn == 15) || (WritesRd(operation) && o.Rd == 15)) return ArmOpStep;
    o.Imm = value;
    switch (b) {
    case 0x34:  // CMP without S executes as CMPS
    case 0x35: return ArmOpCmpImm;
    case 0x37: return ArmOpCmnImm;
    case 0x29: return ArmOpAddsImm;
    case 0x25: return ArmOpSubsImm;
    case 0x31:
        o.Shift = rotation ? static_cast<uint8_t>(value >> 31) : ArmKeepCarry;
        return ArmOpTstImm;
    default: break;
    }
    if (b & 1) return ArmOpStep;
    switch (operation) {
    case OperationMov: return ArmOpMovImm;
    case OperationMvn: o.Imm = ~value; return ArmOpMovImm;
    case OperationAdd: return ArmOpAddImm;
    case OperationSub: o.Imm = 0u - value; return ArmOpAddImm;
    case OperationRsb: return ArmOpRsbImm;
    case OperationAnd: return ArmOpAndImm;
    case OperationBic: o.Imm = ~value; return ArmOpAndImm;
    case OperationOrr: return ArmOpOrrImm;
    case OperationEor: return ArmOpEorImm;
    default: return ArmOpStep;
    }
}

// Data processing with Rm shifted by an immediate amount (bits 27-20 = b
// below 0x20 outside the miscellaneous rows, bit 4 clear).
uint8_t ShiftedRegisterKind(uint32_t b, uint32_t op, ArmOp& o) {
    const uint32_t operation = (b >> 1) & 15;
    const uint32_t kind = (op >> 5) & 3;
    const uint32_t amount = (op >> 7) & 31;
    if (o.Rm == 15 || (ReadsRn(operation) && o.Rn == 15) || (WritesRd(operation) && o.Rd == 15)) return ArmOpStep;
    if (kind == ShiftRor || (kind != ShiftLsl && amount == 0)) return ArmOpStep;
    o.Shift = static_cast<uint8_t>(amount);
    if (b & 1) {
        if (kind != ShiftLsl) return ArmOpStep;
        if (amount == 0) {
            // The shifter leaves C: the logical forms set N and Z only.
            switch (b) {
            case 0x01: return ArmOpAndsReg;
            case 0x03: return ArmOpEorsReg;
            case 0x19: return ArmOpOrrsReg;
            case 0x1B: return ArmOpMovsReg;
            case 0x11: return ArmOpTstReg;
            default: break;
            }
        }
        if (b == 0x15) return ArmOpCmpLsl;
        if (b == 0x09) return ArmOpAddsLsl;
        if (b == 0x05) return ArmOpSubsLsl;
        return ArmOpStep;
    }
    const uint8_t first = ShiftedKind(operation);
    return first == ArmOpStep ? first : static_cast<uint8_t>(first + kind);
}

// LDR, STR, LDRB, STRB (bits 27-20 = b in 0x40-0x7F) at address pc.
uint8_t SingleTransferKind(uint32_t b, uint32_t op, uint32_t pc, ArmOp& o) {
    const bool registerOffset = b & 0x20, pre = b & 0x10, up = b & 0x08, byte = b & 0x04, writeBack = b & 0x02,
               load = b & 0x01;
    if (o.Rd == 15) return ArmOpStep;
    if (registerOffset) {
        if (!load || byte || !pre || writeBack || !up || o.Rn == 15 || o.Rm == 15 || ((op >> 5) & 3) != ShiftLsl)
            return ArmOpStep;
        o.Shift = static_cast<uint8_t>((op >> 7) & 31);
        return ArmOpLdrLsl;
    }
    o.Imm = up ? (op & 0xFFF) : 0u - (op & 0xFFF);
    if (!pre) {
        if (byte || o.Rn == 15) return ArmOpStep;
        return load ? ArmOpLdrPost : ArmOpStrPost;
    }
    if (writeBack) return ArmOpStep;
    if (o.Rn == 15) {
        if (!load || byte) return ArmOpStep;
        o.Imm += pc + 8;
        return ArmOpLdrLit;
    }
    if (load) return byte ? ArmOpLdrbImm : ArmOpLdrImm;
    return byte ? ArmOpStrbImm : ArmOpStrImm;
}

// Whether an instruction of the register group (bits 27-20 below 0x20) may
// store: STRH in any form and SWP.
bool RegisterGroupStores(uint32_t b, uint32_t op) {
    if ((op & 0x90) != 0x90) return false;
    if ((b == 0x10 || b == 0x14) && (op & 0xFF0) == 0x090) return true;  // SWP, SWPB
    const bool multiplyRow = b <= 0x03 || (b >= 0x08 && b <= 0x0F);
    if (multiplyRow && (op & 0xF0) == 0x90) return false;
    return !(b & 1);
}

}  // namespace

ArmDecoded ArmDecodeOp(uint32_t op, uint32_t pc) {
    ArmOp o{};
    o.Opcode = op;
    o.Cond = static_cast<uint8_t>(op >> 28);
    o.Rd = static_cast<uint8_t>((op >> 12) & 15);
    o.Rn = static_cast<uint8_t>((op >> 16) & 15);
    o.Rm = static_cast<uint8_t>(op & 15);
    const uint32_t b = (op >> 20) & 0xFF;
    const bool always = o.Cond == 14;
    uint8_t kind = ArmOpStep;
    bool ends = false;

    if (b < 0x20) {
        const bool misc = b == 0x10 || b == 0x12 || b == 0x14 || b == 0x16;
        if (!misc && !(op & 0x10)) {
            kind = ShiftedRegisterKind(b, op, o);
        } else if ((b == 0x1D || b == 0x15) && (op & 0xF0) == 0xB0 && o.Rd != 15 && o.Rn != 15) {
            o.Imm = ((op >> 4) & 0xF0) | (op & 0xF);
            if (!(b & 0x08)) o.Imm = 0u - o.Imm;
            kind = ArmOpLdrhImm;
        } else if ((b == 0x1C || b == 0x14) && (op & 0xF0) == 0xB0 && o.Rd != 15 && o.Rn != 15) {
            o.Imm = ((op >> 4) & 0xF0) | (op & 0xF);
            if (!(b & 0x08)) o.Imm = 0u - o.Imm;
            kind = ArmOpStrhImm;
        }
        const bool multiply = b <= 0x03 && (op & 0xF0) == 0x90;
        if (multiply && o.Rn != 15 && o.Rd != 15 && o.Rm != 15 && ((op >> 8) & 15) != 15) {
            // MUL/MLA: the destination is bits 19-16, the addend bits 15-12, Rs bits 11-8.
            o.Shift = static_cast<uint8_t>((op >> 8) & 15);
            kind = static_cast<uint8_t>(ArmOpMul + (b & 3));
        }
        const bool dataProcessing = !misc && (op & 0x90) != 0x90;
        ends = (RegisterGroupStores(b, op) && kind == ArmOpStep) ||
               (always && ((b == 0x12 && (op & 0x0FFFFFF0) == 0x012FFF10) ||
                           (dataProcessing && WritesRd((b >> 1) & 15) && o.Rd == 15)));
    } else if (b < 0x40) {
        if (b != 0x30 && b != 0x32 && b != 0x36) {
            const uint32_t rotation = (op >> 7) & 30;
            kind = ImmediateKind(b, std::rotr(op & 0xFF, static_cast<int>(rotation)), rotation, o);
            ends = always && WritesRd((b >> 1) & 15) && o.Rd == 15;
        }
    } else if (b < 0x80) {
        kind = SingleTransferKind(b, op, pc, o);
        ends = (!(b & 1) && kind == ArmOpStep) || (always && o.Rd == 15);
    } else if (b < 0xA0) {
        // A block store goes on with the block unless it wrote near the block.
        o.Stores = !(b & 1);
        ends = always && (b & 1) && (op & 0x8000);
    } else if (b < 0xC0) {
        kind = ArmOpBranch;
        o.Imm = BranchOffset(op);
        ends = always;
    } else if (b >= 0xF0) {
        ends = true;
    }

    // A condition other than "always" goes in front as a test; the condition
    // that never passes stays with the handler's step, which reports it.
    if (kind != ArmOpStep && !always) {
        if (o.Cond == 15) {
            kind = ArmOpStep;
        } else {
            o.Exec = kind;
            kind = ArmOpCondition;
        }
    }
    o.Kind = kind;
    return {o, ends};
}
