/*
 * Holds an ordered list of target-action entries, each with an event mask, and the enabled,
 * selected and highlighted flags that make up the control state. The touch handlers follow one
 * touch, held weakly, from touchesBegan until it ends or is cancelled. Along the way they set the
 * highlight and send down, drag, up or cancel events through sendActionsForControlEvents. The flag
 * setters call stateDidChange only when a flag actually changes.
 */
#include "Platform/ui/Control.h"

#include <algorithm>

#include "Platform/ui/Touch.h"

namespace ui {

void Control::addTargetAction(const void* target, ControlEvents events, Action action) {
    // Null actions and empty masks are dropped. Duplicate registrations are all kept, and each one
    // fires.
    if (action && events != ControlEvents::None) {
        actions_.push_back({target, events, std::move(action)});
    }
}

void Control::removeTarget(const void* target, ControlEvents events) {
    for (auto it = actions_.begin(); it != actions_.end();) {
        if (it->target == target && intersects(it->events, events)) {
            // Only the requested bits are cleared from a matching entry, and the entry is erased
            // once it has no events left. Example: removing TouchDown from TouchDown|TouchUpInside
            // keeps TouchUpInside.
            auto remaining =
                static_cast<std::uint64_t>(it->events) & ~static_cast<std::uint64_t>(events);
            if (remaining == 0) {
                it = actions_.erase(it);
                continue;
            }
            it->events = static_cast<ControlEvents>(remaining);
        }
        ++it;
    }
}

void Control::sendActionsForControlEvents(ControlEvents events) {
    // Keeps the control alive even if an action releases its last other owner while the loop is
    // running.
    auto keep = shared_from_this();
    auto entries = actions_;  // an action may add or remove actions
    for (const auto& e : entries) {
        if (intersects(e.events, events)) {
            e.action(*this);
        }
    }
}

ControlState Control::state() const {
    // The bits combine freely; for example, a disabled, selected control reports
    // Disabled|Selected.
    auto s = ControlState::Normal;
    if (highlighted_) {
        s = s | ControlState::Highlighted;
    }
    if (!enabled_) {
        s = s | ControlState::Disabled;
    }
    if (selected_) {
        s = s | ControlState::Selected;
    }
    return s;
}

void Control::setEnabled(bool enabled) {
    if (enabled_ == enabled) {
        return;
    }
    enabled_ = enabled;
    // Disabling clears the highlight and the tracked touch directly rather than through
    // setHighlighted. stateDidChange therefore fires once, and later events for that touch are
    // ignored.
    if (!enabled) {
        highlighted_ = false;
        tracking_.reset();
    }
    stateDidChange();
}

void Control::setSelected(bool selected) {
    if (selected_ != selected) {
        selected_ = selected;
        stateDidChange();
    }
}

void Control::setHighlighted(bool highlighted) {
    if (highlighted_ != highlighted) {
        highlighted_ = highlighted;
        stateDidChange();
    }
}

const Touch* Control::trackedTouchIn(const TouchSet& touches) const {
    auto tracked = tracking_.lock();
    for (const auto& t : touches) {
        // Touches are matched by pointer. Once the tracked touch is destroyed, the lock yields
        // null and nothing matches.
        if (tracked && t == tracked) {
            return t.get();
        }
    }
    return nullptr;
}

void Control::touchesBegan(const TouchSet& touches, const Event&) {
    // Only one touch is followed at a time: new touches are ignored while tracking, and every
    // touch is ignored while disabled.
    if (!enabled_ || isTracking() || touches.empty()) {
        return;
    }
    const Touch* touch = touches.front().get();
    tracking_ = touches.front();
    touchInside_ = true;
    setHighlighted(true);
    sendActionsForControlEvents(touch->tapCount() > 1
                                    ? ControlEvents::TouchDown | ControlEvents::TouchDownRepeat
                                    : ControlEvents::TouchDown);
}

void Control::touchesMoved(const TouchSet& touches, const Event& event) {
    const Touch* touch = trackedTouchIn(touches);
    if (!touch) {
        return;
    }
    bool inside = pointInside(touch->locationInView(this), &event);
    bool wasInside = touchInside_;
    touchInside_ = inside;
    setHighlighted(inside);
    auto events = inside ? ControlEvents::TouchDragInside : ControlEvents::TouchDragOutside;
    // Enter or exit is added only on the move that crosses the boundary, together with the inside
    // or outside drag bit.
    if (inside != wasInside) {
        events = events | (inside ? ControlEvents::TouchDragEnter : ControlEvents::TouchDragExit);
    }
    sendActionsForControlEvents(events);
}

void Control::touchesEnded(const TouchSet& touches, const Event& event) {
    const Touch* touch = trackedTouchIn(touches);
    if (!touch) {
        return;
    }
    bool inside = pointInside(touch->locationInView(this), &event);
    // Tracking and highlight are cleared before the actions run, so an action sees a control that
    // is no longer tracking or highlighted.
    tracking_.reset();
    touchInside_ = false;
    setHighlighted(false);
    sendActionsForControlEvents(inside ? ControlEvents::TouchUpInside
                                       : ControlEvents::TouchUpOutside);
}

void Control::touchesCancelled(const TouchSet& touches, const Event&) {
    if (!trackedTouchIn(touches)) {
        return;
    }
    tracking_.reset();
    touchInside_ = false;
    setHighlighted(false);
    sendActionsForControlEvents(ControlEvents::TouchCancel);
}

}  // namespace ui
