// Decoded blocks of ARM code. A block is a straight run of instructions
// decoded once into operations with their operands taken apart (register
// numbers, rotated immediates, offsets with their sign, shift kinds and
// amounts), so that running it costs no fetch, no region test and no
// decoding. Every instruction of a region costs the same cycles, so a
// block's cost is its length times that cost, known before it runs.
//
// A block keeps the words it was decoded from and is compared with memory
// each time execution enters it: whatever wrote the code (a store of any
// width, DMA, a system-ROM service, a state or cartridge load, the debugger)
// is seen there, with no hook on any writer. Inside a block nothing can write
// memory but its own instructions: a decoded store leaves its block when it
// wrote the block's own words or went through a write hook with side effects,
// and any other instruction that may store ends its block, so that the next
// block is compared again before it runs.
#pragma once

#include <array>
#include <cstdint>

#include "core/memory.h"
#include "cpu/arm_loop.h"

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
inline constexpr uint32_t ArmNoBlock = 0xFFFFFFFF;

struct ArmBlock {
    uint32_t Start;  // the address of the first instruction; ArmNoBlock when empty
    uint32_t Count;  // instructions
    const uint8_t* Host;  // where the words were read, and the region's mask then
    uint32_t Mask;
    std::array<uint32_t, ArmBlockLength> Words;
    std::array<ArmOp, ArmBlockLength + 1> Ops;  // Count operations and ArmOpEnd
};

inline constexpr uint32_t ArmBlockCount = 2048;  // a power of two
extern std::array<ArmBlock, ArmBlockCount> ArmBlocks;

// Decodes the run at pc into b, read from host (pc's place in its region
// buffer, whose mask is mask).
void ArmBlockDecode(ArmBlock& b, uint32_t pc, const uint8_t* host, uint32_t mask);

// The block starting at the word address pc, as memory holds it now: the one
// kept if its words are unchanged, else decoded anew in its place.
[[gnu::always_inline]] inline ArmBlock& ArmBlockAt(uint32_t pc) {
    ArmBlock& b = ArmBlocks[(pc >> 2) & (ArmBlockCount - 1)];
    const uint32_t slot = pc >> 24;
    const uint32_t mask = PageTable.Mask[slot];
    const uint8_t* host = PageTable.Base[slot] + (pc & mask);
    bool same = b.Start == pc && b.Host == host && b.Mask == mask;
    for (uint32_t i = 0; same && i < b.Count; ++i) same = Load32(host + 4 * i) == b.Words[i];
    if (!same || b.Count == 0) [[unlikely]]
        ArmBlockDecode(b, pc, host, mask);
    return b;
}

// Whether a block store with the base address base, just made by an
// instruction of block b, may have changed b or how memory is reached: its
// words lie within 68 bytes of the base, in the same mirror of one region.
[[gnu::always_inline]] inline bool BlockStoreReachesBlock(uint32_t base, const ArmBlock& b) {
    const uint32_t slot = base >> 24;
    const uint32_t mask = PageTable.Mask[slot];
    const uint32_t offset = base & mask & ~3u;
    if ((WriteHooks[slot] && slot - 5u >= 3u) || offset < 68 || offset + 68 > mask) return true;
    const uint8_t* word = PageTable.Base[slot] + offset;
    return static_cast<uintptr_t>(word + 68 - b.Host) < 4u * b.Count + 136;
}

// Whether a store at address a, just made by an instruction of block b, may
// have changed what b holds or how the processor reaches memory: true when
// it wrote one of b's words, or went through a write hook other than those
// of palette, video and object memory (which only fill their buffers).
[[gnu::always_inline]] inline bool StoreReachesBlock(uint32_t a, const ArmBlock& b) {
    const uint32_t slot = a >> 24;
    if (WriteHooks[slot] && slot - 5u >= 3u) return true;
    const uint8_t* word = PageTable.Base[slot] + (a & PageTable.Mask[slot] & ~3u);
    return static_cast<uintptr_t>(word - b.Host) < 4u * b.Count;
}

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
