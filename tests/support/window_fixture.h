// A fixture for the window program's toolkit-free logic: the fake
// user-interface services installed, the options at their start-up values
// (without a system ROM), a fresh machine, no back end open, the front-end
// flags cleared.
#pragma once

#include <gtest/gtest.h>

#include "core/memory.h"
#include "display/framebuffer_driver.h"
#include "host/frame_pacing.h"
#include "host/notify.h"
#include "host/options.h"
#include "host/settings.h"
#include "support/fake_ui.h"

class WindowFixture : public ::testing::Test {
protected:
    FakeUi* Fake = nullptr;
    std::vector<std::string> Log;

    void SetUp() override {
        Fake = &InstallFakeUi();
        SetDefaultOptions();
        ApplySettingsDefaults(Settings);
        BIOSEnable = 0;
        ASSERT_TRUE(MachineInit());
        RomLoaded = Running = BreakpointRun = 0;
        ClientWidth = 240;
        ClientHeight = 160;
        ResetFrameSkip();
        CloseFrameBufferDriver();
        Logged() = &Log;
        CurrentStatusLogSink = [](const char* text) { Logged()->emplace_back(text); };
    }
    void TearDown() override {
        CloseFrameBufferDriver();
        MachineShutdown();
        CurrentStatusLogSink = nullptr;
        CurrentMessageBoxSink = nullptr;
        Logged() = nullptr;
    }
    static std::vector<std::string>*& Logged() {
        static std::vector<std::string>* log = nullptr;
        return log;
    }
    bool Logs(const std::string& line) const {
        for (const std::string& l : Log)
            if (l == line) return true;
        return false;
    }
};
