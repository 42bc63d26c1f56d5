// The additions and subtractions that write their flags straight into Cpsr
// against the flag rules of AluSum and SetNzcv, over the values where N, Z, C
// and V change and a spread of others, with the rest of Cpsr left alone.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "cpu/alu.h"

namespace {

TEST(AluFlags, AdditionsAndSubtractionsSetTheFlagsOfTheirSums) {
    std::vector<uint32_t> values = {0, 1, 2, 0x7FFFFFFE, 0x7FFFFFFF, 0x80000000, 0x80000001, 0xFFFFFFFE, 0xFFFFFFFF};
    uint32_t x = 0x2545F491;
    for (int i = 0; i < 24; ++i) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        values.push_back(x);
    }
    for (uint32_t a : values) {
        for (uint32_t b : values) {
            for (uint32_t before : {0x0000001Fu, 0xF00000D3u, 0x5A5A5A5Au}) {
                CpuState.Cpsr = before;
                SetNzcv(Add(a, b));
                const uint32_t addExpected = CpuState.Cpsr;
                CpuState.Cpsr = before;
                EXPECT_EQ(AddSetFlags(a, b), a + b);
                EXPECT_EQ(CpuState.Cpsr, addExpected) << std::hex << a << " + " << b;

                CpuState.Cpsr = before;
                SetNzcv(Subtract(a, b));
                const uint32_t subtractExpected = CpuState.Cpsr;
                CpuState.Cpsr = before;
                EXPECT_EQ(SubtractSetFlags(a, b), a - b);
                EXPECT_EQ(CpuState.Cpsr, subtractExpected) << std::hex << a << " - " << b;
            }
        }
    }
}

}  // namespace
