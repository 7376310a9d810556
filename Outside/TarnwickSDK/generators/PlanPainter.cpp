/*
 * Renders the sample building's raster pictures onto Cairo surfaces. Each paint method gets a
 * surface from createSurface, wraps a context, draws, flushes and returns the surface. Level plans
 * go through LevelCanvas, which turns layout metres into pixels with y flipped so north is up.
 * They are drawn in layers so that later strokes cover earlier ones: ground, floor, corridors,
 * rooms, door gaps, escalators, the outer wall, labels and the title. Room fills come from the
 * first category of the room's venue, looked up in the painter's Layout, while logos and venue
 * pictures take a colour hashed from the venue uid.
 */
#include "PlanPainter.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>

namespace samplebuilding {
namespace {

// Channels in Cairo's 0 to 1 range, handed unchanged to cairo_set_source_rgba by setColour.
struct Rgb {
    double r, g, b;
};

// Fixed plan fills; kWall is also used at lower alpha for stair hatching, lift crosses and
// escalator treads.
constexpr Rgb kFloor{0.91, 0.90, 0.87};
constexpr Rgb kCorridor{0.97, 0.96, 0.94};
constexpr Rgb kWall{0.36, 0.36, 0.36};
constexpr Rgb kText{0.18, 0.18, 0.20};
constexpr Rgb kStairs{0.85, 0.83, 0.80};
constexpr Rgb kElevator{0.81, 0.85, 0.89};
constexpr Rgb kService{0.86, 0.86, 0.86};
constexpr Rgb kEscalator{0.79, 0.81, 0.84};
constexpr Rgb kSite{0.97, 0.97, 0.95};

// Fill for a venue room, chosen by category uid. Any uid not listed here gets the pale blue-grey
// at the end. That includes the empty string paintLevel passes when a room has no usable category,
// and categories such as cat-toilets.
Rgb categoryColour(const std::string& uid) {
    if (uid == "cat-food")
        return {0.99, 0.86, 0.70};
    if (uid == "cat-fashion")
        return {0.93, 0.80, 0.90};
    if (uid == "cat-electronics")
        return {0.78, 0.86, 0.97};
    if (uid == "cat-books")
        return {0.86, 0.92, 0.78};
    if (uid == "cat-health")
        return {0.78, 0.93, 0.90};
    if (uid == "cat-services")
        return {0.88, 0.88, 0.96};
    if (uid == "cat-home")
        return {0.92, 0.89, 0.78};
    if (uid == "cat-toys")
        return {0.99, 0.93, 0.70};
    if (uid == "cat-sports")
        return {0.80, 0.93, 0.80};
    if (uid == "cat-entertainment")
        return {0.90, 0.82, 0.97};
    if (uid == "cat-parking")
        return {0.84, 0.86, 0.88};
    return {0.90, 0.92, 0.95};
}

// A stable colour per venue, from its uid.
Rgb brandColour(const std::string& uid) {
    // A 32-bit xor-then-multiply hash over the uid's bytes. Unsigned arithmetic wraps modulo 2^32,
    // so the result depends only on the bytes and is the same on every run.
    std::uint32_t hash = 2166136261u;
    for (unsigned char c : uid) {
        hash = (hash ^ c) * 16777619u;
    }
    // Maps the hash to a hue sector in [0, 6), then converts HSV to RGB at fixed saturation 0.55
    // and value 0.72, so venue colours differ only in hue. Here c is the chroma (0.396) and m is
    // the amount added to every channel (0.324).
    double hue = (hash % 360) / 60.0;
    double s = 0.55, v = 0.72;
    double c = v * s;
    double x = c * (1 - std::abs(std::fmod(hue, 2.0) - 1));
    double m = v - c;
    Rgb rgb{0, 0, 0};
    // The integer part of hue picks which channel gets c and which gets x. Example: hash % 360 =
    // 150 gives hue 2.5 and x = 0.396 * (1 - |0.5 - 1|) = 0.198, so case 2 gives the final colour
    // (0.324, 0.72, 0.522).
    switch (static_cast<int>(hue)) {
        case 0:
            rgb = {c, x, 0};
            break;
        case 1:
            rgb = {x, c, 0};
            break;
        case 2:
            rgb = {0, c, x};
            break;
        case 3:
            rgb = {0, x, c};
            break;
        case 4:
            rgb = {x, 0, c};
            break;
        default:
            rgb = {c, 0, x};
            break;
    }
    return {rgb.r + m, rgb.g + m, rgb.b + m};
}

void setColour(cairo_t* cr, Rgb c, double alpha = 1.0) {
    cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha);
}

// Adds a closed sub-path with its corners drawn clockwise from the top right; the caller fills or
// strokes it. The radius must not exceed half of w or h.
void roundedRectangle(cairo_t* cr, double x, double y, double w, double h, double r) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

// Every piece of text goes through here, so labels, titles and initials share one family and vary
// only in weight and size.
void selectFont(cairo_t* cr, bool bold, double size) {
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL,
                           bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, size);
}

