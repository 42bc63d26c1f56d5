// The two sample channels A and B. The hardware's small FIFOs are not
// modelled: each written byte is repeated into a large ring as many times as
// output samples fit into one period of the channel's timer, so the mixer can
// take one byte per output sample.
#pragma once

#include <array>
#include <cstdint>

inline constexpr uint32_t FifoRingSize = 8192;
// 1/65536-cycle units in one output sample at 16780000 cycles per second.
inline constexpr uint32_t FifoSampleUnits = 24936373;

struct SampleFifo {
    uint32_t Active = 0;  // enabled on at least one side in SOUNDCNT_H
    std::array<uint8_t, FifoRingSize> Ring{};
    uint32_t WritePos = 0;  // index of the last byte stored
    uint32_t ReadPos = 0;   // index of the next byte to return
    uint32_t Count = 0;     // bytes stored and not yet read
    uint32_t DmaCountdown = 0;  // timer overflows left before the next refill request
    uint32_t VolumeShift = 0;   // 0 full, 1 half volume
    uint32_t RateAccumulator = 0;  // output samples owed, in FifoSampleUnits per sample
};

extern std::array<SampleFifo, 2> Fifo;  // A, B

// Empties the ring (the volume SOUNDCNT_H chose stays).
void ResetFifo(int channel);
void FifoControlWrite(uint8_t v);        // SOUNDCNT_H high byte
void FifoWrite(int channel, uint8_t v);  // one byte of FIFO_A / FIFO_B
// The next sample at the output rate; repeats the last one while the ring is empty.
uint8_t FifoRead(int channel);
