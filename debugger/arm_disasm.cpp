// ARM disassembly, decoded on instruction bits 27-20.
#include <cstdio>

#include "core/bus.h"
#include "debugger/disasm.h"
#include "debugger/disasm_names.h"

namespace {

// Indexed by instruction bits 24-21, which callers take as v >> 1, so the order must stay that of
// the ARM opcode numbers. An immediate form with v 0x3A gives index 13, MOV.
constexpr std::array<const char*, 16> DataNames = {"AND", "EOR", "SUB", "RSB", "ADD", "ADC", "SBC", "RSC",
                                                   "TST", "TEQ", "CMP", "CMN", "ORR", "MOV", "BIC", "MVN"};
// Indexed by the shift type in bits 6-5.
constexpr std::array<const char*, 4> ShiftNames = {"LSL", "LSR", "ASR", "ROR"};

// Operand texts are short: the longest is a shift by register, ", ASR R12".
constexpr int OperandSize = 24;
using OperandText = char[OperandSize];

// The shift applied to a register operand. Register-offset transfers have no
// shift by register, so they pass byRegister = false.
void FormatShift(uint32_t w, bool byRegister, OperandText& out) {
    const char* name = ShiftNames[w >> 5 & 3];
    const uint32_t amount = w >> 7 & 31;
    // Bit 4 selects a shift by the register in bits 11-8; otherwise bits 11-7 hold the amount. An
    // encoded amount of zero is special for each type: LSL means no shift and prints nothing, LSR
    // and ASR mean 32, and ROR means RRX.
    if (byRegister && (w & 0x10))
        std::snprintf(out, OperandSize, ", %s %s", name, RegisterNames[w >> 8 & 15]);
    else if (amount != 0)
        std::snprintf(out, OperandSize, ", %s #%u", name, amount);
    else if ((w >> 5 & 3) == 0)
        out[0] = '\0';
    else if ((w >> 5 & 3) != 3)
        std::snprintf(out, OperandSize, ", %s #32", name);
    else
        std::snprintf(out, OperandSize, ", RRX");
}

void FormatImmediate(uint32_t w, OperandText& out) {
    const uint32_t rotate = (w >> 8 & 15) * 2;
    const uint32_t value = w & 0xFF;
    // The eight-bit value is rotated right by twice the four-bit field. Bits 11-0 of 0x4FF give
    // rotate 8 and value 0xFF, hence FF000000. Zero is handled apart because a shift by 32 is
    // undefined on a 32-bit type.
    const uint32_t imm = rotate == 0 ? value : (value >> rotate | value << (32 - rotate));
    std::snprintf(out, OperandSize, imm == 0 ? "%X" : "#%X", imm);
}

// ", #off" or ", -#off" by the U bit; nothing for a zero offset.
void FormatOffset(uint32_t offset, bool up, OperandText& out) {
    // The sign goes with the number, so a zero offset reads the same whichever way the U bit
    // points. Other offsets are printed in hexadecimal without a prefix: 16 becomes ", #10".
    if (offset == 0)
        out[0] = '\0';
    else
        std::snprintf(out, OperandSize, up ? ", #%X" : ", -#%X", offset);
}

// The parts of the instruction word that the formatters share, decoded once by
// FormatArmInstruction. The register names follow bit positions, not roles: Rn is bits 19-16, Rd
// 15-12, Rs 11-8 and Rm 3-0.
struct Fields {
    uint32_t W;
    const char* Cond;
    const char* Rn;
    const char* Rd;
    const char* Rs;
    const char* Rm;
    // Taken from bit 20, which is the set-flags bit only in data processing. In transfers the same
    // bit tells load from store, so those formatters leave this field alone.
    const char* S;
    uint32_t Bits74;
    bool Up;
};

// The halfword transfers' split eight-bit offset.
uint32_t Offset8(uint32_t w) { return (w >> 4 & 0xF0) | (w & 0xF); }

void Unknown(DisasmText& out) { std::snprintf(out, DisasmTextSize, "UNKNOWN OPCODE"); }

void Generic(const Fields& f, const char* name, DisasmText& out) {
    OperandText sh;
    FormatShift(f.W, true, sh);
    std::snprintf(out, DisasmTextSize, "%s%s%s %s, %s, %s%s", name, f.Cond, f.S, f.Rd, f.Rn, f.Rm, sh);
}

// The halfword loads and stores with the offset text ("LDRH R0, [R1, #2]" and similar shapes).
void HalfwordOffset(const Fields& f, const char* format, bool up, DisasmText& out) {
    // The format must take exactly four strings, in the order condition, Rd, Rn, offset. Where it
    // places the last one decides between "[R1], #2" and "[R1, #2]".
    OperandText offset;
    FormatOffset(Offset8(f.W), up, offset);
    std::snprintf(out, DisasmTextSize, format, f.Cond, f.Rd, f.Rn, offset);
}

// Multiplies keep their destination in bits 19-16, the field called Rn here, so f.Rn is printed
// first.
void Multiply(const Fields& f, const char* format, DisasmText& out) {
    std::snprintf(out, DisasmTextSize, format, f.Cond, f.Rn, f.Rm, f.Rs);
}

// CMP, MOV and MVN with a register operand: one register before the operand.
void TwoOperand(const Fields& f, const char* name, const char* s, const char* first, DisasmText& out) {
    // The caller passes the suffix and the first register because they differ by instruction: CMP
    // shows Rn, while MOV and MVN show Rd.
    OperandText sh;
    FormatShift(f.W, true, sh);
    std::snprintf(out, DisasmTextSize, "%s%s%s %s, %s%s", name, f.Cond, s, first, f.Rm, sh);
}

// Bits 27-20 from 0x00 to 0x1F: register-operand data processing, multiplies,
// halfword transfers and branch-exchange.
void RegisterForms(const Fields& f, uint32_t v, DisasmText& out) {
    const uint32_t w = f.W;
    // Multiplies and halfword transfers share these v values with data processing. A register
    // operand never has bits 7 and 4 both set when it is shifted by register, so these patterns
    // are free for them and must be tested before falling back to Generic.
    const bool isB = f.Bits74 == 0xB;
    const bool isMultiply = f.Bits74 == 9;
    const bool halfwordMask = (w & 0xF90) == 0x90;
    const bool bits7And4 = (w & 0x90) == 0x90;
    switch (v) {
    case 0x00:
        // With v 0x00 the U bit is clear and the offset is a register, so the minus sign can be
        // part of the format. The cast lets a void function return the call in one statement.
        if (isB) return (void)std::snprintf(out, DisasmTextSize, "STR%sH %s, [%s], -%s", f.Cond, f.Rd, f.Rn, f.Rm);
        if (isMultiply) return Multiply(f, "MUL%s %s, %s, %s", out);
        return Generic(f, "AND", out);
    case 0x01:
        if (halfwordMask) return HalfwordOffset(f, "LDR%sH %s, [%s]%s", f.Up, out);
        if (isMultiply) return Multiply(f, "MUL%sS %s, %s, %s", out);
        return Generic(f, "AND", out);
    case 0x02:
        if (isB) return HalfwordOffset(f, "STR%sH %s, [%s]%s!", f.Up, out);
        if (isMultiply) return Multiply(f, "MLA%s %s, %s, %s", out);
        return Generic(f, "EOR", out);
    case 0x03:
        if (halfwordMask) return HalfwordOffset(f, "LDR%sH %s, [%s]%s", f.Up, out);
        if (isMultiply) return Multiply(f, "MLA%sS %s, %s, %s", out);
        return Generic(f, "EOR", out);
    case 0x04:
    case 0x06:
    case 0x0C:
        if (isB) return HalfwordOffset(f, "STR%sH %s, [%s]%s", f.Up, out);
        // v >> 1 drops the S bit and leaves the opcode: 0x04, 0x06 and 0x0C give 2, 3 and 6, which
        // are SUB, RSB and SBC.
        return Generic(f, DataNames[v >> 1], out);
    case 0x05:
    case 0x0D:
        if (bits7And4) return HalfwordOffset(f, "LDR%sH %s, [%s]%s", f.Up, out);
        return Generic(f, DataNames[v >> 1], out);
    case 0x07:
        if (isB) return HalfwordOffset(f, "LDR%sH %s, [%s]%s", f.Up, out);
        return Generic(f, "RSB", out);
    case 0x08:
    case 0x0A:
    case 0x0B: return Generic(f, DataNames[v >> 1], out);
    case 0x12:
        // The pre-indexed store with write-back here prints its offset as
        // positive whatever the U bit says.
        if (isB) return HalfwordOffset(f, "STR%sH %s, [%s]%s", true, out);
        // The mask leaves out only the condition and Rm, so 0xE12FFF1E matches with Rm 14. This
        // test has to precede the MSR line, which takes whatever is left.
        if ((w & 0x0FFFFFF0) == 0x012FFF10)
            return (void)std::snprintf(out, DisasmTextSize, "BX%s %s", f.Cond, f.Rm);
        return (void)std::snprintf(out, DisasmTextSize, "MSR%s CPSR,%s", f.Cond, f.Rm);
    // A compare has bit 20 set, so f.S would print an "S" here; the empty suffix suppresses it.
    case 0x15: return TwoOperand(f, "CMP", "", f.Rn, out);
    case 0x18:
        if (isB) return (void)std::snprintf(out, DisasmTextSize, "STR%sH %s, [%s,%s]", f.Cond, f.Rd, f.Rn, f.Rm);
        return Generic(f, "ORR", out);
    case 0x19:
        if (halfwordMask)
            return (void)std::snprintf(out, DisasmTextSize, "LDR%sH %s, [%s,%s]", f.Cond, f.Rd, f.Rn, f.Rm);
        return Generic(f, "ORR", out);
    case 0x1A: return TwoOperand(f, "MOV", "", f.Rd, out);
    case 0x1B:
        if (halfwordMask)
            return (void)std::snprintf(out, DisasmTextSize, "LDR%sH %s, [%s,%s]", f.Cond, f.Rd, f.Rn, f.Rm);
        return TwoOperand(f, "MOV", "S", f.Rd, out);
    case 0x1C:
        // The offset goes inside the brackets: 0xE1C100B2 has v 0x1C, Rn 1, Rd 0 and split offset
        // 2, giving "[R1, #2]".
        if (isB) return HalfwordOffset(f, "STR%sH %s, [%s%s]", f.Up, out);
        return Generic(f, "BIC", out);
    case 0x1D:
        if (bits7And4) return HalfwordOffset(f, "LDR%sH %s, [%s%s]", f.Up, out);
        return Generic(f, "BIC", out);
    case 0x1E:
        if (isB) return (void)std::snprintf(out, DisasmTextSize, "???");
        return TwoOperand(f, "MVN", "", f.Rd, out);
    default: return Unknown(out);  // 0x09, 0x0E-0x11, 0x13, 0x14, 0x16, 0x17, 0x1F
    }
}

void ImmediateForms(const Fields& f, uint32_t v, DisasmText& out) {
    OperandText imm;
    FormatImmediate(f.W, imm);
    const uint32_t op = v >> 1 & 15;
    const char* name = DataNames[op];
    // These two have no first operand, so Rn is left out.
    if (op == 13 || op == 15)  // MOV, MVN
        std::snprintf(out, DisasmTextSize, "%s%s%s %s, %s", name, f.Cond, f.S, f.Rd, imm);
    else if (op >= 8 && op <= 11)  // TST, TEQ, CMP, CMN: no "S" shown
        std::snprintf(out, DisasmTextSize, "%s%s %s, %s", name, f.Cond, f.Rn, imm);
    else
        std::snprintf(out, DisasmTextSize, "%s%s%s %s, %s, %s", name, f.Cond, f.S, f.Rd, f.Rn, imm);
}

void SingleTransfer(const Fields& f, uint32_t v, DisasmText& out) {
    const uint32_t w = f.W;
    const char* name = w & (1u << 20) ? "LDR" : "STR";
    const char* size = w & (1u << 22) ? "B" : "W";
    const char* writeBack = w & (1u << 21) ? "!" : "";
    OperandText operand;
    // Bit 25 clear means a twelve-bit immediate offset. Below 0x50 bit 24 is clear too, so the
    // offset is applied after the access and stands outside the brackets.
    if (v < 0x60) {
        FormatOffset(w & 0xFFF, f.Up, operand);
        if (v < 0x50)
            std::snprintf(out, DisasmTextSize, "%s%s%s %s, [%s]%s", name, f.Cond, size, f.Rd, f.Rn, operand);
        else
            std::snprintf(out, DisasmTextSize, "%s%s%s %s, [%s%s]%s", name, f.Cond, size, f.Rd, f.Rn, operand,
                          writeBack);
        return;
    }
    // Bits 11-4 describe a shift by constant here. The sign is printed in every register form,
    // unlike the immediate form, where a zero offset vanishes together with its sign.
    FormatShift(w, false, operand);
    const char* sign = f.Up ? "+" : "-";
    if (v < 0x70)
        std::snprintf(out, DisasmTextSize, "%s%s%s %s, [%s], %s%s%s", name, f.Cond, size, f.Rd, f.Rn, sign, f.Rm,
                      operand);
    else
        std::snprintf(out, DisasmTextSize, "%s%s%s %s, [%s, %s%s%s]%s", name, f.Cond, size, f.Rd, f.Rn, sign, f.Rm,
                      operand, writeBack);
}

// The eight block-transfer forms, with their names for a general base and
// for the stack pointer as base.
struct BlockForm {
    uint32_t V;
    const char* Name;
    // Stack names describe the kind of stack, not the address step, so a push and its matching pop
    // share a suffix: STMDB and LDMIA become STMFD and LDMFD.
    const char* StackName;
    const char* WriteBack;
};
// V is compared whole, so direction, write-back and load bits must all match; another value, such
// as 0x90, ends in Unknown.
constexpr std::array<BlockForm, 8> BlockForms = {{{0x80, "STMDA", "STMED", ""},
                                                  {0x88, "STMIA", "STMEA", ""},
                                                  {0x89, "LDMIA", "LDMFD", ""},
                                                  {0x8A, "STMIA", "STMEA", "!"},
                                                  {0x8B, "LDMIA", "LDMFD", "!"},
                                                  {0x92, "STMDB", "STMFD", "!"},
                                                  {0x93, "LDMDB", "LDMEA", "!"},
                                                  {0x98, "STMIB", "STMFA", ""}}};

void BlockTransfer(const Fields& f, uint32_t v, DisasmText& out) {
    for (const BlockForm& form : BlockForms) {
        if (form.V != v) continue;
        RegisterListText list;
        FormatRegisterList(f.W & 0xFFFF, 16, list);
        const bool stack = (f.W >> 16 & 15) == 13;
        std::snprintf(out, DisasmTextSize, "%s%s %s%s,%s}", stack ? form.StackName : form.Name, f.Cond, f.Rn,
                      form.WriteBack, list);
        return;
    }
    Unknown(out);
}

}  // namespace

