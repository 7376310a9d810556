/*
 * Creates materials and keeps their binding handlers keyed by uniform symbol.
 */
#include "Platform/scn/Material.h"

#include <algorithm>

namespace scn {

std::shared_ptr<Material> Material::create(MaterialContents diffuse) {
    auto material = std::make_shared<Material>();
    material->setDiffuse(std::move(diffuse));
    return material;
}

void Material::handleBindingOfSymbol(const std::string& symbol, BindingHandler handler) {
    // Handlers stay in insertion order with at most one per symbol: setting an existing symbol
    // replaces its handler in place, keeping its position, and an empty handler removes it.
    auto it = std::find_if(bindings_.begin(), bindings_.end(),
                           [&](const auto& entry) { return entry.first == symbol; });
    if (!handler) {
        if (it != bindings_.end()) {
            bindings_.erase(it);
        }
        return;
    }
    if (it != bindings_.end()) {
        it->second = std::move(handler);
    } else {
        bindings_.emplace_back(symbol, std::move(handler));
    }
}

}  // namespace scn
