// Draws the editor's bitmaps with cairo: the panel background, the knob film strip, the two
// switch images and the preset menu's box. Usage: make_bitmaps <output folder>. The layout
// here matches Tessiva.uidesc.
#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <sys/stat.h>

namespace {

// Cairo angles are in radians and, because y grows downward, they turn clockwise from the positive
// x axis.
constexpr double kPi = 3.14159265358979323846;

// The palette (also in the UI description's <colors>).
struct Rgb {
    // Each component is in the 0 to 1 range that cairo_set_source_rgba expects.
    double r, g, b;
};
constexpr Rgb kPanelBack{0x1b / 255.0, 0x1e / 255.0, 0x24 / 255.0};
constexpr Rgb kSection{0x25 / 255.0, 0x29 / 255.0, 0x31 / 255.0};
constexpr Rgb kSectionEdge{0x34 / 255.0, 0x3a / 255.0, 0x45 / 255.0};
constexpr Rgb kWell{0x15 / 255.0, 0x18 / 255.0, 0x1d / 255.0};
constexpr Rgb kTrack{0x3a / 255.0, 0x41 / 255.0, 0x4d / 255.0};
constexpr Rgb kAccent{0xe8 / 255.0, 0xa3 / 255.0, 0x3d / 255.0};
constexpr Rgb kText{0xe6 / 255.0, 0xe9 / 255.0, 0xee / 255.0};
constexpr Rgb kDimText{0x8a / 255.0, 0x93 / 255.0, 0xa3 / 255.0};

void setColor(cairo_t* cr, const Rgb& c, double alpha = 1.0) { cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha); }

// Draws four quarter arcs clockwise, starting at the top right; each cairo_arc adds a straight
// line from the current point, and those lines are the straight sides. cairo_new_sub_path keeps
// the shape from joining the previous path. r must be at most half of w and h.
void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r)
{
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
    cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
    cairo_arc(cr, x + r, y + r, r, kPi, 3 * kPi / 2);
    cairo_close_path(cr);
}

// Draws one character at a time on the baseline y, moving right by each glyph's advance plus
// spacing. The font is chosen again on every call because the cairo context is shared between
// drawings.
void text(cairo_t* cr, const char* s, double x, double y, double size, bool bold, const Rgb& c, double spacing = 0.0)
{
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL,
                           bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, size);
    setColor(cr, c);
    // Letter by letter, for the spacing.
    for (const char* p = s; *p; ++p) {
        const char letter[2] = {*p, 0};
        cairo_move_to(cr, x, y);
        cairo_show_text(cr, letter);
        cairo_text_extents_t e;
        cairo_text_extents(cr, letter, &e);
        x += e.x_advance + spacing;
    }
}

// Adds up the advances the same way text does and counts spacing only between letters, so centring
// with this width matches what text draws: three letters with spacing 0.5 add 1.0. An empty string
// measures 0.
double textWidth(cairo_t* cr, const char* s, double size, bool bold, double spacing)
{
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL,
                           bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, size);
    double w = 0.0;
    int n = 0;
    for (const char* p = s; *p; ++p, ++n) {
        const char letter[2] = {*p, 0};
        cairo_text_extents_t e;
        cairo_text_extents(cr, letter, &e);
        w += e.x_advance;
    }
    return w + spacing * (n > 0 ? n - 1 : 0);
}

// Only reports a failure; the caller still destroys the surface either way.
bool save(cairo_surface_t* s, const std::string& folder, const char* name)
{
    const std::string path = folder + "/" + name;
    const bool ok = cairo_surface_write_to_png(s, path.c_str()) == CAIRO_STATUS_SUCCESS;
    if (!ok)
        std::fprintf(stderr, "make_bitmaps: cannot write %s\n", path.c_str());
    return ok;
}

