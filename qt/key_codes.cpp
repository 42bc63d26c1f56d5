#include "qt/key_codes.h"

#include <Qt>

#include "host/ui.h"

int VirtualKeyFromQt(int key, bool keypad) {
    if (keypad) {
        if (key >= Qt::Key_0 && key <= Qt::Key_9) return Vk::Numpad0 + (key - Qt::Key_0);
        switch (key) {
        case Qt::Key_Slash: return Vk::Divide;
        case Qt::Key_Asterisk: return Vk::Multiply;
        case Qt::Key_Minus: return Vk::Subtract;
        case Qt::Key_Plus: return Vk::Add;
        case Qt::Key_Period: case Qt::Key_Comma: case Qt::Key_Delete: return Vk::Decimal;
        case Qt::Key_Enter: return Vk::Return;
        // With Num Lock off the pad sends the cursor keys; they act as those.
        default: break;
        }
    }
    if (key >= Qt::Key_0 && key <= Qt::Key_9) return '0' + (key - Qt::Key_0);
    if (key >= Qt::Key_A && key <= Qt::Key_Z) return 'A' + (key - Qt::Key_A);
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12) return Vk::F1 + (key - Qt::Key_F1);
    switch (key) {
    case Qt::Key_Up: return Vk::Up;
    case Qt::Key_Down: return Vk::Down;
    case Qt::Key_Left: return Vk::Left;
    case Qt::Key_Right: return Vk::Right;
    case Qt::Key_Return: case Qt::Key_Enter: return Vk::Return;
    case Qt::Key_Tab: case Qt::Key_Backtab: return Vk::Tab;
    case Qt::Key_Backspace: return Vk::Back;
    case Qt::Key_Escape: return Vk::Escape;
    case Qt::Key_Space: return Vk::Space;
    case Qt::Key_Shift: return Vk::Shift;
    case Qt::Key_Control: return Vk::Control;
    case Qt::Key_Alt: case Qt::Key_AltGr: return Vk::Menu;
    case Qt::Key_PageUp: return Vk::Prior;
    case Qt::Key_PageDown: return Vk::Next;
    case Qt::Key_Home: return Vk::Home;
    case Qt::Key_End: return Vk::End;
    case Qt::Key_Insert: return Vk::Insert;
    case Qt::Key_Delete: return Vk::Delete;
    case Qt::Key_Print: return Vk::Snapshot;
    case Qt::Key_Pause: return Vk::Pause;
    case Qt::Key_CapsLock: return Vk::Capital;
    // Punctuation on the main block: the US layout's virtual keys.
    case Qt::Key_Plus: case Qt::Key_Equal: return 0xBB;
    case Qt::Key_Minus: case Qt::Key_Underscore: return 0xBD;
    case Qt::Key_Comma: case Qt::Key_Less: return 0xBC;
    case Qt::Key_Period: case Qt::Key_Greater: return 0xBE;
    case Qt::Key_Slash: case Qt::Key_Question: return 0xBF;
    case Qt::Key_Semicolon: case Qt::Key_Colon: return 0xBA;
    case Qt::Key_QuoteLeft: case Qt::Key_AsciiTilde: return 0xC0;
    case Qt::Key_BracketLeft: case Qt::Key_BraceLeft: return 0xDB;
    case Qt::Key_Backslash: case Qt::Key_Bar: return 0xDC;
    case Qt::Key_BracketRight: case Qt::Key_BraceRight: return 0xDD;
    case Qt::Key_Apostrophe: case Qt::Key_QuoteDbl: return 0xDE;
    default: return 0;
    }
}

int ModifiersFromQt(int modifiers) {
    int bits = 0;
    if (modifiers & Qt::ShiftModifier) bits |= ModShift;
    if (modifiers & Qt::ControlModifier) bits |= ModControl;
    if (modifiers & Qt::AltModifier) bits |= ModAlt;
    return bits;
}
