#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace ui {

class View;

// Views built in code under a nib's name. A library registers one builder per nib
// name (usually from a static NibRegistrar); instantiating a name runs the builder and
// answers its top-level objects, in order, the way loading a nib answers them. An
// unknown name answers no objects. Thread-safe; the builders run on the caller's thread.
class NibRegistry {
  public:
    using TopLevelObjects = std::vector<std::shared_ptr<View>>;
    using Builder = std::function<TopLevelObjects()>;

    static NibRegistry& shared();

    // Registers (or replaces) the builder of `name`. An empty builder removes the name.
    void registerNib(const std::string& name, Builder builder);
    // Answers whether a builder was registered under `name`.
    bool unregisterNib(std::string_view name);
    bool hasNib(std::string_view name) const;
    std::vector<std::string> registeredNames() const;

    // The top-level objects of a fresh instance of the nib; empty for unknown names.
    TopLevelObjects instantiate(std::string_view name) const;
    // The first top-level object, or none.
    std::shared_ptr<View> instantiateFirst(std::string_view name) const;

  private:
    NibRegistry() = default;

    struct Entry {
        std::string name;
        Builder builder;
    };

    mutable std::mutex mutex_;
    std::vector<Entry> entries_;  // registration order, so names list deterministically
};

// Registers a nib builder from a static object:
// `static ui::NibRegistrar registrar{"NavigationTopView", [] { return ...; }};`
class NibRegistrar {
  public:
    NibRegistrar(const std::string& name, NibRegistry::Builder builder);
};

}  // namespace ui