// 760 x 372: header with the title, the knob section and the joystick section.
bool drawBackground(const std::string& folder)
{
    const int w = 760;
    const int h = 372;
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(s);

    // A vertical gradient that ends at the panel colour at the bottom edge.
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, h);
    cairo_pattern_add_color_stop_rgb(g, 0.0, 0x20 / 255.0, 0x24 / 255.0, 0x2b / 255.0);
    cairo_pattern_add_color_stop_rgb(g, 1.0, kPanelBack.r, kPanelBack.g, kPanelBack.b);
    cairo_set_source(cr, g);
    cairo_paint(cr);
    cairo_pattern_destroy(g);

    // Header: the name and what it is.
    text(cr, "TARNWICK", 24, 41, 24, true, kText, 3.0);
    text(cr, "STEREO FILTERED DELAY", 200, 40, 10, false, kDimText, 2.0);
    setColor(cr, kAccent);
    // A 40 px accent bar under the title.
    cairo_rectangle(cr, 24, 48, 40, 2);
    cairo_fill(cr);

    // Sections.
    cairo_set_line_width(cr, 1.0);
    // Each row is x, y, width, height. The half-pixel coordinates put 1 px strokes on pixel
    // centres so they stay sharp. The first section ends at 520.5 and the second starts at 536.5,
    // which leaves a 16 px gap.
    const double sections[2][4] = {{16.5, 68.5, 504, 288}, {536.5, 68.5, 208, 288}};
    for (const auto& r : sections) {
        roundedRect(cr, r[0], r[1], r[2], r[3], 10);
        setColor(cr, kSection);
        cairo_fill_preserve(cr);
        setColor(cr, kSectionEdge);
        cairo_stroke(cr);
    }
    // Between the two rows of knobs.
    setColor(cr, kSectionEdge);
    // The y value is on a half pixel for the same reason.
    cairo_move_to(cr, 32, 213.5);
    cairo_line_to(cr, 504, 213.5);
    cairo_stroke(cr);

    // The joystick's well.
    roundedRect(cr, 556.5, 100.5, 168, 168, 8);
    // The 168 px well starts 20 px inside the second section (536.5 + 20), and its right edge
    // 724.5 is also 20 px from that section's right edge 744.5.
    setColor(cr, kWell);
    cairo_fill_preserve(cr);
    setColor(cr, kSectionEdge);
    cairo_stroke(cr);

    // The context is done drawing; the surface keeps the pixels until it is destroyed after
    // saving.
    cairo_destroy(cr);
    const bool ok = save(s, folder, "background.png");
    cairo_surface_destroy(s);
    return ok;
}

// 101 images of 64 x 64, one per hundredth of the range, from 7:30 to 4:30 o'clock.
bool drawKnob(const std::string& folder)
{
    const int size = 64;
    const int images = 101;
    // A film strip: the frames are stacked vertically in one image 64 px wide and 6464 px tall.
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size * images);
    cairo_t* cr = cairo_create(s);
    // 0.75π points down-left (7:30). Adding the 1.5π sweep ends at 2.25π, which points down-right
    // (4:30).
    const double start = 0.75 * kPi;
    const double sweep = 1.5 * kPi;
    for (int i = 0; i < images; ++i) {
        // v runs from 0 to 1 in steps of 0.01. Frame 50 gives v 0.5 and an angle of 1.5π, so its
        // pointer is straight up.
        const double v = i / static_cast<double>(images - 1);
        const double cx = size / 2.0;
        // The centre of frame i is half a frame below that frame's top edge.
        const double cy = i * size + size / 2.0;
        const double angle = start + v * sweep;
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);

        // Track and value arc.
        cairo_set_line_width(cr, 4.0);
        setColor(cr, kTrack);
        cairo_arc(cr, cx, cy, 27.0, start, start + sweep);
        cairo_stroke(cr);
        // The first frame shows only the track, with no value arc.
        if (v > 0.0) {
            setColor(cr, kAccent);
            cairo_arc(cr, cx, cy, 27.0, start, angle);
            cairo_stroke(cr);
        }

        // Shadow, body, rim.
        setColor(cr, {0, 0, 0}, 0.35);
        // The shadow is 1.5 px lower than the body and a little larger, so it shows below the
        // body.
        cairo_arc(cr, cx, cy + 1.5, 21.5, 0, 2 * kPi);
        cairo_fill(cr);
        // The small circle up and left of the centre, blending out to the body's edge, makes the
        // body look lit from the upper left.
        cairo_pattern_t* body = cairo_pattern_create_radial(cx - 7, cy - 9, 2, cx, cy, 21);
        cairo_pattern_add_color_stop_rgb(body, 0.0, 0x55 / 255.0, 0x5c / 255.0, 0x69 / 255.0);
        cairo_pattern_add_color_stop_rgb(body, 1.0, 0x24 / 255.0, 0x28 / 255.0, 0x2f / 255.0);
        cairo_set_source(cr, body);
        cairo_arc(cr, cx, cy, 20.0, 0, 2 * kPi);
        // Keeps the circle's path so the rim stroke can follow it.
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(body);
        cairo_set_line_width(cr, 1.0);
        setColor(cr, kWell);
        cairo_stroke(cr);

        // Pointer.
        cairo_set_line_width(cr, 3.0);
        setColor(cr, kText);
        // The pointer runs along the value angle, from radius 7 out to radius 17.
        cairo_move_to(cr, cx + 7.0 * std::cos(angle), cy + 7.0 * std::sin(angle));
        cairo_line_to(cr, cx + 17.0 * std::cos(angle), cy + 17.0 * std::sin(angle));
        cairo_stroke(cr);
    }
    cairo_destroy(cr);
    const bool ok = save(s, folder, "knob.png");
    cairo_surface_destroy(s);
    return ok;
}

