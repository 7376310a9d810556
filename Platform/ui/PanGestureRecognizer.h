#pragma once

#include <limits>

#include "Platform/ui/GestureRecognizer.h"

namespace ui {

// A continuous recogniser for dragging with one or more fingers. It begins once the
// middle of the fingers has moved `kHysteresis` points (the translation then already
// holds that movement, so nothing of the drag is lost), changes with every move and
// ends when fewer than `minimumNumberOfTouches` fingers are left. Fingers added or
// lifted during the drag do not make the translation jump.
class PanGestureRecognizer : public GestureRecognizer {
  public:
    static constexpr double kHysteresis = 10.0;

    static std::shared_ptr<PanGestureRecognizer> create();

    int minimumNumberOfTouches() const { return minimumTouches_; }
    void setMinimumNumberOfTouches(int n) { minimumTouches_ = n > 0 ? n : 1; }
    int maximumNumberOfTouches() const { return maximumTouches_; }
    void setMaximumNumberOfTouches(int n) { maximumTouches_ = n > 0 ? n : 1; }

    // Movement since the gesture began (or since the last setTranslation), in `view`'s
    // coordinates (null: the window's).
    cg::Point translationInView(const View* view) const;
    void setTranslation(cg::Point translation, const View* view);
    // Points per second of the latest movement.
    cg::Point velocityInView(const View* view) const;

  protected:
    void touchesBegan(const TouchSet& touches, const Event& event) override;
    void touchesMoved(const TouchSet& touches, const Event& event) override;
    void touchesEnded(const TouchSet& touches, const Event& event) override;
    void touchesCancelled(const TouchSet& touches, const Event& event) override;
    void reset() override;

  private:
    // Middle of the fingers still down (ignoring those lifting in this event).
    cg::Point centroidOfDownTouches() const;
    std::size_t downTouchCount() const;
    bool touchCountAllowsStart() const;
    void addMovement(cg::Point centroid, double time);

    int minimumTouches_ = 1;
    int maximumTouches_ = std::numeric_limits<int>::max();
    cg::Point translation_;  // window coordinates
    cg::Point velocity_;
    cg::Point lastCentroid_;
    double lastTime_ = 0;
};

}  // namespace ui
