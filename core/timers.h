// The four 16-bit timers, brought up to date from TotalCycles at fixed points.
#pragma once

#include <cstdint>

void TimersUpdate();
void TimerWrite(uint32_t offset, uint8_t v);
uint32_t TimerPeriod(int t);
void TimersReset();

struct StateStream;
void TimerStateSave(StateStream& s);
bool TimerStateLoad(StateStream& s);