// Two images of 84 x 26, one above the other: the first item lit, then the second.
bool drawSwitch(const std::string& folder, const char* name, const char* first, const char* second,
                const Rgb& secondLit)
{
    const int w = 84;
    const int h = 26;
    // Two frames stacked vertically, each 26 px tall.
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, 2 * h);
    cairo_t* cr = cairo_create(s);
    for (int image = 0; image < 2; ++image) {
        const double y = image * h;
        roundedRect(cr, 0.5, y + 0.5, w - 1, h - 1, 6);
        setColor(cr, kWell);
        cairo_fill_preserve(cr);
        cairo_set_line_width(cr, 1.0);
        setColor(cr, kSectionEdge);
        cairo_stroke(cr);

        const double half = w / 2.0;
        // The lit half is 39 px wide, on the left in the first frame and on the right in the
        // second.
        roundedRect(cr, image == 0 ? 2.5 : half + 0.5, y + 2.5, half - 3, h - 5, 4.5);
        setColor(cr, image == 0 ? kAccent : secondLit);
        cairo_fill(cr);

        const char* items[2] = {first, second};
        for (int k = 0; k < 2; ++k) {
            const double tw = textWidth(cr, items[k], 9.5, true, 0.5);
            // Centres each label within its half. A label 20 px wide gets x 11 in the left half
            // and x 53 in the right half.
            const double x = k * half + (half - tw) / 2.0;
            // The lit item is drawn in the dark well colour on top of its fill; the other item is
            // dimmed.
            text(cr, items[k], x, y + 17, 9.5, true, k == image ? kWell : kDimText, 0.5);
        }
    }
    cairo_destroy(cr);
    const bool ok = save(s, folder, name);
    cairo_surface_destroy(s);
    return ok;
}

// 228 x 28: the preset menu's box, with an arrow at its right end that says it opens a list.
bool drawMenuBox(const std::string& folder)
{
    const int w = 228;
    const int h = 28;
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(s);
    roundedRect(cr, 0.5, 0.5, w - 1, h - 1, 6);
    setColor(cr, kWell);
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 1.0);
    setColor(cr, kSectionEdge);
    cairo_stroke(cr);

    // The arrow's centre is 16 px from the right edge and halfway down the box.
    const double cx = w - 16.0;
    const double cy = h / 2.0;
    // A downward chevron, 9 px wide and 4.5 px tall.
    cairo_move_to(cr, cx - 4.5, cy - 2.0);
    cairo_line_to(cr, cx, cy + 2.5);
    cairo_line_to(cr, cx + 4.5, cy - 2.0);
    cairo_set_line_width(cr, 1.8);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    setColor(cr, kDimText);
    cairo_stroke(cr);

    cairo_destroy(cr);
    const bool ok = save(s, folder, "menu_box.png");
    cairo_surface_destroy(s);
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_bitmaps <output folder>\n");
        // The argument count is wrong, so the program stops before drawing anything.
        return 2;
    }
    const std::string folder = argv[1];
    // The result is ignored; if the folder cannot be made, the failure shows up when the PNGs are
    // saved.
    mkdir(folder.c_str(), 0755);
    bool ok = drawBackground(folder);
    // Drawing comes before && ok, so every bitmap is still attempted after an earlier one fails.
    ok = drawKnob(folder) && ok;
    ok = drawSwitch(folder, "switch_delaystate.png", "COMB", "DELAY", kAccent) && ok;
    ok = drawSwitch(folder, "switch_active.png", "ON", "OFF", kTrack) && ok;
    ok = drawMenuBox(folder) && ok;
    // Frees cairo's static caches so a leak checker reports nothing from them at exit.
    cairo_debug_reset_static_data();
    // Exits with 1 if any image failed to save.
    return ok ? 0 : 1;
}
