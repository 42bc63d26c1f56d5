// --disasm ADDRESS COUNT [arm|thumb]: after the run, COUNT lines of
// disassembly from ADDRESS in the debugger's program-window format.
#include <cstdio>
#include <cstring>

#include "cpu/cpu.h"
#include "debugger/disasm.h"
#include "tools/headless/runner.h"

namespace {

constexpr const char* InstructionSetWords[] = {"arm", "thumb", nullptr};

bool ParseDisasm(Runner& r, char** args) {
    unsigned long address = 0;
    const bool atPc = std::strcmp(args[0], "pc") == 0;
    if (!atPc && !ParseHex(args[0], address)) {
        RunnerError("bad address: %s (hexadecimal, or pc)", args[0]);
        return false;
    }
    long long count;
    if (!ParseNumber(args[1], count) || count < 1 || count > 1000000) {
        RunnerError("bad line count: %s", args[1]);
        return false;
    }
    // -1: the instruction set the processor is in when the listing is printed.
    const int set = args[2] ? std::strcmp(args[2], "thumb") == 0 : -1;
    r.Reports.push_back([atPc, address, count, set] {
        const bool thumb = set < 0 ? CpuState.ThumbState != 0 : set == 1;
        // Aligned to the instruction size, as the program window aligns its address.
        uint32_t a = (atPc ? CpuState.Pc : static_cast<uint32_t>(address)) & (thumb ? ~1u : ~3u);
        for (long long i = 0; i < count; ++i, a += thumb ? 2 : 4) {
            ProgramLine line;
            FormatProgramLine(a, thumb, line);
            std::printf("%s\n", line);
        }
        return true;
    });
    return true;
}

WG_RUNNER_OPTION(RunnerGroup::Debugging, "--disasm", "ADDRESS COUNT [arm|thumb]",
                 "after the run, disassemble COUNT instructions from ADDRESS (hexadecimal, or pc) in the given "
                 "or the current instruction set",
                 ParseDisasm, InstructionSetWords, "instruction set");

}  // namespace
