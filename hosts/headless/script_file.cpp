/*
 * Reads whole script files into memory and makes the reader that loads included scripts from the
 * main script's folder.
 */
#include "hosts/headless/script_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

std::optional<std::string> readScriptFile(const std::string& path, std::string* reason) {
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), std::fclose);
  std::string text;
  if (file) {
    char buffer[4096];
    while (const std::size_t read = std::fread(buffer, 1, sizeof buffer, file.get())) {
      text.append(buffer, read);
    }
    // A zero read means end or error, and ferror tells them apart. An empty file gives empty text.
    if (!std::ferror(file.get())) return text;
  }
  // A directory opens but does not read: errno says so (EISDIR).
  if (reason) *reason = std::strerror(errno);
  return std::nullopt;
}

PlayScriptReader besideScript(const std::string& scriptPath) {
  const std::filesystem::path folder = std::filesystem::path(scriptPath).parent_path();
  // The folder is captured by value, so the reader may outlive scriptPath.
  return [folder](const std::string& name) { return readScriptFile((folder / name).string()); };
}
