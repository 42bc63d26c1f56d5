#include "frontend_fake.h"

namespace {

FakeFrontEnd Fake;

}  // namespace

FakeFrontEnd& InstallFakeFrontEnd() {
    Fake = FakeFrontEnd{};
    DebugFrontEnd = DebuggerFrontEnd{
        [] { Fake.Calls.push_back("begin"); },
        [] { Fake.Calls.push_back("end"); },
        [] { Fake.Calls.push_back("present"); },
        [] { return Fake.ProgramAddress; },
        [](uint32_t address) { Fake.ProgramAddress = address; },
        [] { Fake.Calls.push_back("refresh"); },
        [] { Fake.Calls.push_back("post"); },
        [](DebugOwner owner, const char* title, const char* prompt, uint32_t preset, bool hex, uint32_t& value) {
            Fake.Calls.push_back("entry");
            Fake.Owner = owner;
            Fake.Title = title;
            Fake.Prompt = prompt;
            Fake.Preset = preset;
            Fake.Hex = hex;
            if (Fake.EntryAccepted) value = Fake.EntryValue;
            return Fake.EntryAccepted;
        },
        [](DebugOwner owner, const char* caption, const char* text) {
            Fake.Calls.push_back("warning");
            Fake.Owner = owner;
            Fake.Caption = caption;
            Fake.Text = text;
        },
    };
    return Fake;
}

void RemoveFakeFrontEnd() { DebugFrontEnd = DefaultDebuggerFrontEnd; }
