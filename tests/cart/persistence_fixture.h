// A machine with a tiny cartridge loaded from a scratch folder, for the
// save-state and movie tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "cart/rom_loader.h"
#include "core/memory.h"
#include "host/options.h"

class PersistenceTest : public ::testing::Test {
protected:
    std::filesystem::path Dir;

    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "wg-state-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        Dir = pattern;
        BIOSEnable = 0;
        ASSERT_TRUE(MachineInit());
        SetCompanionDirectory(nullptr);
        std::vector<uint8_t> image(0x200, 0);
        WriteFile(Dir / "game.gba", image);
        ASSERT_TRUE(LoadRom((Dir / "game.gba").c_str()));
        MachineReset();
    }
    void TearDown() override {
        MachineShutdown();
        std::filesystem::remove_all(Dir);
    }

    static void WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    static std::vector<uint8_t> ReadFile(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
};