// Uses x_advance, the distance the pen moves, which is what showCentred halves to start the text
// left of the centre.
double textWidth(cairo_t* cr, const std::string& text) {
    cairo_text_extents_t extents;
    cairo_text_extents(cr, text.c_str(), &extents);
    return extents.x_advance;
}

void showCentred(cairo_t* cr, const std::string& text, double cx, double baseline) {
    cairo_move_to(cr, cx - textWidth(cr, text) / 2, baseline);
    cairo_show_text(cr, text.c_str());
}

// A label centred in a box: one line, or two split at a space, shrunk until it fits.
void drawLabel(cairo_t* cr, const std::string& text, double cx, double cy, double maxWidth,
               double size) {
    // The text starts as a single bold line at the given size; it becomes two lines only when a
    // space is found to split at.
    std::vector<std::string> lines = {text};
    selectFont(cr, true, size);
    if (textWidth(cr, text) > maxWidth) {
        // Finds the space nearest the middle on each side, with ties going to the one before.
        // Example: "Orchid & Fern Florist" (21 bytes) has middle 10, a space before at 8 and one
        // after at 13. Since 2 <= 3 it picks 8, giving the lines "Orchid &" and "Fern Florist".
        auto middle = text.size() / 2;
        auto before = text.rfind(' ', middle);
        auto after = text.find(' ', middle);
        // If one side has no space the other side's is used; text with no space at all leaves
        // split at npos and stays on one line, to be shrunk below.
        auto split = before == std::string::npos ? after
                     : after == std::string::npos
                         ? before
                         : (middle - before <= after - middle ? before : after);
        if (split != std::string::npos) {
            lines = {text.substr(0, split), text.substr(split + 1)};
        }
    }
    double widest = 0;
    for (const auto& line : lines) {
        widest = std::max(widest, textWidth(cr, line));
    }
    // One proportional shrink, relying on width scaling with font size: a widest line of 120 px in
    // a 100 px box scales the size by 100/120.
    if (widest > maxWidth) {
        size *= maxWidth / widest;
        selectFont(cr, true, size);
    }
    // Lines are 1.2 sizes apart and the block is centred on cy, with the first baseline 0.85 sizes
    // below the block's top. Example: one line at size 16 puts its baseline at cy - 9.6 + 13.6 =
    // cy + 4.
    double lineHeight = size * 1.2;
    double top = cy - lineHeight * static_cast<double>(lines.size()) / 2 + size * 0.85;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        showCentred(cr, lines[i], cx, top + lineHeight * static_cast<double>(i));
    }
}

// Takes the first letter of up to two words, splitting words on spaces only; a word that starts
// with a non-letter adds nothing. "Orchid & Fern Florist" gives "OF".
std::string initials(const std::string& name) {
    std::string result;
    bool wordStart = true;
    for (unsigned char c : name) {
        if (c == ' ') {
            wordStart = true;
        } else if (wordStart && std::isalpha(c) && result.size() < 2) {
            result += static_cast<char>(std::toupper(c));
            wordStart = false;
        } else {
            wordStart = false;
        }
    }
    // A name with no word that starts with a letter would leave nothing to draw, hence the
    // placeholder.
    return result.empty() ? "?" : result;
}

