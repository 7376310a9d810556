#pragma once

#include <errno.h>
#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>
#include <system_error>

namespace qv_test {

// The folder that holds every file a test process writes. Runs of the same suite side by
// side then never share a file name: each process makes its own folder under $TMPDIR (or
// /tmp), named after the program ("QuorvelMapEngineTests-Ab12Cd"), on first use. It is
// removed with all it holds when the process ends normally, whatever the tests' outcome.
// A forked child (a death test) that asks for it gets a folder of its own, and its exit
// leaves its parent's folder alone. Header-only, so the fuzz replays and the benchmarks,
// which have mains of their own, use it as well.
class ProcessScratchFolder {
  public:
    // This process's folder, made if needed.
    static std::filesystem::path path() { return instance().currentPath(); }

    // A fresh empty folder inside it: "<name>-<n>", n counting per process.
    static std::filesystem::path makeFolder(std::string_view name) {
        static std::atomic<int> counter{0};
        std::filesystem::path folder =
            path() / (std::string(name) + "-" + std::to_string(++counter));
        std::filesystem::create_directories(folder);
        return folder;
    }

    ProcessScratchFolder(const ProcessScratchFolder&) = delete;
    ProcessScratchFolder& operator=(const ProcessScratchFolder&) = delete;

  private:
    ProcessScratchFolder() = default;
    ~ProcessScratchFolder() { removeIfOwned(); }

    // Made before its first user's statics are, so it outlives them at exit.
    static ProcessScratchFolder& instance() {
        static ProcessScratchFolder folder;
        return folder;
    }

    std::filesystem::path currentPath() {
        std::lock_guard lock(mutex_);
        if (owner_ != ::getpid()) {
            path_ = makeProcessFolder();
            owner_ = ::getpid();
        }
        return path_;
    }

    void removeIfOwned() {
        std::lock_guard lock(mutex_);
        if (owner_ == ::getpid() && !path_.empty()) {
            std::error_code ignored;
            // Files a test made read-only, or folders it locked, must not keep it.
            for (auto it = std::filesystem::recursive_directory_iterator(
                     path_, std::filesystem::directory_options::skip_permission_denied, ignored);
                 it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
                std::filesystem::permissions(
                    it->path(), std::filesystem::perms::owner_all,
                    std::filesystem::perm_options::add | std::filesystem::perm_options::nofollow,
                    ignored);
            }
            std::filesystem::remove_all(path_, ignored);
        }
        owner_ = -1;
    }

    static std::filesystem::path baseFolder() {
        std::error_code error;
        std::filesystem::path base = std::filesystem::temp_directory_path(error);
        return error ? std::filesystem::path("/tmp") : base;
    }

    static std::filesystem::path makeProcessFolder() {
        std::string name = program_invocation_short_name;
        if (name.empty()) {
            name = "qv-test";
        }
        std::string pattern = (baseFolder() / (name + "-XXXXXX")).string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            throw std::system_error(errno, std::generic_category(),
                                    "cannot make the process's scratch folder " + pattern);
        }
        return pattern;
    }

    std::mutex mutex_;
    std::filesystem::path path_;
    pid_t owner_ = -1;
};

}  // namespace qv_test
