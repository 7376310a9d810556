/*
 * Turns a visual format string into layout constraints without adding them to any view. parse
 * strips whitespace, then one Parser reads the compact text left to right with a single position.
 * An optional "H:" or "V:" prefix picks the edge and size attributes. Each bracketed view name is
 * looked up in `views`, and its optional predicates become size constraints. Each connection
 * between views, or to a '|', becomes an edge constraint. Any error throws
 * InvalidVisualFormatException that names the position in the compact text.
 */
#include "Platform/ui/VisualFormat.h"

#include <cctype>
#include <cstdlib>

#include "Platform/rt/Exception.h"
#include "Platform/ui/View.h"

namespace ui {

namespace {

// A bare '-' means 8 points between two views, and 20 when one side is the superview edge.
constexpr double kStandardSpacing = 8.0;
constexpr double kStandardSuperviewSpacing = 20.0;

// A predicate sets either `constant` or `view`; a bare number means Equal, the same as "==".
struct Predicate {
    LayoutRelation relation = LayoutRelation::Equal;
    double constant = 0;
    std::shared_ptr<View> view;  // a view name: relates to that view's size
};

// Keeps references to the caller's text, metrics and views, so it lives only for one parse; pos_
// only moves forward.
class Parser {
  public:
    Parser(const std::string& format, const LayoutConstraint::Metrics& metrics,
           const LayoutConstraint::Views& views)
        : text_(format), metrics_(metrics), views_(views) {}

    // Trace of "H:|-[a(>=40)]-8-[b]|": the leading "|-" gives a gap of 20, giving a.width >= 40
    // and a.leading == super.leading + 20; then "-8-" gives b.leading == a.trailing + 8; then "]|"
    // gives a gap of 0, so super.trailing == b.trailing + 0.
    std::vector<std::shared_ptr<LayoutConstraint>> run() {
        bool vertical = readOrientation();
        LayoutAttribute lead = vertical ? LayoutAttribute::Top : LayoutAttribute::Leading;
        LayoutAttribute trail = vertical ? LayoutAttribute::Bottom : LayoutAttribute::Trailing;
        LayoutAttribute size = vertical ? LayoutAttribute::Height : LayoutAttribute::Width;

        bool leadingSuperview = accept('|');
        // The gap before the next view: after a leading '|' the connection read there, then
        // the connection after each view.
        Predicate pendingGap;
        if (leadingSuperview) {
            pendingGap = readConnection(true);
        }
        std::shared_ptr<View> previous;
        bool first = true;
        while (peek() == '[') {
            auto view = readView(size);
            if (first) {
                // superview() derives from firstView_, so a leading '|' can only be resolved after
                // the first view is read.
                firstView_ = view;
                if (leadingSuperview) {
                    add(view, lead, pendingGap.relation, superview(), lead, pendingGap.constant);
                }
                first = false;
            } else {
                add(view, lead, pendingGap.relation, previous, trail, pendingGap.constant);
            }
            previous = view;
            // A format that ends right after a view leaves that view's trailing edge
            // unconstrained.
            if (atEnd()) {
                return std::move(out_);
            }
            // "]|" means touching, so the gap is reset to Equal with 0; a connection read here may
            // be followed by either '|' or '['.
            if (peek() == '|') {
                pendingGap = Predicate{};
            } else {
                pendingGap = readConnection(false);
            }
            if (accept('|')) {
                // The superview comes first, so "-(>=10)-|" reads super.trailing >= b.trailing +
                // 10, a gap of at least 10.
                add(superview(), trail, pendingGap.relation, previous, trail, pendingGap.constant);
                if (!atEnd()) {
                    fail("text after the closing '|'");
                }
                return std::move(out_);
            }
        }
        // The loop ends when the next character is not '[': an empty format, or stray text after a
        // connection.
        if (first) {
            fail("no view in the format");
        }
        fail("expected a view");
        return {};
    }

  private:
    [[noreturn]] void fail(const std::string& what) const {
        throw rt::Exception(
            "InvalidVisualFormatException",
            what + " at position " + std::to_string(pos_) + " of \"" + text_ + "\"");
    }

    bool atEnd() const { return pos_ >= text_.size(); }
    char peek() const { return atEnd() ? '\0' : text_[pos_]; }
    bool accept(char c) {
        if (peek() == c) {
            ++pos_;
            return true;
        }
        return false;
    }
    void expect(char c) {
        if (!accept(c)) {
            fail(std::string("expected '") + c + "'");
        }
    }

    bool readOrientation() {
        // The prefix counts only at the very start; without it the format is horizontal and
        // parsing starts at 0.
        if (text_.size() >= 2 && text_[1] == ':' && (text_[0] == 'H' || text_[0] == 'V')) {
            pos_ = 2;
            return text_[0] == 'V';
        }
        return false;
    }

