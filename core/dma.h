// The four-channel DMA controller.
#pragma once

#include <cstdint>

enum DmaTiming : int { DmaImmediate = 0, DmaVBlank = 1, DmaHBlank = 2, DmaSpecial = 3 };

// Runs channel's transfer if its start condition matches timing; returns the
// cycles the transfer costs (the caller adds them to StallCycles).
int32_t DmaService(int channel, int timing);
void DmaReset();

// Units of the transfer in progress (or of the last one); the EEPROM protocol
// tells its address width from it.
extern uint32_t DmaLength;

struct StateStream;
void DmaStateSave(StateStream& s);
bool DmaStateLoad(StateStream& s);
