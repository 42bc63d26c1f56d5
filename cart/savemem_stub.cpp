// Placeholder until the save-memory protocols exist: plain buffer access.
#include "cart/savemem.h"
#include "core/memory.h"

int SaveDirty = 0;

uint8_t FlashRead(uint32_t offset) { return CartRam[offset]; }
void FlashWrite(uint32_t offset, uint8_t v) { CartRam[offset] = v; }
uint8_t EepromRead(uint32_t offset) { return CartHigh[offset]; }
void EepromWrite(uint32_t offset, uint8_t v) { CartHigh[offset] = v; }
void LoadSaveFile() {}
void StoreSaveFile() {}
