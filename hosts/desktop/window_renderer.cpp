/*
 * Matches renderer names exactly and case-sensitively, so "GLES" yields nothing.
 */
#include "hosts/desktop/window_renderer.h"

std::optional<WindowRenderer> windowRendererNamed(std::string_view name) {
  if (name == "software") return WindowRenderer::Software;
  if (name == "gles") return WindowRenderer::Gles;
  return std::nullopt;
}
