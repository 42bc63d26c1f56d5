// --audio: plays the sound through the SDL device while running, for
// listening by hand. The device sets the pace: every second frame waits until
// the device has played a block, so the run keeps real time.
//
// The device lives in the module wg-audio-sdl.so, loaded only here, so that
// a run without --audio never loads SDL and the libraries behind it.
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "tools/headless/sound_stream.h"

namespace {

// Beside the runner in the build folder, then where an installation puts it
// ($ORIGIN is the runner's folder).
constexpr const char* AudioModulePaths[] = {"$ORIGIN/wg-audio-sdl.so", "$ORIGIN/../" WG_MODULE_DIR "/wg-audio-sdl.so"};
const SoundDevice* Loaded = nullptr;

// The audio libraries print their own diagnostics on standard error when no
// device answers; the runner reports the outcome itself, in one line.
template <class Call>
auto WithoutLibraryMessages(Call call) {
    std::fflush(stderr);
    const int saved = dup(STDERR_FILENO);
    const int null = open("/dev/null", O_WRONLY);
    if (saved >= 0 && null >= 0) dup2(null, STDERR_FILENO);
    if (null >= 0) close(null);
    auto result = call();
    if (saved >= 0) {
        dup2(saved, STDERR_FILENO);
        close(saved);
    }
    return result;
}

bool LoadDevice() {
    if (Loaded) return true;
    void* module = nullptr;
    for (const char* path : AudioModulePaths)
        if ((module = dlopen(path, RTLD_NOW | RTLD_LOCAL))) break;
    if (!module) {
        RunnerError("cannot load the audio device: %s", dlerror());
        return false;
    }
    Loaded = static_cast<const SoundDevice*>(dlsym(module, "SdlSoundDevice"));
    if (!Loaded) RunnerError("cannot load the audio device: %s", dlerror());
    return Loaded != nullptr;
}

// Stands in for the module's device until it is loaded; the module stays
// loaded until the program ends (its audio thread is joined by Close).
const SoundDevice ModuleDevice = {
    [](void (*done)(int)) { return LoadDevice() && WithoutLibraryMessages([done] { return Loaded->Open(done); }); },
    [](int block, const uint8_t* data, uint32_t bytes) { Loaded->Queue(block, data, bytes); },
    [] { Loaded->Reset(); },
    [] { WithoutLibraryMessages([] { return Loaded->Close(), true; }); },
};

void WaitForDevice(int frame) {
    if (frame % 2 == 0) return;
    // A device that stops playing must not stop the run.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    while (SoundBlockBusy(CurrentOutputBlock()) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

WG_RUNNER_OPTION(RunnerGroup::PicturesAndSound, "--audio", "",
                 "play the sound on the audio device, at its pace (with --wav: record what it plays)",
                 [](Runner& r, char**) {
                     UseSoundStream(r, &ModuleDevice, WaitForDevice, true);
                     return true;
                 });

}  // namespace
