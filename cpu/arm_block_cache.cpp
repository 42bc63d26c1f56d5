// The table of decoded ARM blocks, and the decode of a run of instructions
// into one.
#include "cpu/arm_block_cache.h"

std::array<ArmBlock, ArmBlockCount> ArmBlocks;  // zero: Count 0 matches nothing

// The run ends after an instruction that ends blocks, at the block length,
// or where the next word would lie in another mirror of the region (the
// words of a block are one piece of its buffer).
void ArmBlockDecode(ArmBlock& b, uint32_t pc, const uint8_t* host, uint32_t mask) {
    b.Start = pc;
    b.Host = host;
    b.Mask = mask;
    uint32_t n = 0;
    for (;;) {
        const uint32_t word = Load32(host + 4 * n);
        const ArmDecoded d = ArmDecodeOp(word, pc + 4 * n);
        b.Words[n] = word;
        b.Ops[n] = d.Op;
        ++n;
        if (d.Ends || n == ArmBlockLength || ((pc + 4 * n) & mask) == 0) break;
    }
    b.Count = n;
    b.Ops[n] = ArmOp{};
    b.Ops[n].Kind = ArmOpEnd;
    // The interpreter's handler leaves R15's image as its instruction made
    // it; after a decoded operation the end writes the image itself.
    b.Ops[n].Shift = b.Ops[n - 1].Kind != ArmOpStep;
}
