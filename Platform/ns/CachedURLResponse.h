#pragma once

#include <memory>

#include "Platform/ns/Data.h"
#include "Platform/ns/URLResponse.h"

namespace ns {

enum class URLCacheStoragePolicy { Allowed = 0, AllowedInMemoryOnly = 1, NotAllowed = 2 };

// A response with its data, as kept by a URL cache.
class CachedURLResponse {
  public:
    CachedURLResponse(URLResponsePtr response, DataPtr data,
                      URLCacheStoragePolicy storagePolicy = URLCacheStoragePolicy::Allowed)
        : response_(std::move(response)), data_(std::move(data)), storagePolicy_(storagePolicy) {}

    const URLResponsePtr& response() const { return response_; }
    // Never nullptr for an entry of a cache (absent data is kept as empty data).
    const DataPtr& data() const { return data_; }
    URLCacheStoragePolicy storagePolicy() const { return storagePolicy_; }

  private:
    URLResponsePtr response_;
    DataPtr data_;
    URLCacheStoragePolicy storagePolicy_;
};

using CachedURLResponsePtr = std::shared_ptr<const CachedURLResponse>;

}  // namespace ns
