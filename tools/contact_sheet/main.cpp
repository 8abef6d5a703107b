// contact_sheet: lays screenshots out on one picture, in rows, each scaled down with its name
// underneath (the file's name as words: "whole-02-face-spa.png" is "02 face spa").
// Usage: contact_sheet OUT.png COLUMNS SHOT.png...
// Exits non-zero when a shot cannot be read or the sheet cannot be written.
#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

// Sizes are in sheet pixels. A cell is a tile with a label strip under it, and one gap separates
// neighbouring cells and edges the sheet.
constexpr double kTileWidth = 480;
constexpr double kTileHeight = 320;
constexpr double kGap = 16;
constexpr double kLabelHeight = 30;

using Surface = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;

// A shot's label: its file name without the script's prefix ("whole-", "sheet-"), dashes as
// spaces, so that the picture reads as the game rather than as a listing of files.
std::string labelOf(const std::string& path) {
  std::string name = std::filesystem::path(path).stem().string();
  const std::size_t dash = name.find('-');
  if (dash != std::string::npos && dash + 1 < name.size() && std::isdigit(name[dash + 1])) {
    name.erase(0, dash + 1);
  }
  std::replace(name.begin(), name.end(), '-', ' ');
  return name;
}

// Cairo reports a failed load through an error surface, not a null pointer, so the status decides.
// The owner is built first, so the error surface is freed too, and the caller only has to test for
// null.
Surface readPng(const std::string& path) {
  Surface surface(cairo_image_surface_create_from_png(path.c_str()), cairo_surface_destroy);
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return {nullptr, nullptr};
  return surface;
}

void drawTile(cairo_t* cr, cairo_surface_t* shot, const std::string& label, double x, double y) {
  double width = cairo_image_surface_get_width(shot);
  double height = cairo_image_surface_get_height(shot);
  // The smaller ratio keeps the whole shot inside the tile: 1920x1080 gives min(0.25, 0.296), so
  // it is drawn at 480x270 with 25 pixels spare above and below. Shots smaller than the tile are
  // enlarged.
  double scale = std::min(kTileWidth / width, kTileHeight / height);
  // Save and restore confine the shift and scale to the shot, so the frame and label below use
  // plain sheet coordinates.
  cairo_save(cr);
  cairo_translate(cr, x + (kTileWidth - width * scale) / 2, y + (kTileHeight - height * scale) / 2);
  cairo_scale(cr, scale, scale);
  cairo_set_source_surface(cr, shot, 0, 0);
  // The filter belongs to the current source pattern, so it has to be set after the source.
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
  cairo_paint(cr);
  cairo_restore(cr);
  cairo_set_source_rgb(cr, 0.6, 0.6, 0.65);
  cairo_set_line_width(cr, 1);
  // A stroke straddles its path, so the half-pixel offset puts the one-pixel line on whole pixels
  // just outside the tile.
  cairo_rectangle(cr, x - 0.5, y - 0.5, kTileWidth + 1, kTileHeight + 1);
  cairo_stroke(cr);
  cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  cairo_set_font_size(cr, 18);
  cairo_text_extents_t extents;
  cairo_text_extents(cr, label.c_str(), &extents);
  // Subtracting the bearing centres the visible ink rather than the pen origin.
  cairo_move_to(cr, x + (kTileWidth - extents.width) / 2 - extents.x_bearing,
                y + kTileHeight + kLabelHeight - 8);
  cairo_set_source_rgb(cr, 0.2, 0.2, 0.25);
  cairo_show_text(cr, label.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: contact_sheet OUT.png COLUMNS SHOT.png...\n");
    return 2;
  }
  int columns = std::max(1, std::atoi(argv[2]));
  std::vector<Surface> shots;
  std::vector<std::string> labels;
  for (int i = 3; i < argc; ++i) {
    Surface shot = readPng(argv[i]);
    if (!shot) {
      std::fprintf(stderr, "contact_sheet: cannot read %s\n", argv[i]);
      return 1;
    }
    shots.push_back(std::move(shot));
    labels.push_back(labelOf(argv[i]));
  }
  int count = static_cast<int>(shots.size());
  columns = std::min(columns, count);
  int rows = (count + columns - 1) / columns;
  int width = static_cast<int>(kGap + columns * (kTileWidth + kGap));
  int height = static_cast<int>(kGap + rows * (kTileHeight + kLabelHeight + kGap));
  Surface sheet(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height),
                cairo_surface_destroy);
  std::unique_ptr<cairo_t, decltype(&cairo_destroy)> context(cairo_create(sheet.get()),
                                                             cairo_destroy);
  cairo_t* cr = context.get();
  cairo_set_source_rgb(cr, 0.96, 0.96, 0.97);
  cairo_paint(cr);
  for (int i = 0; i < count; ++i) {
    double x = kGap + (i % columns) * (kTileWidth + kGap);
    double y = kGap + (i / columns) * (kTileHeight + kLabelHeight + kGap);
    drawTile(cr, shots[i].get(), labels[i], x, y);
  }
  if (cairo_surface_write_to_png(sheet.get(), argv[1]) != CAIRO_STATUS_SUCCESS) {
    std::fprintf(stderr, "contact_sheet: cannot write %s\n", argv[1]);
    return 1;
  }
  std::printf("contact_sheet: %d shot(s) in %s\n", count, argv[1]);
  context.reset();
  sheet.reset();
  shots.clear();
  cairo_debug_reset_static_data();  // so a leak checker sees a clean exit
  FcFini();
  return 0;
}
