// Cartridge save memory: SRAM/Flash in slot 0x0E, EEPROM in slot 0x0D.
#pragma once

#include <cstdint>

extern int SaveDirty;

uint8_t FlashRead(uint32_t offset);
void FlashWrite(uint32_t offset, uint8_t v);
uint8_t EepromRead(uint32_t offset);
void EepromWrite(uint32_t offset, uint8_t v);

void LoadSaveFile();
void StoreSaveFile();
