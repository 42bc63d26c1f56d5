// The arithmetic services: division, square root, arctangent and the MIDI
// key-to-frequency conversion of the sound driver.
#include <cmath>
#include <cstdint>

#include "core/bus.h"
#include "cpu/cpu.h"
#include "cpu/syscall.h"

namespace {

// Signed division truncated toward zero, worked out in 64 bits so that the
// one quotient that does not fit in 32, 0x80000000 / -1, cannot fault: it
// wraps to 0x80000000, with remainder 0 and absolute value 0x80000000.
void Divide(uint32_t dividend, uint32_t divisor) {
    if (divisor == 0) return;  // nothing changes
    const int64_t n = static_cast<int32_t>(dividend);
    const int64_t d = static_cast<int32_t>(divisor);
    const int64_t q = n / d;
    const int64_t r = n % d;
    auto& R = CpuState.R;
    R[0] = static_cast<uint32_t>(q);
    R[1] = static_cast<uint32_t>(r);
    R[3] = static_cast<uint32_t>(q < 0 ? -q : q);
}

// An arctangent operand: bits 13-0 are the fraction and bit 15 adds one and
// makes the value negative; bit 14 and the upper half take no part.
double ArcTanInput(uint32_t v) {
    const bool negative = v & 0x8000;
    const double magnitude = static_cast<double>(v & 0x3FFF) / 16384.0 + (negative ? 1.0 : 0.0);
    return negative ? -magnitude : magnitude;
}

// Integer square root, exact over the whole 32-bit range.
uint32_t SquareRoot(uint32_t v) {
    uint64_t root = static_cast<uint64_t>(std::sqrt(static_cast<double>(v)));
    while (root * root > v) --root;
    while ((root + 1) * (root + 1) <= v) ++root;
    return static_cast<uint32_t>(root);
}

// Truncation toward zero into the signed 32-bit range; values beyond it
// (and NaN) have no integer and are clamped.
int32_t TruncateClamped(double v) {
    if (std::isnan(v)) return 0;
    if (v >= 2147483647.0) return INT32_MAX;
    if (v <= -2147483648.0) return INT32_MIN;
    return static_cast<int32_t>(v);
}

}  // namespace

int32_t Div() {
    Divide(CpuState.R[0], CpuState.R[1]);
    return 20;
}

int32_t DivArm() {
    Divide(CpuState.R[1], CpuState.R[0]);
    return 20;
}

int32_t Sqrt() {
    CpuState.R[0] = SquareRoot(CpuState.R[0]) & 0xFFFF;
    return 20;
}

int32_t ArcTan2() {
    const double x = ArcTanInput(CpuState.R[0]);
    const double y = ArcTanInput(CpuState.R[1]);
    if (x == 0) {
        CpuState.R[0] = y < 0 ? 0xC000 : 0x4000;
    } else {
        // The full circle is 0x10000 angle units.
        const double angle = std::atan2(y, x) * 65535 * 0.15915494580678602;
        CpuState.R[0] = static_cast<uint32_t>(TruncateClamped(angle));
    }
    return 20;
}

// R0 := the frequency at R0 + 4 shifted down by the octaves between key R1
// (with fine pitch R2 / 256) and key 180, less 2.
int32_t MidiKey2Freq() {
    const auto& R = CpuState.R;
    const double frequency = static_cast<int32_t>(MemRead32(R[0] + 4));
    const double keys = static_cast<double>(uint32_t{180} - R[1]) - static_cast<double>(R[2]) / 256.0;
    const double octaves = keys / 12.0;
    const int32_t shifted = TruncateClamped(frequency / std::exp2(octaves));
    CpuState.R[0] = static_cast<uint32_t>(shifted) - 2;
    return 100;
}
