// --regs: after the run, the processor's registers one per line (R0= to
// R15=, CPSR=, PC=) and a last line with its last error message.
#include <cstdio>

#include "cpu/cpu.h"
#include "tools/headless/runner.h"

namespace {

bool PrintRegisters() {
    for (int r = 0; r < 16; ++r) std::printf("R%d=%08X\n", r, CpuState.R[r]);
    std::printf("CPSR=%08X\n", CpuState.Cpsr);
    std::printf("PC=%08X\n", CpuState.Pc);
    std::printf("%s\n", CpuMessage);
    return true;
}

WG_RUNNER_OPTION(RunnerGroup::Debugging, "--regs", "",
                 "print the processor's registers and its last message after the run",
                 [](Runner& r, char**) {
                     r.Reports.push_back(PrintRegisters);
                     return true;
                 });

}  // namespace
