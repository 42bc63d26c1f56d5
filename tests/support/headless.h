// Runs the headless runner as a separate program, as a user would, and
// collects its exit status and output.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

struct HeadlessResult {
    int Status = -1;  // exit status; -1 when it did not exit normally
    std::string Out;
    std::string Err;
};

inline std::string ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Splits a command line at blanks (the tests' paths contain none).
inline std::vector<std::string> SplitArgs(const std::string& line) {
    std::istringstream words(line);
    std::vector<std::string> args;
    for (std::string word; words >> word;) args.push_back(word);
    return args;
}

// The arguments follow the program name; nothing goes through a shell.
inline HeadlessResult RunHeadless(const std::vector<std::string>& args) {
    HeadlessResult result;
    char outPath[] = "/tmp/wg-run-out-XXXXXX";
    char errPath[] = "/tmp/wg-run-err-XXXXXX";
    const int outFd = mkstemp(outPath);
    const int errFd = mkstemp(errPath);
    if (outFd < 0 || errFd < 0) return result;
    const std::string program = std::string(WG_BUILD_DIR) + "/wg-headless";
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, outFd, 1);
    posix_spawn_file_actions_adddup2(&actions, errFd, 2);
    pid_t pid;
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        result.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    close(outFd);
    close(errFd);
    result.Out = ReadWholeFile(outPath);
    result.Err = ReadWholeFile(errPath);
    unlink(outPath);
    unlink(errPath);
    return result;
}
