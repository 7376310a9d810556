// Draws the images of the view library's resource bundle. Run at build time:
//   BundleImageGenerator <bundle-folder>
// writes <name>@2x.png for every image into the folder. Shapes that the library tints
// (template images, monochrome icons) are drawn in black on transparent ground; the
// few images shown with their own colours say so where they are drawn.

#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr double kScale = 2.0;  // pixels per point: the screen scale the library assumes
constexpr double kPi = M_PI;

struct Rgba {
    double r, g, b, a;
};

constexpr Rgba kBlack{0, 0, 0, 1};
constexpr Rgba kWhite{1, 1, 1, 1};

struct ImageRecipe {
    std::string name;
    double width;   // points
    double height;  // points
    std::function<void(cairo_t*)> draw;
};

void setColour(cairo_t* cr, Rgba c) {
    cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
}

void fill(cairo_t* cr, Rgba c) {
    setColour(cr, c);
    cairo_fill(cr);
}

void stroke(cairo_t* cr, Rgba c, double width) {
    setColour(cr, c);
    cairo_set_line_width(cr, width);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}

void circle(cairo_t* cr, double cx, double cy, double r) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
}

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
    cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
    cairo_arc(cr, x + r, y + r, r, kPi, 3 * kPi / 2);
    cairo_close_path(cr);
}

void polygon(cairo_t* cr, std::initializer_list<std::pair<double, double>> points) {
    bool first = true;
    for (auto [x, y] : points) {
        if (first) {
            cairo_move_to(cr, x, y);
            first = false;
        } else {
            cairo_line_to(cr, x, y);
        }
    }
    cairo_close_path(cr);
}

// A map pin: a circle of radius r around (cx, cy) running into a tip at (cx, tipY).
void pinPath(cairo_t* cr, double cx, double cy, double r, double tipY) {
    double beta = std::acos(r / (tipY - cy));
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy, r, kPi / 2 + beta, 2 * kPi + kPi / 2 - beta);
    cairo_line_to(cr, cx, tipY);
    cairo_close_path(cr);
}

// An arrow head pointing in direction `angle` (radians, 0 = up) with its tip at (x, y).
void arrowHead(cairo_t* cr, double x, double y, double angle, double size) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rotate(cr, angle);
    polygon(cr, {{0, 0}, {-size, size}, {size, size}});
    cairo_restore(cr);
    fill(cr, kBlack);
}

// ---- map rotation and follow-mode button ------------------------------------------

// A compass needle; `active` draws the north half solid, otherwise as an outline.
void compass(cairo_t* cr, bool active) {
    circle(cr, 16, 16, 14);
    stroke(cr, kBlack, 2);
    polygon(cr, {{16, 5}, {20.5, 16}, {11.5, 16}});
    if (active) {
        fill(cr, kBlack);
    } else {
        stroke(cr, kBlack, 1.5);
    }
    polygon(cr, {{16, 27}, {20.5, 16}, {11.5, 16}});
    stroke(cr, kBlack, 1.5);
}

// Compass with a location arrow in the lower right corner: follow mode on or off.
void followMode(cairo_t* cr, bool following, bool compassActive) {
    cairo_save(cr);
    cairo_translate(cr, 0, 0);
    cairo_scale(cr, 0.75, 0.75);
    compass(cr, compassActive);
    cairo_restore(cr);
    cairo_save(cr);
    cairo_translate(cr, 22, 22);
    cairo_rotate(cr, kPi / 4);
    polygon(cr, {{0, -8}, {6, 7}, {0, 3.5}, {-6, 7}});
    cairo_restore(cr);
    if (following) {
        fill(cr, kBlack);
    } else {
        stroke(cr, kBlack, 1.5);
    }
}

// ---- level switcher -----------------------------------------------------------------

void chevron(cairo_t* cr, bool up) {
    if (up) {
        cairo_move_to(cr, 3, 10);
        cairo_line_to(cr, 12, 2);
        cairo_line_to(cr, 21, 10);
    } else {
        cairo_move_to(cr, 3, 2);
        cairo_line_to(cr, 12, 10);
        cairo_line_to(cr, 21, 2);
    }
    stroke(cr, kBlack, 2.5);
}

void targetIndicator(cairo_t* cr) {
    circle(cr, 6, 6, 4.8);
    stroke(cr, kBlack, 1.6);
    circle(cr, 6, 6, 2);
    fill(cr, kBlack);
}