// Pictograms on a 64-unit square, drawn in black.
void drawPictogram(cairo_t* cr, const std::string& kind) {
    // Stroke settings are set once for every pictogram. A kind not matched below draws nothing,
    // and callers scale the context so the 64-unit square fills their surface.
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_set_line_width(cr, 5);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // Centres the string's ink box on (32, 32). Subtracting the bearings moves from the pen origin
    // to the box's corner, so the glyphs' visual middle, not their baseline, lands on the centre.
    auto text = [&](const char* t, double size) {
        selectFont(cr, true, size);
        cairo_text_extents_t e;
        cairo_text_extents(cr, t, &e);
        cairo_move_to(cr, 32 - e.width / 2 - e.x_bearing, 32 - e.height / 2 - e.y_bearing);
        cairo_show_text(cr, t);
    };
    if (kind == "food") {
        cairo_move_to(cr, 22, 10);
        cairo_line_to(cr, 22, 54);
        cairo_move_to(cr, 15, 10);
        cairo_line_to(cr, 15, 24);
        cairo_line_to(cr, 29, 24);
        cairo_line_to(cr, 29, 10);
        cairo_stroke(cr);
        cairo_move_to(cr, 44, 54);
        cairo_line_to(cr, 44, 10);
        cairo_curve_to(cr, 52, 14, 52, 30, 44, 32);
        cairo_stroke(cr);
    } else if (kind == "fashion") {
        cairo_arc(cr, 32, 16, 6, M_PI, 2.2 * M_PI);
        cairo_line_to(cr, 32, 26);
        cairo_line_to(cr, 8, 46);
        cairo_line_to(cr, 56, 46);
        cairo_line_to(cr, 32, 26);
        cairo_stroke(cr);
    } else if (kind == "electronics") {
        cairo_move_to(cr, 36, 6);
        cairo_line_to(cr, 16, 36);
        cairo_line_to(cr, 30, 36);
        cairo_line_to(cr, 26, 58);
        cairo_line_to(cr, 48, 26);
        cairo_line_to(cr, 34, 26);
        cairo_close_path(cr);
        cairo_fill(cr);
    } else if (kind == "books") {
        cairo_move_to(cr, 32, 16);
        cairo_line_to(cr, 8, 12);
        cairo_line_to(cr, 8, 50);
        cairo_line_to(cr, 32, 54);
        cairo_line_to(cr, 56, 50);
        cairo_line_to(cr, 56, 12);
        cairo_close_path(cr);
        cairo_move_to(cr, 32, 16);
        cairo_line_to(cr, 32, 54);
        cairo_stroke(cr);
    } else if (kind == "health" || kind == "firstaid") {
        cairo_rectangle(cr, 26, 12, 12, 40);
        cairo_rectangle(cr, 12, 26, 40, 12);
        cairo_fill(cr);
        if (kind == "firstaid") {
            cairo_arc(cr, 32, 32, 28, 0, 2 * M_PI);
            cairo_set_line_width(cr, 4);
            cairo_stroke(cr);
        }
    } else if (kind == "services") {
        cairo_rectangle(cr, 8, 16, 48, 32);
        cairo_move_to(cr, 8, 16);
        cairo_line_to(cr, 32, 36);
        cairo_line_to(cr, 56, 16);
        cairo_stroke(cr);
    } else if (kind == "home") {
        cairo_move_to(cr, 32, 8);
        cairo_line_to(cr, 56, 30);
        cairo_line_to(cr, 48, 30);
        cairo_line_to(cr, 48, 56);
        cairo_line_to(cr, 16, 56);
        cairo_line_to(cr, 16, 30);
        cairo_line_to(cr, 8, 30);
        cairo_close_path(cr);
        cairo_fill(cr);
    } else if (kind == "toys") {
        cairo_arc(cr, 32, 32, 22, 0, 2 * M_PI);
        cairo_stroke(cr);
        cairo_arc(cr, 32, 32, 9, 0, 2 * M_PI);
        cairo_fill(cr);
    } else if (kind == "sports") {
        cairo_arc(cr, 32, 32, 24, 0, 2 * M_PI);
        cairo_move_to(cr, 8, 32);
        cairo_line_to(cr, 56, 32);
        cairo_move_to(cr, 32, 8);
        cairo_curve_to(cr, 18, 20, 18, 44, 32, 56);
        cairo_move_to(cr, 32, 8);
        cairo_curve_to(cr, 46, 20, 46, 44, 32, 56);
        cairo_stroke(cr);
    } else if (kind == "entertainment") {
        // A five-pointed star made of ten vertices 36 degrees apart, starting straight up and
        // alternating between radius 28 and 11, centred a little low at y 34.
        for (int i = 0; i < 10; ++i) {
            double angle = -M_PI / 2 + i * M_PI / 5;
            double r = i % 2 == 0 ? 28 : 11;
            double x = 32 + r * std::cos(angle), y = 34 + r * std::sin(angle);
            i == 0 ? cairo_move_to(cr, x, y) : cairo_line_to(cr, x, y);
        }
        cairo_close_path(cr);
        cairo_fill(cr);
    } else if (kind == "toilets") {
        text("WC", 30);
    } else if (kind == "info") {
        cairo_arc(cr, 32, 32, 26, 0, 2 * M_PI);
        cairo_set_line_width(cr, 4);
        cairo_stroke(cr);
        text("i", 34);
    } else if (kind == "atm") {
        roundedRectangle(cr, 6, 14, 52, 36, 5);
        cairo_stroke(cr);
        cairo_rectangle(cr, 6, 22, 52, 7);
        cairo_fill(cr);
    } else if (kind == "baby") {
        cairo_arc(cr, 32, 17, 9, 0, 2 * M_PI);
        cairo_fill(cr);
        roundedRectangle(cr, 20, 30, 24, 26, 10);
        cairo_fill(cr);
    } else if (kind == "parking") {
        roundedRectangle(cr, 8, 8, 48, 48, 8);
        cairo_set_line_width(cr, 4);
        cairo_stroke(cr);
        text("P", 34);
    }
}

