// Placeholder until the keypad latch exists.
#include "cart/keypad.h"

uint16_t HostKeys = 0;

void SetHostKeys(uint16_t keys) { HostKeys = keys; }
void KeypadLatch() {}
