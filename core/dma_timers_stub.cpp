// Placeholder until the DMA controller and the timers exist: timer register
// writes store their byte, nothing transfers.
#include "cart/state_stream.h"
#include "core/dma.h"
#include "core/memory.h"
#include "core/timers.h"

int32_t DmaService(int, int) { return 0; }
void DmaReset() {}
void TimersUpdate() {}
void TimerWrite(uint32_t offset, uint8_t v) { IoRegs[offset] = v; }
uint32_t TimerPeriod(int) { return 0x10000; }
void TimersReset() {}
void DmaStateSave(StateStream&) {}
bool DmaStateLoad(StateStream&) { return false; }
void TimerStateSave(StateStream&) {}
bool TimerStateLoad(StateStream&) { return false; }
