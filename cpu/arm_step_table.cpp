// The interpreter's handlers as functions, one per value of bits 27-20, for
// the decoded blocks' operations that run an instruction as it stands.
#include "cpu/arm_block_cache.h"
#include "cpu/arm_decode.h"
#include "cpu/byte_dispatch.h"

namespace {

template <uint32_t B>
bool ArmStep(uint32_t op, ArmLoop& L) {
    return ArmExecute<B>(op, L);
}

}  // namespace

#define WG_ARM_STEP_ENTRY(h, l) &ArmStep<0x##h##l>,
const std::array<ArmStepFunction, 256> ArmStepTable = {WG_EACH_BYTE(WG_ARM_STEP_ENTRY)};
#undef WG_ARM_STEP_ENTRY