// The name a room carries on the plan: stairs, lift and service rooms are named there;
// venue rooms are left to their markers.
std::string fixedFeatureLabel(const Room& room) {
    // Stairs and service rooms show their own label, which buildSampleBuilding sets to "Stairs"
    // and "Service". Units and kiosks return empty even though their label holds the venue name.
    switch (room.kind) {
        case RoomKind::Stairs:
        case RoomKind::Service:
            return room.label;
        case RoomKind::Elevator:
            return "Lift";
        case RoomKind::Unit:
        case RoomKind::Kiosk:
            return {};
    }
    // Reached only for a value outside the listed kinds; an empty label makes paintLevel draw
    // nothing.
    return {};
}

// Draws a level plan in layout metres. Every coordinate passes through px, py or len, so
// PlanPainter::kPixelsPerMetre alone sets the scale.
class LevelCanvas {
  public:
    LevelCanvas(cairo_t* cr) : cr_(cr) {}

    // Layout y grows northwards but Cairo's y grows downwards, so py measures down from the
    // layout's top edge. At 20 pixels per metre, px(12) is 240 and py(Layout::kHeight) is 0.
    double px(double x) const { return x * PlanPainter::kPixelsPerMetre; }
    double py(double y) const { return (Layout::kHeight - y) * PlanPainter::kPixelsPerMetre; }
    double len(double metres) const { return metres * PlanPainter::kPixelsPerMetre; }

    // In pixels the rectangle's top-left corner is its north-west corner, hence y1 rather than y0.
    void rectangle(const Rect& r) const {
        cairo_rectangle(cr_, px(r.x0), py(r.y1), len(r.x1 - r.x0), len(r.y1 - r.y0));
    }

