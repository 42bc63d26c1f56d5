// Decoded blocks of ARM code (see block_cache.h): the operations an ARM
// instruction decodes to.
#pragma once

#include <array>
#include <cstdint>

#include "cpu/arm_loop.h"
#include "cpu/block_cache.h"

// What an operation does; the interpreter's label table follows this order.
enum ArmOpKind : uint8_t {
    ArmOpStep,       // any instruction: its interpreter handler on the opcode
    ArmOpCondition,  // the condition test in front of the operation Exec
    ArmOpEnd,        // after the last instruction: execution goes on below (Shift:
                     // 1 when R15's image is still to be written)
    ArmOpBranch,     // B and BL (Imm: the word offset)
    // Data processing with an immediate: MOV/MVN (value pre-inverted), ADD
    // and SUB (as an addition of the negated value), RSB, AND and BIC (as an
    // AND with the inverted value), ORR, EOR; CMP, CMN, ADDS, SUBS, TST
    // (Shift holds the shifter's carry-out: 0, 1 or ArmKeepCarry).
    ArmOpMovImm,
    ArmOpAddImm,
    ArmOpRsbImm,
    ArmOpAndImm,
    ArmOpOrrImm,
    ArmOpEorImm,
    ArmOpCmpImm,
    ArmOpCmnImm,
    ArmOpAddsImm,
    ArmOpSubsImm,
    ArmOpTstImm,
    // Data processing with Rm shifted by an amount of 1-31 (LSL also by 0),
    // three kinds each: LSL, LSR, ASR.
    ArmOpMovLsl, ArmOpMovLsr, ArmOpMovAsr,
    ArmOpMvnLsl, ArmOpMvnLsr, ArmOpMvnAsr,
    ArmOpAddLsl, ArmOpAddLsr, ArmOpAddAsr,
    ArmOpSubLsl, ArmOpSubLsr, ArmOpSubAsr,
    ArmOpRsbLsl, ArmOpRsbLsr, ArmOpRsbAsr,
    ArmOpAndLsl, ArmOpAndLsr, ArmOpAndAsr,
    ArmOpOrrLsl, ArmOpOrrLsr, ArmOpOrrAsr,
    ArmOpEorLsl, ArmOpEorLsr, ArmOpEorAsr,
    ArmOpBicLsl, ArmOpBicLsr, ArmOpBicAsr,
    ArmOpCmpLsl,
    ArmOpAddsLsl,
    ArmOpSubsLsl,
    // ANDS, EORS, ORRS, MOVS, TST with a plain Rm (LSL #0 leaves C).
    ArmOpAndsReg,
    ArmOpEorsReg,
    ArmOpOrrsReg,
    ArmOpMovsReg,
    ArmOpTstReg,
    // Single transfers with an immediate offset (Imm, its sign applied),
    // pre-indexed without write-back; "Lit" loads from an address fixed at
    // decode (the base is R15); "Post" is post-indexed (the base moves).
    ArmOpLdrImm,
    ArmOpLdrbImm,
    ArmOpLdrhImm,
    ArmOpLdrLit,
    ArmOpLdrPost,
    ArmOpLdrLsl,  // pre-indexed by Rm LSL Shift, added
    ArmOpStrImm,
    ArmOpStrbImm,
    ArmOpStrhImm,
    ArmOpStrPost,
    // MUL and MLA, without and with S (in the order of bits 21-20): the
    // destination (bits 19-16) in Rn, the addend (bits 15-12) in Rd, Rs in
    // Shift.
    ArmOpMul,
    ArmOpMuls,
    ArmOpMla,
    ArmOpMlas,
    ArmOpKindCount
};

inline constexpr uint8_t ArmKeepCarry = 2;

struct ArmOp {
    uint8_t Kind;
    uint8_t Exec;  // the operation behind a condition test
    uint8_t Rd, Rn, Rm;
    uint8_t Shift;
    uint8_t Cond;
    uint8_t Stores;  // a block store run as ArmOpStep: its base is Rn
    uint32_t Imm;
    uint32_t Opcode;
};

inline constexpr uint32_t ArmBlockLength = 32;  // instructions at most
using ArmBlock = DecodedBlock<uint32_t, ArmOp, ArmBlockLength>;

inline constexpr uint32_t ArmBlockCount = 2048;  // a power of two
extern std::array<ArmBlock, ArmBlockCount> ArmBlocks;

// Decodes the run at pc into b (for BlockAt).
void ArmBlockDecode(ArmBlock& b, uint32_t pc, const uint8_t* host, uint32_t mask);

// The block starting at the word address pc, as memory holds it now.
[[gnu::always_inline]] inline ArmBlock& ArmBlockAt(uint32_t pc) { return BlockAt(ArmBlocks, pc, &ArmBlockDecode); }

// The operation an instruction at address pc decodes to, and whether it ends
// a block (it may store, jump or call a service).
struct ArmDecoded {
    ArmOp Op;
    bool Ends;
};
ArmDecoded ArmDecodeOp(uint32_t op, uint32_t pc);

// One instruction through its interpreter handler, for operations that are
// not decoded further (indexed by bits 27-20).
using ArmStepFunction = bool (*)(uint32_t op, ArmLoop& L);
extern const std::array<ArmStepFunction, 256> ArmStepTable;
