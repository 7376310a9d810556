/*
 * Checks the shared nib registry and the main screen's settings. A builder registered under a name
 * is run on every load, so each call returns newly built top-level objects. Unknown names give an
 * empty list or null, and null objects are left out of the result. The screen test checks that
 * invalid scales and sizes are ignored, that image contexts follow the screen's scale, and that
 * reset restores the defaults.
 */
#include <gtest/gtest.h>

#include "Platform/gfx/ImageContext.h"
#include "Platform/ui/Label.h"
#include "Platform/ui/NibRegistry.h"
#include "Platform/ui/Screen.h"

using namespace ui;

namespace {

// A nib that builds a banner with an outlet filled in code, as nibs fill outlets.
class Banner : public View {
  public:
    // A weak outlet. Its lock() still succeeds after the builder returns, so the label must be
    // held by something other than the outlet.
    std::weak_ptr<Label> textLabel;
};

// Registered during static initialisation, before any test runs. The builder yields two objects:
// the banner first, then a plain view.
ui::NibRegistrar registrar{"TestBannerView", [] {
                               auto banner = View::make<Banner>(cg::Rect{0, 0, 220, 64});
                               auto label = Label::create({10, 10, 200, 44});
                               banner->addSubview(label);
                               banner->textLabel = label;
                               return NibRegistry::TopLevelObjects{banner, View::create()};
                           }};

}  // namespace

TEST(NibRegistry, BuildsAFreshInstanceUnderTheNibNameAndNothingForUnknownNames) {
    auto& nibs = NibRegistry::shared();
    ASSERT_TRUE(nibs.hasNib("TestBannerView"));
    auto first = nibs.instantiate("TestBannerView");
    ASSERT_EQ(first.size(), 2u);
    auto banner = std::dynamic_pointer_cast<Banner>(first[0]);
    ASSERT_NE(banner, nullptr);
    EXPECT_NE(banner->textLabel.lock(), nullptr);
    EXPECT_EQ(banner->frame(), (cg::Rect{0, 0, 220, 64}));
    auto second = nibs.instantiateFirst("TestBannerView");
    EXPECT_NE(second, first[0]);  // every load builds new objects

    EXPECT_TRUE(nibs.instantiate("NoSuchNib").empty());
    EXPECT_EQ(nibs.instantiateFirst("NoSuchNib"), nullptr);

    // A builder whose only object is null, used to show that nulls are filtered out.
    nibs.registerNib("TestEmptyNib", [] { return NibRegistry::TopLevelObjects{nullptr}; });
    EXPECT_TRUE(nibs.instantiate("TestEmptyNib").empty());  // no null objects come out
    // Returns true only when the name was registered, so a second call gives false.
    EXPECT_TRUE(nibs.unregisterNib("TestEmptyNib"));
    EXPECT_FALSE(nibs.unregisterNib("TestEmptyNib"));
    EXPECT_FALSE(nibs.hasNib("TestEmptyNib"));
}

TEST(Screen, ScaleAndSizeAreSettingsWithUsableDefaults) {
    auto& screen = Screen::main();
    screen.reset();  // other tests may have set the image contexts' default scale
    EXPECT_EQ(screen.scale(), 2.0);
    EXPECT_EQ(gfx::ImageContext::defaultScale(), 2.0);  // image contexts follow the screen
    screen.setScale(3.0);
    EXPECT_EQ(gfx::ImageContext::defaultScale(), 3.0);
    // NaN and zero are both rejected, so the scale stays at 3.
    screen.setScale(NAN);
    screen.setScale(0);
    EXPECT_EQ(screen.scale(), 3.0);
    screen.setSize({320, 568});
    EXPECT_EQ(screen.bounds(), (cg::Rect{0, 0, 320, 568}));
    // A negative width is rejected as a whole, leaving the earlier 320 x 568 in place.
    screen.setSize({-1, 5});
    EXPECT_EQ(screen.bounds().size, (cg::Size{320, 568}));
    screen.reset();
    EXPECT_EQ(screen.scale(), Screen::kDefaultScale);
    EXPECT_EQ(gfx::ImageContext::defaultScale(), Screen::kDefaultScale);
    EXPECT_EQ(screen.bounds().size, (cg::Size{Screen::kDefaultWidth, Screen::kDefaultHeight}));
}
