// Accelerator table 109.
#include <array>

#include "host/ui.h"
#include "resources/resources.h"

namespace {

constexpr std::array<Accelerator, 20> Table{{
    {'1', ModControl, 0, 32774},
    {'2', ModControl, 0, 32775},
    {'3', ModControl, 0, 32776},
    {'4', ModControl, 0, 32777},
    {'F', ModControl, 0, 32878},
    {'I', ModControl, 0, 32773},
    {'M', ModControl, 0, 32884},  // the recording item's hint names Ctrl-M
    {'O', ModControl, 0, 32772},  // served as the open command
    {'R', ModControl, 0, 32853},  // served as the reset command
    {'S', ModControl, 0, 32861},
    {'T', ModControl, 0, 32877},
    {'W', ModControl, 0, 32884},
    {Vk::F1 + 2, 0, 0, 32799},  // F3
    {Vk::F1 + 3, 0, 0, 32798},  // F4
    {Vk::F1 + 9, 0, 0, 32783},  // F10
    {Vk::F1 + 10, 0, 0, 32784}, // F11
    {0, 0, U'+', 32881},
    {0, 0, U'-', 32882},
    {0, ModAlt, U'/', 104},
    {0, ModAlt, U'?', 104},  // the same key with Shift on most layouts
}};

bool Matches(const Accelerator& a, int virtualKey, int modifiers, char32_t character) {
    if (a.VirtualKey != 0) return a.VirtualKey == virtualKey && a.Modifiers == modifiers;
    return a.Character == character && (a.Modifiers & ModAlt) == (modifiers & ModAlt) &&
           (modifiers & ModControl) == 0;
}

}  // namespace

const std::span<const Accelerator> Accelerators = Table;

int FindAccelerator(int virtualKey, int modifiers, char32_t character) {
    for (const Accelerator& a : Accelerators)
        if (Matches(a, virtualKey, modifiers, character)) return a.Command;
    return 0;
}

KeyPressRoute RouteKeyPress(int virtualKey, int modifiers, char32_t character) {
    const int command = FindAccelerator(virtualKey, modifiers, character);
    const bool byKey = command != 0 && FindAccelerator(virtualKey, modifiers, 0) == command;
    return {!byKey, command};
}
