#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "Platform/ui/View.h"

namespace ui {

enum class ControlEvents : std::uint64_t {
    None = 0,
    TouchDown = 1u << 0,
    TouchDownRepeat = 1u << 1,
    TouchDragInside = 1u << 2,
    TouchDragOutside = 1u << 3,
    TouchDragEnter = 1u << 4,
    TouchDragExit = 1u << 5,
    TouchUpInside = 1u << 6,
    TouchUpOutside = 1u << 7,
    TouchCancel = 1u << 8,
    ValueChanged = 1u << 12,
    AllTouchEvents = 0x0FFFu,
    AllEvents = 0xFFFFFFFFu,
};

constexpr ControlEvents operator|(ControlEvents a, ControlEvents b) {
    return static_cast<ControlEvents>(static_cast<std::uint64_t>(a) |
                                      static_cast<std::uint64_t>(b));
}
constexpr bool intersects(ControlEvents a, ControlEvents b) {
    return (static_cast<std::uint64_t>(a) & static_cast<std::uint64_t>(b)) != 0;
}

// State bits of a control; Normal is the absence of the others.
enum class ControlState : std::uint32_t {
    Normal = 0,
    Highlighted = 1u << 0,
    Disabled = 1u << 1,
    Selected = 1u << 2,
};

constexpr ControlState operator|(ControlState a, ControlState b) {
    return static_cast<ControlState>(static_cast<std::uint32_t>(a) | static_cast<std::uint32_t>(b));
}
constexpr bool contains(ControlState set, ControlState bit) {
    return (static_cast<std::uint32_t>(set) & static_cast<std::uint32_t>(bit)) ==
           static_cast<std::uint32_t>(bit);
}

// A view that turns touches into control events and sends them to its targets
// (target-action): touch down when a finger comes down, touch up inside (or outside)
// when it lifts, touch cancel when the touch is taken away, value changed when a
// subclass says so. Targets are held weakly and called in the order they were added.
class Control : public View {
  public:
    using Action = std::function<void(Control&)>;

    static std::shared_ptr<Control> create(const cg::Rect& frame = {}) {
        return make<Control>(frame);
    }

    // `Sender` is Control or the control's own class; `action` may also take nothing.
    template <class T, class Sender>
    void addTarget(const std::shared_ptr<T>& target, void (T::*action)(Sender&),
                   ControlEvents events) {
        std::weak_ptr<T> weak = target;
        addTargetAction(target.get(), events, [weak, action](Control& c) {
            if (auto strong = weak.lock()) {
                if (auto* sender = dynamic_cast<Sender*>(&c)) {
                    ((*strong).*action)(*sender);
                }
            }
        });
    }
    template <class T>
    void addTarget(const std::shared_ptr<T>& target, void (T::*action)(), ControlEvents events) {
        std::weak_ptr<T> weak = target;
        addTargetAction(target.get(), events, [weak, action](Control&) {
            if (auto strong = weak.lock()) {
                ((*strong).*action)();
            }
        });
    }
    // An action held strongly (capture weak references to avoid cycles).
    void addAction(Action action, ControlEvents events) {
        addTargetAction(nullptr, events, std::move(action));
    }
    // Removes the target's actions for these events (null target: the plain actions).
    void removeTarget(const void* target, ControlEvents events = ControlEvents::AllEvents);
    std::size_t actionCount() const { return actions_.size(); }

    // Calls, in order, every action registered for any of `events`.
    void sendActionsForControlEvents(ControlEvents events);

    bool isEnabled() const { return enabled_; }
    virtual void setEnabled(bool enabled);
    bool isSelected() const { return selected_; }
    virtual void setSelected(bool selected);
    bool isHighlighted() const { return highlighted_; }
    virtual void setHighlighted(bool highlighted);
    ControlState state() const;

    bool isTracking() const { return !tracking_.expired(); }
    bool isTouchInside() const { return touchInside_; }

    void touchesBegan(const TouchSet& touches, const Event& event) override;
    void touchesMoved(const TouchSet& touches, const Event& event) override;
    void touchesEnded(const TouchSet& touches, const Event& event) override;
    void touchesCancelled(const TouchSet& touches, const Event& event) override;

  protected:
    // After any change of enabled, selected or highlighted.
    virtual void stateDidChange() {}

  private:
    struct Entry {
        const void* target;
        ControlEvents events;
        Action action;
    };

    void addTargetAction(const void* target, ControlEvents events, Action action);
    const Touch* trackedTouchIn(const TouchSet& touches) const;

    std::vector<Entry> actions_;
    bool enabled_ = true;
    bool selected_ = false;
    bool highlighted_ = false;
    std::weak_ptr<Touch> tracking_;
    bool touchInside_ = false;
};

}  // namespace ui
