// The scan-line renderer: draws each visible line straight into the host
// frame buffer lent by the active display back end.
#pragma once

#include <cstdint>

struct FrameBufferDesc {
    uint8_t* Base;       // host pointer to the top-left pixel; null while not writable
    int32_t Pitch;       // bytes from one line to the next (negative for bottom-up)
    uint32_t BitCount;   // 16 or 32
    uint32_t RedMask;
    uint32_t GreenMask;
    uint32_t BlueMask;
};

extern int ShowAllBg, ShowBg0, ShowBg1, ShowBg2, ShowBg3, ShowObj;

bool VideoInit();
void VideoReset();
void VideoShutdown();
void SetFrameBuffer(const FrameBufferDesc& desc);
void RenderLine();

void PaletteWriteHook(uint32_t offset, uint8_t value);
void RebuildHostPalette();