// A small triangle pointing at the level label from its side of the switcher.
void levelIndicator(cairo_t* cr, bool onRight) {
    if (onRight) {
        polygon(cr, {{8, 1}, {1, 6}, {8, 11}});
    } else {
        polygon(cr, {{0, 1}, {7, 6}, {0, 11}});
    }
    fill(cr, kBlack);
}

// ---- markers ----------------------------------------------------------------------

void defaultMarker(cairo_t* cr, double w, double h) {
    double r = w * 0.36;
    pinPath(cr, w / 2, r + 1, r, h - 0.5);
    circle(cr, w / 2, r + 1, r * 0.4);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    fill(cr, kBlack);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
}

// Beacon in its own colours: grey idle, blue ranged, green in use.
void beacon(cairo_t* cr, Rgba colour) {
    circle(cr, 11, 11, 10);
    fill(cr, colour);
    circle(cr, 11, 11, 10);
    stroke(cr, {1, 1, 1, 0.9}, 1.2);
}

// The venue pin is drawn white with a grey rim so it reads without a colour; callers
// usually fill it with the marker's background colour.
void venuePin(cairo_t* cr) {
    pinPath(cr, 20, 18.5, 17, 39.5);
    fill(cr, kWhite);
    pinPath(cr, 20, 18.5, 17, 39.5);
    stroke(cr, {0.55, 0.55, 0.55, 1}, 1);
}

// Drawn on top of the composed pin: only a soft shade along the lower outline, so it
// never covers the logo inside.
void venuePinShadow(cairo_t* cr) {
    cairo_save(cr);
    cairo_rectangle(cr, 0, 24, 44, 20);
    cairo_clip(cr);
    pinPath(cr, 20, 19.5, 17.5, 41);
    stroke(cr, {0, 0, 0, 0.22}, 1.5);
    cairo_restore(cr);
    cairo_save(cr);
    cairo_translate(cr, 20, 42);
    cairo_scale(cr, 6, 1.5);
    circle(cr, 0, 0, 1);
    cairo_restore(cr);
    fill(cr, {0, 0, 0, 0.25});
}

// Facility background in its own colour: a rounded square whose top-left 28-point
// square holds the logo, with a pointer below it.
void facilityMarker(cairo_t* cr) {
    roundedRect(cr, 0.5, 0.5, 27, 27, 6);
    polygon(cr, {{9, 27}, {14, 35.5}, {19, 27}});
    fill(cr, {0.27, 0.35, 0.39, 1});
}

// Generic shop bag for venues without a logo.
void emptyVenueCategory(cairo_t* cr) {
    roundedRect(cr, 5, 10, 18, 15, 2.5);
    fill(cr, kBlack);
    cairo_move_to(cr, 10, 12);
    cairo_line_to(cr, 10, 8);
    cairo_arc(cr, 14, 8, 4, kPi, 2 * kPi);
    cairo_line_to(cr, 18, 12);
    stroke(cr, kBlack, 2);
}

// ---- navigation ---------------------------------------------------------------------

void routing(cairo_t* cr) {
    circle(cr, 6, 19, 3);
    fill(cr, kBlack);
    cairo_move_to(cr, 6, 16);
    cairo_curve_to(cr, 6, 8, 18, 16, 18, 7);
    stroke(cr, kBlack, 2);
    arrowHead(cr, 18, 2, 0, 4.5);
}

void directionArrow(cairo_t* cr) {
    polygon(cr, {{12, 1}, {22, 22}, {12, 17}, {2, 22}});
    fill(cr, kBlack);
}

void target(cairo_t* cr) {
    cairo_move_to(cr, 6, 22);
    cairo_line_to(cr, 6, 2.5);
    stroke(cr, kBlack, 2);
    polygon(cr, {{7, 3}, {20, 7.5}, {7, 12}});
    fill(cr, kBlack);
}

void upDownArrow(cairo_t* cr, double x, bool up) {
    cairo_move_to(cr, x, up ? 12 : 3);
    cairo_line_to(cr, x, up ? 4 : 11);
    stroke(cr, kBlack, 2);
    if (up) {
        arrowHead(cr, x, 1.5, 0, 3.5);
    } else {
        arrowHead(cr, x, 14, kPi, 3.5);
    }
}

