// Placeholder until the processor exists: every budget is spent at once.
#include "cpu/cpu.h"
#include "cart/state_stream.h"

CpuStateRecord CpuState;
Interpreter CurrentInterpreter = RunArm;
uint8_t NestDepth = 0;
int CpuOk = 1;
int IrqReady = 1;
char CpuMessage[CpuMessageSize];

int32_t RunCpu(int32_t budget) { return budget > 0 ? budget : 1; }
void ServiceInterrupts() {}
void CpuReset() {}
void CpuStateSave(StateStream&) {}
bool CpuStateLoad(StateStream&) { return false; }
