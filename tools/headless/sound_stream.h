// The sound output step shared by --wav and --audio: the stream is opened
// before the run, every free block is filled after each frame as the window's
// idle frame does, and the stream is closed after the run.
#pragma once

#include "sound/output_stream.h"
#include "tools/headless/runner.h"

// Chooses the device behind the stream. pace(frame) runs after each frame's
// sound step and keeps the device's notion of time. A later choice with
// override set replaces an earlier one; otherwise the first choice stays.
void UseSoundStream(Runner& runner, const SoundDevice* device, void (*pace)(int frame), bool override);
