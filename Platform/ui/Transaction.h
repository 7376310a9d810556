#pragma once

namespace ui {

// Groups changes of animatable properties, as the platform's animation transactions do:
// a change made between begin() and commit() with an animation duration above zero is
// shown moving to its new value over that duration (by objects that animate such
// changes), one made outside any transaction or with duration 0 is shown at once.
// Transactions nest; the innermost duration counts. Main thread only.
class Transaction {
  public:
    Transaction() = delete;

    static void begin();
    // Ends the innermost transaction; without one it does nothing.
    static void commit();
    // Seconds; NaN and negative values count as 0. Outside a transaction it does nothing.
    static void setAnimationDuration(double seconds);
    // The innermost transaction's duration, 0 outside any transaction.
    static double animationDuration();
};

}  // namespace ui
