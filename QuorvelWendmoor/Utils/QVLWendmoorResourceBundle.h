#pragma once

#include <memory>
#include <string>

#include "Platform/gfx/Image.h"
#include "Platform/ns/Bundle.h"

// Where the view library finds its resources: the folder "QuorvelWendmoorBundle.bundle"
// beside the library file (images, the default strings table "Localizable.strings").
class QVLWendmoorResourceBundle {
  public:
    QVLWendmoorResourceBundle() = delete;

    static constexpr char kBundleName[] = "QuorvelWendmoorBundle";
    static constexpr char kBundleType[] = "bundle";
    static constexpr char kMissingBundleException[] = "NoMapBundleException";
    static constexpr char kMissingBundleReason[] =
        "You must include QuorvelWendmoorBundle.bundle in the QuorvelWendmoor.framework";

    // The resource bundle next to the view library, or null when it is missing. Found
    // once and kept: its strings tables are read once.
    static std::shared_ptr<ns::Bundle> bundle();
    // The same, raising rt::Exception "NoMapBundleException" when it is missing.
    static std::shared_ptr<ns::Bundle> requireBundle();

    // The resource bundle inside `container` (the folder that holds the library), or null
    // when the container is null or has none.
    static std::shared_ptr<ns::Bundle> bundleInside(const std::shared_ptr<ns::Bundle>& container);
    static std::shared_ptr<ns::Bundle> requireBundleInside(
        const std::shared_ptr<ns::Bundle>& container);

    // The image `name` of `bundle` as the platform finds named images at screen scale 2:
    // "<name>@2x.png", else "<name>.png", else "<name>@3x.png" ("<name>" may carry its
    // own extension instead of ".png"). Null for a null bundle, a missing or unreadable
    // file, or a name that would leave the bundle's folder.
    static gfx::ImagePtr imageNamed(const std::string& name,
                                    const std::shared_ptr<ns::Bundle>& bundle);
};
