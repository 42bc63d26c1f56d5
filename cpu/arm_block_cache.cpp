// The table of decoded ARM blocks, and the decode of a run of instructions
// into one.
#include "cpu/arm_block_cache.h"

std::array<ArmBlock, ArmBlockCount> ArmBlocks;  // zero: Count 0 matches nothing

void ArmBlockDecode(ArmBlock& b, uint32_t pc, const uint8_t* host, uint32_t mask) {
    DecodeBlock(b, pc, host, mask, ArmDecodeOp, [](ArmBlock& block) {
        const uint32_t n = block.Count;
        block.Ops[n] = ArmOp{};
        block.Ops[n].Kind = ArmOpEnd;
        // The interpreter's handler leaves R15's image as its instruction
        // made it; after a decoded operation the end writes the image itself.
        block.Ops[n].Shift = block.Ops[n - 1].Kind != ArmOpStep;
    });
}