    void fill(const Rect& r, Rgb colour) const {
        rectangle(r);
        setColour(cr_, colour);
        cairo_fill(cr_);
    }

    void outline(const Rect& r, double width) const {
        rectangle(r);
        setColour(cr_, kWall);
        cairo_set_line_width(cr_, len(width));
        cairo_stroke(cr_);
    }

    // Draws horizontal lines every 0.8 m, starting 0.8 m above the south edge and clipped to the
    // room. Save and restore drop the clip so later drawing is not confined to this room.
    void hatch(const Rect& r) const {
        cairo_save(cr_);
        rectangle(r);
        cairo_clip(cr_);
        setColour(cr_, kWall, 0.55);
        cairo_set_line_width(cr_, len(0.12));
        for (double y = r.y0 + 0.8; y < r.y1; y += 0.8) {
            cairo_move_to(cr_, px(r.x0), py(y));
            cairo_line_to(cr_, px(r.x1), py(y));
        }
        cairo_stroke(cr_);
        cairo_restore(cr_);
    }

    // Two diagonals, each end inset 0.6 m from its corner.
    void cross(const Rect& r) const {
        setColour(cr_, kWall, 0.7);
        cairo_set_line_width(cr_, len(0.12));
        cairo_move_to(cr_, px(r.x0 + 0.6), py(r.y0 + 0.6));
        cairo_line_to(cr_, px(r.x1 - 0.6), py(r.y1 - 0.6));
        cairo_move_to(cr_, px(r.x0 + 0.6), py(r.y1 - 0.6));
        cairo_line_to(cr_, px(r.x1 - 0.6), py(r.y0 + 0.6));
        cairo_stroke(cr_);
    }

    // A gap in the wall where a door is, 1.6 m wide.
    void door(const Room& room, Point d) const {
        setColour(cr_, kCorridor);
        cairo_set_line_width(cr_, len(0.5));
        // A door at the room's y0 or y1 is on a north or south wall and gets a horizontal gap; any
        // other door is taken to be on an east or west wall. Example: N3's door (44, 45), in a
        // room spanning y 34 to 56, gets a vertical gap from y 44.2 to 45.8. The 0.5 m
        // corridor-coloured stroke covers outlines up to 0.25 m wide.
        bool onHorizontalWall =
            std::abs(d.y - room.area.y0) < 1e-6 || std::abs(d.y - room.area.y1) < 1e-6;
        if (onHorizontalWall) {
            cairo_move_to(cr_, px(d.x - 0.8), py(d.y));
            cairo_line_to(cr_, px(d.x + 0.8), py(d.y));
        } else {
            cairo_move_to(cr_, px(d.x), py(d.y - 0.8));
            cairo_line_to(cr_, px(d.x), py(d.y + 0.8));
        }
        cairo_stroke(cr_);
    }

    // Paints the area Layout::kEscalators gives. Treads run every 0.5 m in a west belt and an east
    // belt, split at the centre line with a 0.4 m gap and inset 0.3 m from the sides. The outline
    // and direction arrows follow.
    void escalators() const {
        Rect area = Layout::kEscalators;
        fill(area, kEscalator);
        setColour(cr_, kWall, 0.6);
        cairo_set_line_width(cr_, len(0.08));
        for (double y = area.y0 + 0.5; y < area.y1; y += 0.5) {
            cairo_move_to(cr_, px(area.x0 + 0.3), py(y));
            cairo_line_to(cr_, px(area.centreX() - 0.2), py(y));
            cairo_move_to(cr_, px(area.centreX() + 0.2), py(y));
            cairo_line_to(cr_, px(area.x1 - 0.3), py(y));
        }
        cairo_stroke(cr_);
        outline(area, 0.15);
        // Arrows: up the west belt (north), down the east belt (south).
        setColour(cr_, kText);
        // A filled triangle with its tip at tipY: dir 1 puts the base 1.2 m south of the tip so it
        // points north, and dir -1 does the reverse.
        auto arrow = [&](double x, double tipY, double dir) {
            cairo_move_to(cr_, px(x), py(tipY));
            cairo_line_to(cr_, px(x - 0.7), py(tipY - dir * 1.2));
            cairo_line_to(cr_, px(x + 0.7), py(tipY - dir * 1.2));
            cairo_close_path(cr_);
            cairo_fill(cr_);
        };
        arrow(area.x0 + 1.2, area.y1 - 1.0, 1);
        arrow(area.x1 - 1.2, area.y0 + 1.0, -1);
    }

