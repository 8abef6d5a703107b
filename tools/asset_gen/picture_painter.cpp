/*
 * Draws a parsed picture on an in-memory cairo surface and returns it as PNG bytes. paintPicture
 * first clears the surface to the background, then goes through the shapes in order, so later ones
 * cover earlier ones. Geometric shapes take two steps that share the context's current path:
 * tracePath builds it, then paintPath fills and strokes it and leaves it empty. Text joins at the
 * second step with its outlines as the path, while glows and emoji paint themselves. The helpers
 * index a shape's numbers without checking them, so they depend on the counts parsePicture
 * enforces.
 */
#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>

#include "tools/asset_gen/picture.h"

namespace asset_gen {
namespace {

constexpr const char* kFontFamily = "DejaVu Sans";
// Icons come from this colour emoji font (Debian's fonts-noto-color-emoji, SIL OFL 1.1).
constexpr const char* kEmojiFamily = "Noto Color Emoji";
constexpr double kPi = 3.14159265358979323846;

double radians(double degrees) {
  return degrees * kPi / 180;
}

void setColour(cairo_t* cr, const Colour& colour) {
  cairo_set_source_rgba(cr, colour.red, colour.green, colour.blue, colour.alpha);
}

// Adds a rectangle with quarter-circle corners. The radius is capped at half the shorter side, so
// a 40 by 10 box asking for 8 gets 5 and its short ends become half circles. Zero or less gives
// square corners.
void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
  r = std::min(r, std::min(w, h) / 2);
  if (r <= 0) {
    cairo_rectangle(cr, x, y, w, h);
    return;
  }
  // Without a new sub-path, cairo_arc would first draw a line from any current point. The arcs run
  // clockwise from the top right, and cairo joins each to the next with a straight edge.
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, radians(-90), 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, radians(90));
  cairo_arc(cr, x + r, y + h - r, r, radians(90), radians(180));
  cairo_arc(cr, x + r, y + r, r, radians(180), radians(270));
  cairo_close_path(cr);
}

// Needs at least one x y pair. The i + 1 test leaves out an odd last number instead of reading
// past the end.
void points(cairo_t* cr, const std::vector<double>& n, bool closed) {
  cairo_move_to(cr, n[0], n[1]);
  for (size_t i = 2; i + 1 < n.size(); i += 2) cairo_line_to(cr, n[i], n[i + 1]);
  if (closed) cairo_close_path(cr);
}

// Walks 2 * tips corners around the centre, alternating the two radii and starting straight up.
// Five tips put the corners 36 degrees apart: outer at -90, inner at -54, outer at -18.
void star(cairo_t* cr, double cx, double cy, double outer, double inner, int tips) {
  tips = std::max(tips, 2);
  for (int i = 0; i < 2 * tips; ++i) {
    double r = i % 2 == 0 ? outer : inner;
    double a = radians(-90) + kPi * i / tips;
    // The path is empty when a star begins, and cairo then treats the first line_to as a move.
    cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
  }
  cairo_close_path(cr);
}

// A heart `size` wide centred on (cx, cy): two lobes meeting in a point at the bottom.
void heart(cairo_t* cr, double cx, double cy, double size) {
  // Both curves run between the bottom tip and the notch between the lobes, the second mirroring
  // the first. For size 20 around y 0, the tip is at y 9 and the notch at y -4.5.
  double s = size / 2;
  cairo_move_to(cr, cx, cy + 0.9 * s);
  cairo_curve_to(cr, cx - 1.3 * s, cy + 0.1 * s, cx - 1.0 * s, cy - 1.0 * s, cx, cy - 0.45 * s);
  cairo_curve_to(cr, cx + 1.0 * s, cy - 1.0 * s, cx + 1.3 * s, cy + 0.1 * s, cx, cy + 0.9 * s);
  cairo_close_path(cr);
}

// Adds a unit circle under a moved and scaled matrix. The matrix is restored before anything is
// stroked, so the outline keeps an even width however flat the ellipse is. Radii of zero or less
// add nothing, because a zero scale would put the context in an error state.
void ellipse(cairo_t* cr, double cx, double cy, double rx, double ry) {
  if (rx <= 0 || ry <= 0) return;
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, rx, ry);
  cairo_new_sub_path(cr);
  cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
  cairo_restore(cr);
}

