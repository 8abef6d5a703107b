// Which renderer the desktop window draws with: SDL's renderer API (the default, which works
// everywhere, accelerated where SDL finds a driver) or the GLES painter in an OpenGL ES 2 context,
// the path the Android app takes.
#pragma once

#include <optional>
#include <string_view>

enum class WindowRenderer { Software, Gles };

// "software" or "gles"; nothing for any other name.
std::optional<WindowRenderer> windowRendererNamed(std::string_view name);