void stairs(cairo_t* cr, bool up) {
    polygon(cr, {{2, 22}, {2, 18}, {7, 18}, {7, 14}, {12, 14}, {12, 10}, {17, 10}, {17, 22}});
    fill(cr, kBlack);
    upDownArrow(cr, 20.5, up);
}

void elevator(cairo_t* cr, bool up) {
    roundedRect(cr, 3, 3, 18, 19, 2);
    stroke(cr, kBlack, 1.8);
    cairo_save(cr);
    cairo_translate(cr, 0, 4);
    if (up) {
        polygon(cr, {{12, 2.5}, {17, 8}, {7, 8}});
    } else {
        polygon(cr, {{12, 13.5}, {17, 8}, {7, 8}});
    }
    cairo_restore(cr);
    fill(cr, kBlack);
}

void escalator(cairo_t* cr, bool up) {
    cairo_move_to(cr, 2, 21);
    cairo_line_to(cr, 7, 21);
    cairo_line_to(cr, 16, 10);
    cairo_line_to(cr, 22, 10);
    stroke(cr, kBlack, 3);
    circle(cr, 9, 10, 2.2);
    fill(cr, kBlack);
    cairo_move_to(cr, 9, 13);
    cairo_line_to(cr, 9, 17);
    stroke(cr, kBlack, 2);
    upDownArrow(cr, 20, up);
}

// Turn-by-turn icons: a road line that bends by `turnDegrees` (negative = left).
void turnArrow(cairo_t* cr, double turnDegrees) {
    double angle = turnDegrees * kPi / 180.0;
    double bendX = 16;
    double bendY = 16;
    double length = 11;
    double endX = bendX + std::sin(angle) * length;
    double endY = bendY - std::cos(angle) * length;
    cairo_move_to(cr, bendX, 30);
    cairo_line_to(cr, bendX, bendY);
    cairo_line_to(cr, endX, endY);
    stroke(cr, kBlack, 3.5);
    arrowHead(cr, endX + std::sin(angle) * 3, endY - std::cos(angle) * 3, angle, 6);
}

void uTurn(cairo_t* cr) {
    cairo_move_to(cr, 20, 30);
    cairo_line_to(cr, 20, 13);
    cairo_arc_negative(cr, 14, 13, 6, 0, kPi);
    cairo_line_to(cr, 8, 20);
    stroke(cr, kBlack, 3.5);
    arrowHead(cr, 8, 27, kPi, 6);
}

void durationIcon(cairo_t* cr) {
    circle(cr, 10, 10, 8);
    stroke(cr, kBlack, 1.8);
    cairo_move_to(cr, 10, 5);
    cairo_line_to(cr, 10, 10);
    cairo_line_to(cr, 14, 12);
    stroke(cr, kBlack, 1.8);
}

void distanceIcon(cairo_t* cr) {
    cairo_move_to(cr, 2, 14);
    cairo_line_to(cr, 18, 14);
    stroke(cr, kBlack, 1.8);
    for (double x : {2.0, 10.0, 18.0}) {
        cairo_move_to(cr, x, 9);
        cairo_line_to(cr, x, 17);
        stroke(cr, kBlack, 1.8);
    }
}

// ---- position marker ----------------------------------------------------------------

constexpr Rgba kPositionBlue{0.12, 0.53, 0.90, 1};

// Dot and direction wedge share one colour so that tinting keeps them one shape.
void positionMarker(cairo_t* cr, bool withDirection) {
    if (withDirection) {
        polygon(cr, {{16, 1.5}, {21.5, 10}, {10.5, 10}});
        fill(cr, kPositionBlue);
    }
    circle(cr, 16, 16, 7);
    fill(cr, kPositionBlue);
}

// A white disc under the dot, with a faint shade, so the dot stands out on any plan.
void positionBackground(cairo_t* cr) {
    circle(cr, 16, 16.5, 10.5);
    fill(cr, {0, 0, 0, 0.18});
    circle(cr, 16, 16, 10);
    fill(cr, kWhite);
}