    std::string readName() {
        std::size_t start = pos_;
        // The cast to unsigned char keeps isalnum defined for bytes above 127.
        while (!atEnd() && (std::isalnum(static_cast<unsigned char>(peek())) || peek() == '_')) {
            ++pos_;
        }
        if (start == pos_) {
            fail("expected a name");
        }
        return text_.substr(start, pos_ - start);
    }

    // Parentheses may nest. The relation prefix is optional. A number is read with strtod;
    // otherwise a name is looked up in the metrics before the views, so a name found in both is a
    // metric. A view entry that is null counts as unknown.
    Predicate readPredicate() {
        if (accept('(')) {
            Predicate p = readPredicate();
            expect(')');
            return p;
        }
        Predicate p;
        if (text_.compare(pos_, 2, "==") == 0) {
            pos_ += 2;
        } else if (text_.compare(pos_, 2, ">=") == 0) {
            pos_ += 2;
            p.relation = LayoutRelation::GreaterThanOrEqual;
        } else if (text_.compare(pos_, 2, "<=") == 0) {
            pos_ += 2;
            p.relation = LayoutRelation::LessThanOrEqual;
        }
        char c = peek();
        if (std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '.' || c == '+') {
            const char* begin = text_.c_str() + pos_;
            char* end = nullptr;
            p.constant = std::strtod(begin, &end);
            // A sign or a point with no digits, such as a lone "-", is rejected here.
            if (end == begin) {
                fail("expected a number");
            }
            pos_ += static_cast<std::size_t>(end - begin);
            return p;
        }
        std::string name = readName();
        if (auto m = metrics_.find(name); m != metrics_.end()) {
            p.constant = m->second;
        } else if (auto v = views_.find(name); v != views_.end() && v->second) {
            p.view = v->second;
        } else {
            fail("unknown metric or view \"" + name + "\"");
        }
        return p;
    }

    // After "|" or "]": "" (touching), "-" (standard spacing) or "-predicate-".
    Predicate readConnection(bool fromSuperview) {
        // With no '-' the views touch: Equal, with a gap of 0.
        if (!accept('-')) {
            return Predicate{};
        }
        // "|-[a]" gives a gap of 20 and "[a]-[b]" a gap of 8.
        if (peek() == '[' || peek() == '|') {
            bool toSuperview = peek() == '|';
            Predicate p;
            p.constant =
                fromSuperview || toSuperview ? kStandardSuperviewSpacing : kStandardSpacing;
            return p;
        }
        Predicate p = readPredicate();
        // A view name is allowed in a size predicate, but never as a gap.
        if (p.view) {
            fail("a spacing cannot be a view");
        }
        expect('-');
        return p;
    }

    std::shared_ptr<View> readView(LayoutAttribute size) {
        expect('[');
        std::string name = readName();
        auto it = views_.find(name);
        if (it == views_.end() || !it->second) {
            fail("unknown view \"" + name + "\"");
        }
        auto view = it->second;
        // With a view name, "[b(==a)]" gives b.width == a.width; with a number, "[b(<=50)]" gives
        // b.width <= 50 with no second item.
        if (accept('(')) {
            do {
                Predicate p = readPredicate();
                if (p.view) {
                    add(view, size, p.relation, p.view, size, 0);
                } else {
                    add(view, size, p.relation, nullptr, LayoutAttribute::NotAnAttribute,
                        p.constant);
                }
            } while (accept(','));
            expect(')');
        }
        expect(']');
        return view;
    }

    std::shared_ptr<View> superview() {
        // The superview is looked up each time it is needed, from the first view, and the parse
        // fails if there is none.
        auto s = firstView_ ? firstView_->superview() : nullptr;
        if (!s) {
            fail("'|' needs the views to have a superview");
        }
        return s;
    }

    void add(const std::shared_ptr<View>& first, LayoutAttribute a1, LayoutRelation relation,
             const std::shared_ptr<View>& second, LayoutAttribute a2, double constant) {
        // Every constraint built here has multiplier 1.
        out_.push_back(LayoutConstraint::create(first, a1, relation, second, a2, 1.0, constant));
    }

    const std::string& text_;
    const LayoutConstraint::Metrics& metrics_;
    const LayoutConstraint::Views& views_;
    std::size_t pos_ = 0;
    std::shared_ptr<View> firstView_;
    std::vector<std::shared_ptr<LayoutConstraint>> out_;
};

}  // namespace

std::vector<std::shared_ptr<LayoutConstraint>> VisualFormat::parse(
    const std::string& format, const LayoutConstraint::Metrics& metrics,
    const LayoutConstraint::Views& views) {
    // Spaces carry no meaning in the language; drop them first.
    std::string compact;
    // Whitespace is dropped here, so "H: | - [a] |" parses like "H:|-[a]|", and error positions
    // count in the compact text.
    for (char c : format) {
        if (!std::isspace(static_cast<unsigned char>(c))) {
            compact.push_back(c);
        }
    }
    return Parser(compact, metrics, views).run();
}

}  // namespace ui
