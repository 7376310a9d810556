/*
 * Resolves resources inside one folder and loads .strings tables from it. The factories make a
 * Bundle from a directory, from the file of a loaded library or from the running executable.
 * pathForResource builds a file name, rejects names that could leave the folder and checks that
 * the file exists. stringsTable reads each table through it once under a mutex and caches the
 * outcome, and localizedString falls back when a lookup fails.
 */
#include "Platform/ns/Bundle.h"

#include <dlfcn.h>

#include <filesystem>
#include <system_error>

namespace ns {
namespace {

namespace fs = std::filesystem;

// A relative path that cannot climb out of the folder it is resolved against.
bool staysInside(const std::string& relative) {
    if (relative.empty() || relative.find('\0') != std::string::npos) {
        return false;
    }
    fs::path path(relative);
    if (path.is_absolute() || path.has_root_name() || path.has_root_directory()) {
        return false;
    }
    // Any '..' component fails, even one that would end inside the folder, such as "a/../b".
    for (const auto& part : path) {
        if (part == "..") {
            return false;
        }
    }
    return true;
}

std::shared_ptr<Bundle> bundleForFile(const std::string& file) {
    std::error_code ec;
    // Relative file names resolve against the current directory; the bundle is the file's parent
    // folder.
    fs::path absolute = fs::absolute(file, ec);
    if (ec) {
        return nullptr;
    }
    return Bundle::atPath(absolute.parent_path().string());
}

}  // namespace

Bundle::Bundle(std::string path) : path_(std::move(path)) {}

std::shared_ptr<Bundle> Bundle::atPath(const std::string& path) {
    std::error_code ec;
    if (path.empty() || !fs::is_directory(path, ec)) {
        return nullptr;
    }
    return std::make_shared<Bundle>(path);
}

std::shared_ptr<Bundle> Bundle::forLibraryContaining(const void* address) {
    Dl_info info{};
    // dladdr answers 0 when the address lies in no loaded object.
    if (!address || dladdr(address, &info) == 0 || !info.dli_fname || !*info.dli_fname) {
        return nullptr;
    }
    return bundleForFile(info.dli_fname);
}

std::shared_ptr<Bundle> Bundle::mainBundle() {
    std::error_code ec;
    // On Linux this link names the running executable; a failed read yields nullptr.
    fs::path executable = fs::read_symlink("/proc/self/exe", ec);
    return ec ? nullptr : bundleForFile(executable.string());
}

std::optional<std::string> Bundle::pathForResource(const std::string& name,
                                                   const std::string& type) const {
    // For name "arrow", type ".png" and type "png" both give "arrow.png".
    std::string extension = type.starts_with('.') ? type.substr(1) : type;
    std::string file = extension.empty() ? name : name + "." + extension;
    if (!staysInside(file)) {
        return std::nullopt;
    }
    fs::path candidate = fs::path(path_) / file;
    std::error_code ec;
    if (!fs::exists(candidate, ec)) {
        return std::nullopt;
    }
    return candidate.string();
}

std::shared_ptr<const StringsTable> Bundle::stringsTable(const std::string& table,
                                                         StringsTable::Error* error) const {
    std::string name = table.empty() ? "Localizable" : table;
    // The lock is held while a file is read, so concurrent first lookups of any table wait for it.
    std::lock_guard lock(mutex_);
    auto it = tables_.find(name);
    if (it == tables_.end()) {
        LoadedTable loaded;
        if (auto path = pathForResource(name, "strings")) {
            if (auto parsed = StringsTable::readFile(*path, &loaded.error)) {
                loaded.table = std::make_shared<const StringsTable>(std::move(*parsed));
            }
        } else {
            loaded.error = StringsTable::Error{0, "no table " + name + ".strings"};
        }
        // Failures are cached too, so this bundle never sees a table added to the folder later.
        it = tables_.emplace(name, std::move(loaded)).first;
    }
    if (error && !it->second.table) {
        *error = it->second.error;
    }
    return it->second.table;
}

std::string Bundle::localizedString(const std::string& key, const std::string& value,
                                    const std::string& table) const {
    if (auto strings = stringsTable(table)) {
        if (const std::string* found = strings->find(key)) {
            return *found;
        }
    }
    return value.empty() ? key : value;
}

}  // namespace ns