  private:
    cairo_t* cr_;
};

}  // namespace

Surface PlanPainter::paintLevel(const Level& level) const {
    // The surface is the layout's extent in metres times 20, truncated to whole pixels.
    int width = static_cast<int>(Layout::kWidth * kPixelsPerMetre);
    int height = static_cast<int>(Layout::kHeight * kPixelsPerMetre);
    Surface surface = createSurface(width, height);
    Context context(cairo_create(surface.get()));
    cairo_t* cr = context.get();
    LevelCanvas canvas(cr);

    // The ground around the building is painted too, so that the level title in the top
    // margin reads on any map background.
    canvas.fill({0, 0, Layout::kWidth, Layout::kHeight}, kSite);
    canvas.fill(Layout::kOutline, kFloor);
    canvas.fill(Layout::kMainCorridor, kCorridor);
    canvas.fill(Layout::kCrossCorridor, kCorridor);
    for (const auto& room : level.rooms) {
        Rgb colour = kService;
        switch (room.kind) {
            case RoomKind::Stairs:
                colour = kStairs;
                break;
            case RoomKind::Elevator:
                colour = kElevator;
                break;
            case RoomKind::Service:
                colour = kService;
                break;
            case RoomKind::Unit:
            case RoomKind::Kiosk: {
                // The colour follows the venue's first category other than cat-offers, which has
                // no colour of its own; Marlow Shoes, listed as offers then fashion, is painted as
                // fashion. A room whose uid matches no venue passes an empty uid, as does a venue
                // with only cat-offers, and gets the default.
                const Venue* venue = layout_.venue(room.venueUid);
                std::string firstCategory;
                if (venue) {
                    for (const auto& c : venue->categories) {
                        if (c != "cat-offers") {
                            firstCategory = c;
                            break;
                        }
                    }
                }
                colour = categoryColour(firstCategory);
                break;
            }
        }
        canvas.fill(room.area, colour);
        if (room.kind == RoomKind::Stairs) {
            canvas.hatch(room.area);
        } else if (room.kind == RoomKind::Elevator) {
            canvas.cross(room.area);
        }
        // Kiosks get a thinner outline than full rooms.
        canvas.outline(room.area, room.kind == RoomKind::Kiosk ? 0.12 : 0.25);
    }
    // Door gaps are cut in a second pass, after every room outline, so no later outline closes a
    // gap again; kiosk doors are not cut.
    for (const auto& room : level.rooms) {
        for (Point d : room.doors) {
            if (room.kind != RoomKind::Kiosk) {
                canvas.door(room, d);
            }
        }
    }
    if (level.hasEscalators) {
        canvas.escalators();
    }
    // The building outline is stroked after the rooms, so it lies over any room edge that meets
    // it.
    canvas.outline(Layout::kOutline, 0.4);

    // Only the building's fixed features are named on the plan; the venues' names come
    // with their markers, which stand at the rooms' centres.
    setColour(cr, kText);
    for (const auto& room : level.rooms) {
        const std::string label = fixedFeatureLabel(room);
        if (!label.empty()) {
            // Each label box is the room's width less 1 m, with a nominal 1.1 m font, centred on
            // the room.
            drawLabel(cr, label, canvas.px(room.area.centreX()), canvas.py(room.area.centreY()),
                      canvas.len(room.area.x1 - room.area.x0 - 1.0), canvas.len(1.1));
        }
    }
    selectFont(cr, true, canvas.len(1.4));
    // For example "Ground floor  (level 0)". It sits 2.2 m from the west edge at y 58.5 m, over
    // the ground fill painted first.
    std::string title = level.name + "  (level " + std::to_string(level.number) + ")";
    cairo_move_to(cr, canvas.px(2.2), canvas.py(58.5));
    cairo_show_text(cr, title.c_str());
    // Flushing finishes drawing before the surface's pixels are read, as writePng does in the
    // generator.
    cairo_surface_flush(surface.get());
    return surface;
}

