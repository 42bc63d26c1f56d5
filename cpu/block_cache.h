// Decoded blocks of either instruction set. A block is a straight run of
// instructions decoded once into operations with their operands taken apart,
// so that running it costs no fetch, no region test and no decoding. Every
// instruction of a region costs the same cycles, so a block's cost is its
// length times that cost, known before it runs.
//
// A block keeps the words it was decoded from and is compared with memory
// each time execution enters it: whatever wrote the code (a store of any
// width, DMA, a system-ROM service, a state or cartridge load, the debugger)
// is seen there, with no hook on any writer. Inside a block nothing can write
// memory but its own instructions: a decoded store leaves its block when it
// wrote the block's own words or went through a write hook with side effects,
// and any other instruction that may store ends its block, so that the next
// block is compared again before it runs.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "core/memory.h"

template <typename Word, typename Operation, uint32_t Length>
struct DecodedBlock {
    static constexpr uint32_t Width = sizeof(Word);  // bytes per instruction
    uint32_t Start;  // the address of the first instruction
    uint32_t Count;  // instructions; 0: an empty entry, which matches nothing
    const uint8_t* Host;  // where the words were read, and the region's mask then
    uint32_t Mask;
    std::array<Word, Length> Words;
    std::array<Operation, Length + 1> Ops;  // Count operations and the end
};

template <typename Word>
[[gnu::always_inline]] inline Word LoadCodeWord(const uint8_t* p) {
    if constexpr (sizeof(Word) == 4) return Load32(p);
    else return Load16(p);
}

// Decodes the run at pc (read from host, pc's place in its region buffer,
// whose mask is mask) into b: decode(word, address) gives an operation and
// whether it ends the block; the run also ends at the block length or where
// the next word would lie in another mirror of the region (the words of a
// block are one piece of its buffer). end(b) then writes the end operation.
template <typename Block, typename Decode, typename End>
void DecodeBlock(Block& b, uint32_t pc, const uint8_t* host, uint32_t mask, Decode decode, End end) {
    using Word = typename decltype(b.Words)::value_type;
    b.Start = pc;
    b.Host = host;
    b.Mask = mask;
    uint32_t n = 0;
    for (;;) {
        const Word word = LoadCodeWord<Word>(host + Block::Width * n);
        const auto d = decode(word, pc + Block::Width * n);
        b.Words[n] = word;
        b.Ops[n] = d.Op;
        ++n;
        if (d.Ends || n == b.Words.size() || ((pc + Block::Width * n) & mask) == 0) break;
    }
    b.Count = n;
    end(b);
}

// The block of table for the address pc, as memory holds it now: the one
// kept if its words are unchanged, else decoded anew in its place by
// decode(b, pc, host, mask).
template <typename Block, std::size_t N>
[[gnu::always_inline]] inline Block& BlockAt(std::array<Block, N>& table, uint32_t pc,
                                             void (*decode)(Block&, uint32_t, const uint8_t*, uint32_t)) {
    using Word = typename decltype(Block::Words)::value_type;
    static_assert((N & (N - 1)) == 0);
    Block& b = table[(pc / Block::Width) & (N - 1)];
    const uint32_t slot = pc >> 24;
    const uint32_t mask = PageTable.Mask[slot];
    const uint8_t* host = PageTable.Base[slot] + (pc & mask);
    bool same = b.Start == pc && b.Host == host && b.Mask == mask;
    for (uint32_t i = 0; same && i < b.Count; ++i) same = LoadCodeWord<Word>(host + Block::Width * i) == b.Words[i];
    if (!same || b.Count == 0) [[unlikely]]
        decode(b, pc, host, mask);
    return b;
}

// Whether a store at address a, just made by an instruction of block b, may
// have changed what b holds or how the processor reaches memory: true when
// the word it wrote overlaps b's words, or it went through a write hook other
// than those of palette, video and object memory (which only fill their
// buffers).
template <typename Block>
[[gnu::always_inline]] inline bool StoreReachesBlock(uint32_t a, const Block& b) {
    const uint32_t slot = a >> 24;
    if (WriteHooks[slot] && slot - 5u >= 3u) return true;
    const uint8_t* word = PageTable.Base[slot] + (a & PageTable.Mask[slot] & ~3u);
    return static_cast<uintptr_t>(word + 3 - b.Host) < Block::Width * b.Count + 3;
}

// The same for a block store with the base address base, whose words lie
// within 68 bytes of it, in the same mirror of one region.
template <typename Block>
[[gnu::always_inline]] inline bool BlockStoreReachesBlock(uint32_t base, const Block& b) {
    const uint32_t slot = base >> 24;
    const uint32_t mask = PageTable.Mask[slot];
    const uint32_t offset = base & mask & ~3u;
    if ((WriteHooks[slot] && slot - 5u >= 3u) || offset < 68 || offset + 68 > mask) return true;
    const uint8_t* word = PageTable.Base[slot] + offset;
    return static_cast<uintptr_t>(word + 68 - b.Host) < Block::Width * b.Count + 136;
}
