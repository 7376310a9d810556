#pragma once

namespace ui {

class GestureRecognizer;
class Touch;

// Optional decisions about a recogniser; every member has the platform's default.
class GestureRecognizerDelegate {
  public:
    virtual ~GestureRecognizerDelegate() = default;

    // Asked when the recogniser is about to leave its possible state; NO makes it fail.
    virtual bool gestureRecognizerShouldBegin(GestureRecognizer& recognizer) { return true; }
    // Whether the two may recognise at the same time. Either side's delegate saying
    // YES is enough.
    virtual bool gestureRecognizerShouldRecognizeSimultaneouslyWith(GestureRecognizer& recognizer,
                                                                    GestureRecognizer& other) {
        return false;
    }
    // Asked for every new touch before the recogniser sees it.
    virtual bool gestureRecognizerShouldReceiveTouch(GestureRecognizer& recognizer,
                                                     const Touch& touch) {
        return true;
    }
};

}  // namespace ui