Surface PlanPainter::paintCategoryLogo(const Category& category) const {
    Surface surface = createSurface(kCategoryLogoSize, kCategoryLogoSize);
    Context context(cairo_create(surface.get()));
    // With kCategoryLogoSize at 64 the scale is 1; the scale keeps the 64-unit pictograms filling
    // the surface whatever that size is.
    cairo_scale(context.get(), kCategoryLogoSize / 64.0, kCategoryLogoSize / 64.0);
    drawPictogram(context.get(), category.pictogram);
    cairo_surface_flush(surface.get());
    return surface;
}

Surface PlanPainter::paintVenueLogo(const Venue& venue) const {
    Surface surface = createSurface(kVenueLogoSize, kVenueLogoSize);
    Context context(cairo_create(surface.get()));
    cairo_t* cr = context.get();
    double s = kVenueLogoSize;
    // Leaves a 2-pixel margin and uses a corner radius of 0.18 of the side: at 96 pixels the
    // square is 92 wide with a radius of about 17.3.
    roundedRectangle(cr, 2, 2, s - 4, s - 4, s * 0.18);
    setColour(cr, brandColour(venue.uid));
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    selectFont(cr, true, s * 0.42);
    std::string letters = initials(venue.name);
    cairo_text_extents_t e;
    cairo_text_extents(cr, letters.c_str(), &e);
    // Centres the initials' ink box on the square, as the pictogram text lambda does, at 0.42 of
    // the side, about 40 pixels.
    cairo_move_to(cr, s / 2 - e.width / 2 - e.x_bearing, s / 2 - e.height / 2 - e.y_bearing);
    cairo_show_text(cr, letters.c_str());
    cairo_surface_flush(surface.get());
    return surface;
}

Surface PlanPainter::paintVenueImage(const Venue& venue) const {
    Surface surface = createSurface(kVenueImageWidth, kVenueImageHeight);
    Context context(cairo_create(surface.get()));
    cairo_t* cr = context.get();
    Rgb brand = brandColour(venue.uid);
    cairo_set_source_rgb(cr, 0.95, 0.94, 0.92);
    cairo_paint(cr);
    // A shop front: awning stripes over a window, the name on the fascia.
    for (int i = 0; i < 12; ++i) {
        // Twelve 20-pixel stripes exactly span the 240-pixel width, alternating brand colour and
        // white, from y 30 to 58.
        cairo_rectangle(cr, i * 20.0, 30, 20, 28);
        i % 2 == 0 ? setColour(cr, brand) : cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_fill(cr);
    }
    // The fascia is the top 30 pixels in the brand colour darkened to 60 percent.
    cairo_rectangle(cr, 0, 0, kVenueImageWidth, 30);
    setColour(cr, {brand.r * 0.6, brand.g * 0.6, brand.b * 0.6});
    cairo_fill(cr);
    // The window is a fixed light-blue block 200 by 70 pixels, 20 pixels in from each side.
    cairo_rectangle(cr, 20, 70, 200, 70);
    cairo_set_source_rgb(cr, 0.72, 0.82, 0.88);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    // The white name is centred on the fascia's middle at y 15, with 8 pixels spare on each side.
    drawLabel(cr, venue.name, kVenueImageWidth / 2.0, 15, kVenueImageWidth - 16, 16);
    cairo_surface_flush(surface.get());
    return surface;
}

}  // namespace samplebuilding
