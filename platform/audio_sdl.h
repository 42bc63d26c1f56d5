// The output stream's audio device on SDL2's audio subsystem (no window).
#pragma once

#include "sound/output_stream.h"

extern const SoundDevice SdlSoundDevice;
