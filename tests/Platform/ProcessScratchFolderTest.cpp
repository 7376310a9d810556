#include <gtest/gtest.h>

#include <errno.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/ProcessScratchFolder.h"

namespace process_scratch_folder_test {

namespace fs = std::filesystem;
using qv_test::ProcessScratchFolder;

TEST(ProcessScratchFolder, IsOneFolderOfThisProgramWithFreshFoldersInside) {
    const fs::path folder = ProcessScratchFolder::path();
    ASSERT_TRUE(fs::is_directory(folder));
    EXPECT_EQ(ProcessScratchFolder::path(), folder);
    EXPECT_TRUE(fs::equivalent(folder.parent_path(), fs::temp_directory_path()));
    EXPECT_EQ(folder.filename().string().rfind(std::string(program_invocation_short_name) + "-", 0),
              0u)
        << folder;

    const fs::path first = ProcessScratchFolder::makeFolder("case");
    const fs::path second = ProcessScratchFolder::makeFolder("case");
    EXPECT_NE(first, second);
    for (const fs::path& made : {first, second}) {
        EXPECT_EQ(made.parent_path(), folder);
        EXPECT_TRUE(fs::is_directory(made));
        EXPECT_TRUE(fs::is_empty(made));
    }
}

std::string readAll(int fd) {
    std::string text;
    char buffer[256];
    for (;;) {
        const ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count > 0) {
            text.append(buffer, static_cast<std::size_t>(count));
        } else if (count == 0 || errno != EINTR) {
            return text;
        }
    }
}

// The forked process fills a folder of its own (a read-only folder among its files), tells
// its path through `fd` and ends normally with `exitCode`.
[[noreturn]] void fillFolderAndExit(int fd, int exitCode) {
    const fs::path folder = ProcessScratchFolder::path();
    const fs::path nested = ProcessScratchFolder::makeFolder("nested");
    std::ofstream(nested / "file.txt") << "written";
    fs::permissions(nested, fs::perms::owner_read | fs::perms::owner_exec);
    const std::string text = folder.string();
    (void)!::write(fd, text.data(), text.size());
    ::close(fd);
    std::exit(exitCode);
}

// Runs in a fresh process: forks one that ends with `exitCode` and checks that its folder
// was its own and is gone while this process's folder stays. Ends with 0 when all holds.
[[noreturn]] void forkAndCheckItsFolder(int exitCode) {
    const fs::path own = ProcessScratchFolder::path();
    std::ofstream(own / "kept.txt") << "kept";
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) {
        std::fputs("no pipe\n", stderr);
        std::exit(2);
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeEnds[0]);
        fillFolderAndExit(pipeEnds[1], exitCode);
    }
    ::close(pipeEnds[1]);
    const fs::path childFolder = readAll(pipeEnds[0]);
    ::close(pipeEnds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);

    std::string fault;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != exitCode) {
        fault = "the forked process did not end as asked";
    } else if (childFolder.empty() || childFolder == own) {
        fault = "the forked process had no folder of its own: " + childFolder.string();
    } else if (fs::exists(childFolder)) {
        fault = "the forked process's folder outlived it: " + childFolder.string();
    } else if (!fs::exists(own / "kept.txt")) {
        fault = "the forked process removed its parent's folder";
    }
    std::fputs((fault.empty() ? "ok\n" : fault + "\n").c_str(), stderr);
    std::exit(fault.empty() ? 0 : 1);
}

// A run that passes and one that ends after a failed test (exit code 1) both leave nothing.
TEST(ProcessScratchFolderDeathTest, EachProcessGetsItsOwnFolderRemovedWhenItEnds) {
    // A fresh process for the checks, without the worker threads of earlier tests.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const int exitCode : {0, 1}) {
        EXPECT_EXIT(forkAndCheckItsFolder(exitCode), testing::ExitedWithCode(0), "ok")
            << "forked process ending with " << exitCode;
    }
}

}  // namespace process_scratch_folder_test
