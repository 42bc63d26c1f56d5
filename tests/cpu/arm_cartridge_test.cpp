// Outside ARM test cartridges, run without a system ROM.
//
// The jsmolka ARM suite (and its png183 and alyosha-tas copies) sets the
// flags for its first tests with MSR CPSR_f, #imm, an encoding this machine
// does not emulate, so it stops there. The FuzzARM cartridges check 10,000
// random instructions against results recorded on hardware: the
// data-processing set runs to its end; the mixed sets meet the flag-setting
// long multiplies, which are not emulated.
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "core/bus.h"
#include "cpu/cpu.h"
#include "tests/cpu/cartridge_fixture.h"

namespace {

using ArmCartridge = CartridgeMachine;

struct StopCase {
    const char* Image;
    const char* Message;
    uint32_t FailedTest;  // R12: the number of the test being run
};

const StopCase StopCases[] = {
    {"tests/jsmolka/arm__arm.gba", "尚未模拟的 ARM 指令 (PC=080000f8, Opcode=e328f101)", 0},
    {"tests/png183/arm__arm.gba", "尚未模拟的 ARM 指令 (PC=080000f8, Opcode=e328f101)", 0},
    {"tests/alyosha-tas/arm__arm.gba", "尚未模拟的 ARM 指令 (PC=080000f8, Opcode=e328f101)", 0},
    {"tests/fuzzarm/ARM_Any.gba", "尚未模拟的 ARM 指令 (PC=0803148c, Opcode=e0d43190)", 20},  // SMULLS
    {"tests/fuzzarm/FuzzARM.gba", "尚未模拟的 ARM 指令 (PC=08031484, Opcode=e0b43190)", 19},  // UMLALS
};

class ArmCartridgeStop : public ArmCartridge, public ::testing::WithParamInterface<StopCase> {};

TEST_P(ArmCartridgeStop, StopsAtAnEncodingThatIsNotEmulated) {
    const StopCase& c = GetParam();
    if (!Boot(c.Image)) GTEST_SKIP() << NotFound(c.Image);
    RunUntilIdle(3000);
    EXPECT_EQ(CpuOk, 0);
    EXPECT_STREQ(CpuMessage, c.Message);
    EXPECT_EQ(CpuState.R[12], c.FailedTest);
}

// Test names from the image path: tests/jsmolka/arm__arm.gba -> jsmolka_arm__arm.
std::string StopCaseName(const ::testing::TestParamInfo<StopCase>& info) {
    std::string name = info.param.Image + 6;
    name = name.substr(0, name.size() - 4);
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Cases, ArmCartridgeStop, ::testing::ValuesIn(StopCases), StopCaseName);

TEST_F(ArmCartridge, FuzzArmDataProcessingEndsTesting) {
    if (!Boot("tests/fuzzarm/ARM_DataProcessing.gba")) GTEST_SKIP() << NotFound("tests/fuzzarm/ARM_DataProcessing.gba");
    RunUntilIdle(6000);
    ExpectEndOfTesting();
}

}  // namespace