std::vector<ImageRecipe> bundleImages() {
    return {
        {"compass_active", 32, 32, [](cairo_t* cr) { compass(cr, true); }},
        {"compass_inactive", 32, 32, [](cairo_t* cr) { compass(cr, false); }},
        {"followmode_active_compass_active", 32, 32,
         [](cairo_t* cr) { followMode(cr, true, true); }},
        {"followmode_active_compass_inactive", 32, 32,
         [](cairo_t* cr) { followMode(cr, true, false); }},
        {"followmode_inactive_compass_inactive", 32, 32,
         [](cairo_t* cr) { followMode(cr, false, false); }},
        {"ArrowUp", 24, 12, [](cairo_t* cr) { chevron(cr, true); }},
        {"ArrowDown", 24, 12, [](cairo_t* cr) { chevron(cr, false); }},
        {"targetindicator", 12, 12, targetIndicator},
        {"levelindicatorLeft", 9, 12, [](cairo_t* cr) { levelIndicator(cr, false); }},
        {"levelindicatorRight", 9, 12, [](cairo_t* cr) { levelIndicator(cr, true); }},
        {"default_marker", 24, 32, [](cairo_t* cr) { defaultMarker(cr, 24, 32); }},
        {"default-marker-pin", 24, 24, [](cairo_t* cr) { defaultMarker(cr, 24, 24); }},
        {"beacon", 22, 22,
         [](cairo_t* cr) {
             beacon(cr, {0.55, 0.58, 0.62, 1});
         }},
        {"beacon_active", 22, 22,
         [](cairo_t* cr) {
             beacon(cr, {0.13, 0.47, 0.85, 1});
         }},
        {"beacon_used", 22, 22,
         [](cairo_t* cr) {
             beacon(cr, {0.18, 0.65, 0.32, 1});
         }},
        {"venue-marker-pin", 40, 40, venuePin},
        {"venue-marker-pin-shadow", 44, 44, venuePinShadow},
        {"facility-marker", 28, 36, facilityMarker},
        {"emptyVenueCategory", 28, 28, emptyVenueCategory},
        {"routing", 24, 24, routing},
        {"direction_arrow", 24, 24, directionArrow},
        {"target", 24, 24, target},
        {"stairs_up", 24, 24, [](cairo_t* cr) { stairs(cr, true); }},
        {"stairs_down", 24, 24, [](cairo_t* cr) { stairs(cr, false); }},
        {"elevator_up", 24, 24, [](cairo_t* cr) { elevator(cr, true); }},
        {"elevator_down", 24, 24, [](cairo_t* cr) { elevator(cr, false); }},
        {"escalator_up", 24, 24, [](cairo_t* cr) { escalator(cr, true); }},
        {"escalator_down", 24, 24, [](cairo_t* cr) { escalator(cr, false); }},
        {"nav_forward", 32, 32, [](cairo_t* cr) { turnArrow(cr, 0); }},
        {"nav_leftturn", 32, 32, [](cairo_t* cr) { turnArrow(cr, -90); }},
        {"nav_rightturn", 32, 32, [](cairo_t* cr) { turnArrow(cr, 90); }},
        {"nav_bearleft", 32, 32, [](cairo_t* cr) { turnArrow(cr, -45); }},
        {"nav_bearright", 32, 32, [](cairo_t* cr) { turnArrow(cr, 45); }},
        {"nav_uturn", 32, 32, uTurn},
        {"navigation_duration", 20, 20, durationIcon},
        {"navigation_distance", 20, 20, distanceIcon},
        {"position-marker-arrow", 32, 32, [](cairo_t* cr) { positionMarker(cr, true); }},
        {"position-marker-dot", 32, 32, [](cairo_t* cr) { positionMarker(cr, false); }},
        {"position_background", 32, 32, positionBackground},
    };
}

bool writeImage(const ImageRecipe& recipe, const std::string& folder) {
    int pixelWidth = static_cast<int>(std::lround(recipe.width * kScale));
    int pixelHeight = static_cast<int>(std::lround(recipe.height * kScale));
    cairo_surface_t* surface =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pixelWidth, pixelHeight);
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, kScale, kScale);
    recipe.draw(cr);
    cairo_destroy(cr);
    std::string path = folder + "/" + recipe.name + "@2x.png";
    cairo_status_t status = cairo_surface_write_to_png(surface, path.c_str());
    cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS) {
        std::fprintf(stderr, "cannot write %s: %s\n", path.c_str(), cairo_status_to_string(status));
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <bundle-folder>\n", argv[0]);
        return 2;
    }
    bool ok = true;
    for (const ImageRecipe& recipe : bundleImages()) {
        ok = writeImage(recipe, argv[1]) && ok;
    }
    cairo_debug_reset_static_data();
    return ok ? 0 : 1;
}
