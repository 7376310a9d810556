#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "Platform/ns/StringsTable.h"

namespace ns {

// A bundle is a folder of resources. Lookups stay inside that folder: a resource name
// or type that is absolute or has a ".." component finds nothing. Resources are looked
// up in the folder itself (relative sub-paths such as "images/arrow" are allowed);
// there is no search through localisation folders.
class Bundle {
  public:
    // The bundle at `path`, or nullptr unless it is an existing directory.
    static std::shared_ptr<Bundle> atPath(const std::string& path);
    // The folder of the shared library (or executable) that contains `address`: pass
    // the address of any function or object defined in it. nullptr when unknown.
    static std::shared_ptr<Bundle> forLibraryContaining(const void* address);
    // The folder of the running executable.
    static std::shared_ptr<Bundle> mainBundle();

    const std::string& bundlePath() const { return path_; }

    // Path of the existing file or folder "<name>.<type>" (just "<name>" when `type` is
    // empty; a leading dot of `type` is allowed), or nullopt.
    std::optional<std::string> pathForResource(const std::string& name,
                                               const std::string& type) const;

    // The value for `key` in "<table>.strings" ("Localizable" when `table` is empty).
    // A key that is missing, or a table that is missing or cannot be parsed, answers
    // `value` when it is non-empty, else the key.
    std::string localizedString(const std::string& key, const std::string& value = "",
                                const std::string& table = "") const;
    // The parsed table, nullptr when missing or malformed (`error` then says why).
    // Tables are read once and kept.
    std::shared_ptr<const StringsTable> stringsTable(const std::string& table,
                                                     StringsTable::Error* error = nullptr) const;

    explicit Bundle(std::string path);

  private:
    struct LoadedTable {
        std::shared_ptr<const StringsTable> table;
        StringsTable::Error error;
    };

    mutable std::mutex mutex_;
    mutable std::map<std::string, LoadedTable> tables_;
    std::string path_;
};

}  // namespace ns
