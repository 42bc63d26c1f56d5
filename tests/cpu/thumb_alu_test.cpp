// THUMB data processing: results and flags of every arithmetic and logical
// class, the shift corner cases, and the high-register forms with PC.
#include <cctype>
#include <string>

#include "thumb_fixture.h"

namespace thumbtest {
namespace {

constexpr uint32_t N = FlagN, Z = FlagZ, C = FlagC, V = FlagV;

struct FlagCase {
    const char* Name;
    uint16_t Opcode;
    uint32_t R0, R1, R2;
    uint32_t FlagsIn;
    uint32_t ExpectR0;
    uint32_t ExpectFlags;
};

// R0 is the destination (and first source for two-operand forms), R1 the
// source, R2 the offset register of the three-operand forms.
const FlagCase FlagCases[] = {
    {"LSL #0 copies and keeps C", Lsl(0, 1, 0), 0, 0x80000001, 0, C | V, 0x80000001, N | C | V},
    {"LSL #1 carries bit 31", Lsl(0, 1, 1), 0, 0x80000001, 0, 0, 0x00000002, C},
    {"LSL #31", Lsl(0, 1, 31), 0, 0x00000003, 0, 0, 0x80000000, N | C},
    {"LSR #0 means 32", Lsr(0, 1, 0), 0, 0x80000000, 0, V, 0, Z | C | V},
    {"LSR #4 carries bit 3", Lsr(0, 1, 4), 0, 0x00000018, 0, 0, 0x00000001, C},
    {"ASR #0 means 32", Asr(0, 1, 0), 0, 0x80000000, 0, 0, 0xFFFFFFFF, N | C},
    {"ASR #0 of a positive value", Asr(0, 1, 0), 0, 0x7FFFFFFF, 0, C, 0, Z},
    {"ASR #1", Asr(0, 1, 1), 0, 0x80000001, 0, 0, 0xC0000000, N | C},
    {"ADD reg carry to zero", AddReg(0, 1, 2), 0, 0xFFFFFFFF, 1, 0, 0, Z | C},
    {"ADD reg overflow", AddReg(0, 1, 2), 0, 0x7FFFFFFF, 1, 0, 0x80000000, N | V},
    {"SUB reg equal", SubReg(0, 1, 2), 0, 5, 5, 0, 0, Z | C},
    {"SUB reg overflow", SubReg(0, 1, 2), 0, 0x80000000, 1, 0, 0x7FFFFFFF, C | V},
    {"SUB reg borrow", SubReg(0, 1, 2), 0, 1, 2, C, 0xFFFFFFFF, N},
    {"ADD #3-bit clears C and V", AddImm3(0, 1, 7), 0, 1, 0, C | V, 8, 0},
    {"SUB #3-bit borrow", SubImm3(0, 1, 1), 0, 0, 0, 0, 0xFFFFFFFF, N},
    {"MOV #0 sets Z, keeps C and V", MovImm(0, 0), 5, 0, 0, N | C | V, 0, Z | C | V},
    {"MOV #0x80 is positive", MovImm(0, 0x80), 5, 0, 0, Z | C, 0x80, C},
    {"CMP #imm equal", CmpImm(0, 5), 5, 0, 0, N | V, 5, Z | C},
    {"CMP #imm less", CmpImm(0, 6), 5, 0, 0, 0, 5, N},
    {"ADD #imm wraps", AddImm(0, 1), 0xFFFFFFFF, 0, 0, 0, 0, Z | C},
    {"ADD #imm overflow", AddImm(0, 1), 0x7FFFFFFF, 0, 0, 0, 0x80000000, N | V},
    {"SUB #imm borrow", SubImm(0, 1), 0, 0, 0, C, 0xFFFFFFFF, N},
    {"AND keeps C and V", Alu(And, 0, 1), 0xF0F0, 0xFF00, 0, C | V, 0xF000, C | V},
    {"EOR to zero", Alu(Eor, 0, 1), 0xFF, 0xFF, 0, N, 0, Z},
    {"LSL reg by 0x100 is by 0", Alu(LslR, 0, 1), 1, 0x100, 0, C, 1, C},
    {"LSL reg by 32", Alu(LslR, 0, 1), 1, 32, 0, 0, 0, Z | C},
    {"LSL reg by 33", Alu(LslR, 0, 1), 1, 33, 0, C, 0, Z},
    {"LSL reg by 4", Alu(LslR, 0, 1), 0x10000001, 4, 0, 0, 0x00000010, C},
    {"LSR reg by 32", Alu(LsrR, 0, 1), 0x80000000, 32, 0, 0, 0, Z | C},
    {"LSR reg by 33", Alu(LsrR, 0, 1), 0x80000000, 33, 0, C, 0, Z},
    {"LSR reg by 0 keeps C", Alu(LsrR, 0, 1), 0x80000000, 0, 0, 0, 0x80000000, N},
    {"ASR reg by 40", Alu(AsrR, 0, 1), 0x80000000, 40, 0, 0, 0xFFFFFFFF, N | C},
    {"ASR reg by 32 positive", Alu(AsrR, 0, 1), 0x40000000, 32, 0, C, 0, Z},
    {"ASR reg by 1", Alu(AsrR, 0, 1), 0x80000003, 1, 0, 0, 0xC0000001, N | C},
    {"ROR reg by 32", Alu(RorR, 0, 1), 0x80000001, 32, 0, 0, 0x80000001, N | C},
    {"ROR reg by 64 with bit 31 clear", Alu(RorR, 0, 1), 0x00000001, 64, 0, C, 0x00000001, 0},
    {"ROR reg by 1", Alu(RorR, 0, 1), 0x00000003, 1, 0, 0, 0x80000001, N | C},
    {"ROR reg by 33 is by 1", Alu(RorR, 0, 1), 0x00000002, 33, 0, C, 0x00000001, 0},
    {"ROR reg by 0 keeps C", Alu(RorR, 0, 1), 0x00000002, 0, 0, C, 0x00000002, C},
    {"ADC with carry to zero", Alu(Adc, 0, 1), 0xFFFFFFFF, 0, 0, C, 0, Z | C},
    {"ADC overflow from carry in", Alu(Adc, 0, 1), 0x7FFFFFFF, 0, 0, C, 0x80000000, N | V},
    {"ADC without carry", Alu(Adc, 0, 1), 2, 3, 0, 0, 5, 0},
    {"SBC borrows when C clear", Alu(Sbc, 0, 1), 5, 3, 0, 0, 1, C},
    {"SBC zero minus borrow", Alu(Sbc, 0, 1), 0, 0, 0, 0, 0xFFFFFFFF, N},
    {"SBC with C set is SUB", Alu(Sbc, 0, 1), 5, 5, 0, C, 0, Z | C},
    {"SBC overflow", Alu(Sbc, 0, 1), 0x80000000, 0, 0, 0, 0x7FFFFFFF, C | V},
    {"TST writes nothing", Alu(Tst, 0, 1), 0xF0, 0x0F, 0, N | C, 0xF0, Z | C},
    {"NEG of 0", Alu(Neg, 0, 1), 9, 0, 0, N | V, 0, Z | C},
    {"NEG of 0x80000000", Alu(Neg, 0, 1), 9, 0x80000000, 0, Z | C, 0x80000000, N | V},
    {"NEG of 1", Alu(Neg, 0, 1), 9, 1, 0, C, 0xFFFFFFFF, N},
    {"NEG R0, R0 of 0", Alu(Neg, 0, 0), 0, 0, 0, 0, 0, Z | C},
    {"CMP reg overflow", Alu(Cmp, 0, 1), 0x80000000, 1, 0, 0, 0x80000000, C | V},
    {"CMN reg wraps", Alu(Cmn, 0, 1), 0xFFFFFFFF, 1, 0, 0, 0xFFFFFFFF, Z | C},
    {"ORR", Alu(Orr, 0, 1), 0xF0, 0x0F, 0, Z, 0xFF, 0},
    {"MUL keeps C and V", Alu(Mul, 0, 1), 0x10000, 0x10000, 0, C | V, 0, Z | C | V},
    {"MUL negative", Alu(Mul, 0, 1), 3, 0xFFFFFFFF, 0, 0, 0xFFFFFFFD, N},
    {"BIC", Alu(Bic, 0, 1), 0xFF, 0x0F, 0, V, 0xF0, V},
    {"MVN", Alu(Mvn, 0, 1), 5, 0, 0, C, 0xFFFFFFFF, N | C},
};

class ThumbFlags : public ThumbMachine, public ::testing::WithParamInterface<FlagCase> {};

TEST_P(ThumbFlags, ResultAndFlags) {
    const FlagCase& c = GetParam();
    Place(WorkRamBase, {c.Opcode});
    R(0) = c.R0;
    R(1) = c.R1;
    R(2) = c.R2;
    SetFlags(c.FlagsIn);
    EXPECT_EQ(Step(), 1);  // one instruction in work RAM
    EXPECT_EQ(R(0), c.ExpectR0);
    EXPECT_EQ(Flags(), c.ExpectFlags);
    EXPECT_EQ(CpuState.Pc, WorkRamBase + 2);
    EXPECT_EQ(CpuState.Cpsr & 0xFF, ModeSystem | FlagT);  // control bits untouched
}

INSTANTIATE_TEST_SUITE_P(Formats, ThumbFlags, ::testing::ValuesIn(FlagCases),
                         [](const auto& info) {
                             std::string name;
                             for (const char* p = info.param.Name; *p; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

TEST_F(ThumbMachine, ThreeOperandFormsUseTheirOwnRegisters) {
    Place(WorkRamBase, {AddReg(5, 6, 7), SubImm3(3, 4, 2), Lsl(7, 2, 3)});
    R(6) = 10;
    R(7) = 20;
    R(4) = 9;
    R(2) = 0x11;
    Steps(3);
    EXPECT_EQ(R(5), 30u);
    EXPECT_EQ(R(3), 7u);
    EXPECT_EQ(R(7), 0x88u);
}

TEST_F(ThumbMachine, ImmediateFormsAddressEveryRegister) {
    for (uint32_t rx = 0; rx < 8; ++rx) Place(WorkRamBase + 2 * rx, {MovImm(rx, 0x10 + rx)});
    for (uint32_t rx = 0; rx < 8; ++rx) Place(WorkRamBase + 16 + 2 * rx, {AddImm(rx, rx)});
    Steps(16);
    for (int rx = 0; rx < 8; ++rx) EXPECT_EQ(R(rx), 0x10u + 2 * rx) << "R" << rx;
}

TEST_F(ThumbMachine, HighRegisterAddMovAndCmp) {
    Place(WorkRamBase, {AddHi(0, 8), MovHi(9, 0), CmpHi(9, 8), MovHi(1, 9)});
    R(0) = 1;
    R(8) = 2;
    SetFlags(C | V);
    Steps(2);
    EXPECT_EQ(R(0), 3u);
    EXPECT_EQ(R(9), 3u);
    EXPECT_EQ(Flags(), C | V);  // ADD and MOV set no flags
    Step();
    EXPECT_EQ(Flags(), C);  // 3 - 2
    Step();
    EXPECT_EQ(R(1), 3u);
}

TEST_F(ThumbMachine, PcReadsAsInstructionPlusFour) {
    Place(WorkRamBase + 0x10, {MovHi(0, 15), AddHi(1, 15), CmpHi(15, 2)});
    CpuState.Pc = WorkRamBase + 0x10;
    R(1) = 0x100;
    R(2) = WorkRamBase + 0x18;
    Steps(3);
    EXPECT_EQ(R(0), WorkRamBase + 0x14);
    EXPECT_EQ(R(1), WorkRamBase + 0x16 + 0x100);
    EXPECT_EQ(Flags(), Z | C);  // PC (0x...18) equals R2
}

}  // namespace
}  // namespace thumbtest
