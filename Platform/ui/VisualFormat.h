#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Platform/ui/LayoutConstraint.h"

namespace ui {

// Reads the few visual formats the system writes into constraints:
//
//   format      := ("H:" | "V:")? ("|" connection)? view (connection view)* (connection "|")?
//   view        := "[" name ("(" predicate ("," predicate)* ")")? "]"
//   connection  := ""            (edges touch)
//                | "-"           (standard spacing: 8 between views, 20 to the superview)
//                | "-" predicate "-"
//   predicate   := relation? (number | metricName | viewName) | "(" predicate ")"
//   relation    := "==" | ">=" | "<="
//
// "H:" (the default) makes leading/trailing relations, "V:" top/bottom. A `|` stands
// for the superview of the first view. The relations come out as the platform makes
// them: "|-c-[v]" is v.leading = superview.leading + c, "[v]-c-|" is
// superview.trailing = v.trailing + c, "[a]-c-[b]" is b.leading = a.trailing + c, and
// "[v(==w)]" is v.width = w ("[v(==u)]" with a view name: v.width = u.width).
// Priorities ("@750") are not part of the language here.
class VisualFormat {
  public:
    static std::vector<std::shared_ptr<LayoutConstraint>> parse(
        const std::string& format, const LayoutConstraint::Metrics& metrics,
        const LayoutConstraint::Views& views);
};

}  // namespace ui
