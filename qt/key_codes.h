// Qt key codes to the Windows virtual-key codes the program stores.
#pragma once

// key: a Qt::Key value; keypad: the key is on the numeric pad. 0 if unknown.
int VirtualKeyFromQt(int key, bool keypad);
// Qt::KeyboardModifiers to KeyModifier bits.
int ModifiersFromQt(int modifiers);
