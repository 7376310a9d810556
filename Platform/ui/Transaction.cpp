/*
 * Keeps a stack of animation durations in one function-local static vector, innermost last: begin
 * pushes 0, commit pops, setAnimationDuration overwrites the top and animationDuration reads it,
 * with an empty stack meaning no open transaction.
 */
#include "Platform/ui/Transaction.h"

#include <cmath>
#include <vector>

namespace ui {

namespace {

// Durations of the open transactions, innermost last. Main thread only.
std::vector<double>& openTransactions() {
    static std::vector<double> durations;
    return durations;
}

}  // namespace

void Transaction::begin() {
    openTransactions().push_back(0.0);
}

void Transaction::commit() {
    if (!openTransactions().empty()) {
        openTransactions().pop_back();
    }
}

void Transaction::setAnimationDuration(double seconds) {
    if (openTransactions().empty()) {
        return;
    }
    openTransactions().back() = std::isfinite(seconds) && seconds > 0 ? seconds : 0.0;
}

double Transaction::animationDuration() {
    return openTransactions().empty() ? 0.0 : openTransactions().back();
}

}  // namespace ui