void tracePath(cairo_t* cr, const Shape& shape) {
  const std::vector<double>& n = shape.numbers;
  switch (shape.kind) {
    case ShapeKind::Rect:
      roundedRect(cr, n[0], n[1], n[2], n[3], shape.radius);
      break;
    case ShapeKind::Circle:
      ellipse(cr, n[0], n[1], n[2], n[2]);
      break;
    case ShapeKind::Ellipse:
      ellipse(cr, n[0], n[1], n[2], n[3]);
      break;
    case ShapeKind::Polygon:
      points(cr, n, true);
      break;
    case ShapeKind::Line:
      points(cr, n, false);
      break;
    case ShapeKind::Star:
      // The tip count is cut to a whole number, so 5.9 gives five tips.
      star(cr, n[0], n[1], n[2], n[3], static_cast<int>(n[4]));
      break;
    case ShapeKind::Heart:
      heart(cr, n[0], n[1], n[2]);
      break;
    case ShapeKind::Arc:
      // cairo_arc moves towards larger angles and adds full turns to an end below the start, so
      // 270 to 90 passes through three o'clock. The path stays open, so a stroke follows only the
      // curve.
      cairo_new_sub_path(cr);
      cairo_arc(cr, n[0], n[1], n[2], radians(n[3]), radians(n[4]));
      break;
    // paintPicture handles these kinds before it gets here; naming them keeps the switch complete.
    case ShapeKind::Glow:
    case ShapeKind::Text:
    case ShapeKind::Emoji:
      break;
  }
}

// Fill and stroke of the current path, fill first so the outline stays whole.
void paintPath(cairo_t* cr, const Shape& shape) {
  if (shape.fill && shape.shade) {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    // The extents give the top and bottom of the vertical gradient. The fill colour holds for the
    // first 30 percent: on a shape from y 100 to 200, blending starts at 130 and reaches the shade
    // at 200.
    cairo_fill_extents(cr, &x1, &y1, &x2, &y2);
    cairo_pattern_t* gradient = cairo_pattern_create_linear(0, y1, 0, y2);
    const Colour& top = *shape.fill;
    const Colour& bottom = *shape.shade;
    cairo_pattern_add_color_stop_rgba(gradient, 0.3, top.red, top.green, top.blue, top.alpha);
    cairo_pattern_add_color_stop_rgba(gradient, 1, bottom.red, bottom.green, bottom.blue,
                                      bottom.alpha);
    cairo_set_source(cr, gradient);
    cairo_fill_preserve(cr);
    // The context holds its own reference to the pattern, so this releases only ours.
    cairo_pattern_destroy(gradient);
  } else if (shape.fill) {
    setColour(cr, *shape.fill);
    cairo_fill_preserve(cr);
  }
  if (shape.stroke) {
    setColour(cr, *shape.stroke);
    cairo_set_line_width(cr, shape.strokeWidth);
    cairo_stroke_preserve(cr);
  }
  // The preserving calls above keep the path so that the stroke can reuse it. If it were not
  // dropped here, the next shape would be added to it and this one painted again.
  cairo_new_path(cr);
}

// A soft dot: the fill colour at the centre fading to transparent at radius r.
void paintGlow(cairo_t* cr, const Shape& shape) {
  const std::vector<double>& n = shape.numbers;
  // A recipe that gives only a stroke leaves the fill unset, and the glow is then white.
  Colour c = shape.fill.value_or(Colour{1, 1, 1, 1});
  cairo_pattern_t* gradient = cairo_pattern_create_radial(n[0], n[1], 0, n[0], n[1], n[2]);
  cairo_pattern_add_color_stop_rgba(gradient, 0, c.red, c.green, c.blue, c.alpha);
  // With radius 50 and an opaque fill, alpha is 0.7 at 20 pixels from the centre and 0 at 50.
  cairo_pattern_add_color_stop_rgba(gradient, 0.4, c.red, c.green, c.blue, c.alpha * 0.7);
  cairo_pattern_add_color_stop_rgba(gradient, 1, c.red, c.green, c.blue, 0);
  cairo_set_source(cr, gradient);
  cairo_arc(cr, n[0], n[1], n[2], 0, 2 * kPi);
  cairo_fill(cr);
  cairo_pattern_destroy(gradient);
}

// Text centred on (cx, cy) by its inked extents, so labels sit in the middle of their shapes.
void paintText(cairo_t* cr, const Shape& shape) {
  cairo_select_font_face(cr, kFontFamily, CAIRO_FONT_SLANT_NORMAL,
                         shape.bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, shape.fontSize);
  cairo_text_extents_t extents;
  cairo_text_extents(cr, shape.label.c_str(), &extents);
  // The bearings lead from the text origin to the top left of the ink. For a centre at y 50, a y
  // bearing of -12 and a height of 12, the baseline lands at 56 and the ink spans 44 to 56.
  cairo_move_to(cr, shape.numbers[0] - extents.x_bearing - extents.width / 2,
                shape.numbers[1] - extents.y_bearing - extents.height / 2);
  // Taking the outlines as a path gives text the same fill, shade and stroke handling as other
  // shapes.
  cairo_text_path(cr, shape.label.c_str());
  paintPath(cr, shape);
}