// Splits the word into Fields, then picks a formatter by v, bits 27-20. The range tests run
// upwards and each relies on the earlier ones having returned, so their order matters.
void FormatArmInstruction(uint32_t w, uint32_t address, DisasmText& out) {
    const uint32_t cond = w >> 28;
    if (cond == 15) {
        std::snprintf(out, DisasmTextSize, "错误的条件指令");
        return;
    }
    const uint32_t v = w >> 20 & 0xFF;
    const Fields f{w,
                   ConditionNames[cond],
                   RegisterNames[w >> 16 & 15],
                   RegisterNames[w >> 12 & 15],
                   RegisterNames[w >> 8 & 15],
                   RegisterNames[w & 15],
                   v & 1 ? "S" : "",
                   w >> 4 & 15,
                   (w & (1u << 23)) != 0};
    if (v < 0x20) return RegisterForms(f, v, out);
    if (v < 0x40) return ImmediateForms(f, v, out);
    if (v < 0x80) return SingleTransfer(f, v, out);
    if (v < 0xA0) return BlockTransfer(f, v, out);
    if (v < 0xC0) {
        const uint32_t offset = w & 0xFFFFFF;
        // Copies bit 23 into the top byte to make the word offset signed. Offset 0xFFFFFE becomes
        // -2, or -8 bytes, which cancels the 8 that the ARM program counter runs ahead: the branch
        // targets its own address.
        const uint32_t signedOffset = offset & 0x800000 ? offset | 0xFF000000u : offset;
        std::snprintf(out, DisasmTextSize, v < 0xB0 ? "B%s   %08X" : "BL%s  %08X", f.Cond,
                      address + 8 + signedOffset * 4);
        return;
    }
    // What remains below 0xF0 is the coprocessor space; 0xF0 and above is SWI with its 24-bit
    // number.
    if (v < 0xF0) return Unknown(out);
    std::snprintf(out, DisasmTextSize, "SWI%s  %06X", f.Cond, w & 0xFFFFFF);
}

void ArmDisassemble(uint32_t address, DisasmText& out) { FormatArmInstruction(MemRead32(address), address, out); }
