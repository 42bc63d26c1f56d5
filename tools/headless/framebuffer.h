// The headless runner's own frame buffer: 240 x 160 pixels, zero-filled
// (black) at start, lent to the renderer around each drawn frame as a display
// back end would lend its surface.
#pragma once

#include "video/video.h"

// The buffer and its format; Base always points at the pixels.
const FrameBufferDesc& RunnerFrameBuffer();
