// --audio: plays the sound through the SDL device while running, for
// listening by hand. The device sets the pace: every second frame waits until
// the device has played a block, so the run keeps real time.
#include <chrono>
#include <thread>

#include "platform/audio_sdl.h"
#include "tools/headless/sound_stream.h"

namespace {

void WaitForDevice(int frame) {
    if (frame % 2 == 0) return;
    // A device that stops playing must not stop the run.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    while (SoundBlockBusy(CurrentOutputBlock()) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

WG_RUNNER_OPTION("--audio", 0, "play the sound on the audio device, at its pace (with --wav: record what it plays)",
                 [](Runner& r, char**) {
                     UseSoundStream(r, &SdlSoundDevice, WaitForDevice, true);
                     return true;
                 });

}  // namespace