// Fontconfig falls back to another font silently; a pack drawn with boxes for icons must fail.
bool emojiFontInstalled() {
  static std::once_flag checked;
  static bool installed = false;
  // The lookup and its message happen once per process; threads arriving meanwhile wait for the
  // result.
  std::call_once(checked, [] {
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(kEmojiFamily));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcChar8* family = nullptr;
    // FcFontMatch returns the nearest font it has, so only the matched family name shows whether
    // the wanted one is there. The name belongs to the match and must be compared before that is
    // destroyed.
    installed = match && FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch &&
                std::string(reinterpret_cast<char*>(family)) == kEmojiFamily;
    if (match) FcPatternDestroy(match);
    FcPatternDestroy(pattern);
    if (!installed) std::fprintf(stderr, "asset_gen: the font %s is missing\n", kEmojiFamily);
  });
  return installed;
}

// True when the font has a glyph for every character of the text (glyph 0 is the empty box).
bool fontCovers(cairo_t* cr, const std::string& text) {
  // Starting from null makes cairo allocate the array, which cairo_glyph_free releases; it also
  // accepts the null left by a failure.
  cairo_glyph_t* glyphs = nullptr;
  int count = 0;
  cairo_status_t status = cairo_scaled_font_text_to_glyphs(
      cairo_get_scaled_font(cr), 0, 0, text.c_str(), static_cast<int>(text.size()), &glyphs, &count,
      nullptr, nullptr, nullptr);
  bool covered = status == CAIRO_STATUS_SUCCESS && count > 0;
  for (int i = 0; covered && i < count; ++i) covered = glyphs[i].index != 0;
  cairo_glyph_free(glyphs);
  return covered;
}

// A colour glyph centred on (cx, cy) by its inked extents, `size` pixels high; false (with a
// message) when the font has no picture for it.
bool paintEmoji(cairo_t* cr, const Shape& shape) {
  // The font must be selected and sized first, since fontCovers and the extents below read it from
  // the context.
  cairo_select_font_face(cr, kEmojiFamily, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, shape.numbers[2]);
  if (!fontCovers(cr, shape.label)) {
    std::fprintf(stderr, "asset_gen: %s has no icon for \"%s\"\n", kEmojiFamily,
                 shape.label.c_str());
    return false;
  }
  cairo_text_extents_t extents;
  cairo_text_extents(cr, shape.label.c_str(), &extents);
  // Corrects the font size to the inked height: size 64 with 80 pixels of ink gives 0.8. A glyph
  // without ink keeps 1, which avoids dividing by zero.
  double scale = extents.height > 0 ? shape.numbers[2] / extents.height : 1;
  cairo_save(cr);
  cairo_set_source_rgba(cr, 0, 0, 0, 1);  // colour glyphs are painted through the source's alpha
  // Moving the origin to the centre before scaling lets the unscaled extents below be used as they
  // are.
  cairo_translate(cr, shape.numbers[0], shape.numbers[1]);
  cairo_scale(cr, scale, scale);
  cairo_move_to(cr, -extents.x_bearing - extents.width / 2,
                -extents.y_bearing - extents.height / 2);
  cairo_show_text(cr, shape.label.c_str());
  // Showing text leaves a current point behind; a shape after it must not start from there.
  cairo_new_path(cr);
  cairo_restore(cr);
  return true;
}

cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

}  // namespace

std::optional<std::string> paintPicture(const PictureDesign& picture) {
  // The context is declared after the surface and so is destroyed before it. If the surface can't
  // be created, cairo returns an inert one, and the error shows up when the PNG is written.
  std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> surface(
      cairo_image_surface_create(CAIRO_FORMAT_ARGB32, picture.width, picture.height),
      cairo_surface_destroy);
  std::unique_ptr<cairo_t, decltype(&cairo_destroy)> context(cairo_create(surface.get()),
                                                             cairo_destroy);
  cairo_t* cr = context.get();
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  setColour(cr, picture.background);
  // SOURCE stores the background's alpha as given instead of blending it; OVER must be back before
  // the shapes are drawn.
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_paint(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  for (const Shape& shape : picture.shapes) {
    if (shape.kind == ShapeKind::Glow) {
      paintGlow(cr, shape);
    } else if (shape.kind == ShapeKind::Text) {
      paintText(cr, shape);
    } else if (shape.kind == ShapeKind::Emoji) {
      // One missing icon gives up the whole picture, so no PNG with a gap is returned.
      if (!emojiFontInstalled() || !paintEmoji(cr, shape)) return std::nullopt;
    } else {
      tracePath(cr, shape);
      paintPath(cr, shape);
    }
  }
  cairo_surface_flush(surface.get());
  std::string png;
  if (cairo_surface_write_to_png_stream(surface.get(), appendBytes, &png) != CAIRO_STATUS_SUCCESS) {
    return std::nullopt;
  }
  return png;
}

void releaseFontCaches() {
  // cairo goes first because its caches can still hold fontconfig objects, which FcFini expects to
  // have been released.
  cairo_debug_reset_static_data();
  FcFini();
}

}  // namespace asset_gen
