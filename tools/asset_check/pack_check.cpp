/*
 * Walks a built pack for scene documents and then for particle definitions, and gathers the
 * findings in one PackReport. checkPack must first point the shared FileUtils at the pack, because
 * both check functions read files and test references through that singleton. Each check takes one
 * pack-relative path, raises a counter and appends lines to the report, so a bad file does not
 * stop the others from being checked.
 */
#include "tools/asset_check/pack_check.h"

#include <algorithm>

#include "engine/document/asset_references.h"
#include "engine/document/scene_parser.h"
#include "engine/platform/file_utils.h"
#include "engine/scene/particle_definition.h"

namespace asset_check {
namespace {

namespace fs = std::filesystem;
using engine::AssetReference;
using engine::FileUtils;

void checkDocument(const std::string& file, PackReport& report) {
  ++report.documents;
  const std::optional<std::string> text = FileUtils::instance().readText(file);
  engine::ParseReport parse;
  std::optional<engine::SceneDescription> scene;
  if (text) scene = engine::parseSceneDocument(*text, parse);
  for (const std::string& warning : parse.warnings)
    report.warnings.push_back(file + ": " + warning);
  // Warnings are copied before this test, so a document that fails to parse still shows the ones
  // it collected. parse.error is used only when there was text to parse.
  if (!scene) {
    report.problems.push_back(file + ": " + (text ? parse.error : "unreadable"));
    return;
  }
  for (const AssetReference& reference : engine::assetReferences(*scene)) {
    if (FileUtils::instance().exists(reference.path)) continue;
    const char* kind =
        reference.kind == AssetReference::Kind::Picture ? "picture" : "particle definition";
    report.problems.push_back(file + ": " + reference.where + ": missing " + kind + " \"" +
                              reference.path + "\"");
  }
}

void checkParticleDefinition(const std::string& file, PackReport& report) {
  ++report.particleDefinitions;
  const std::optional<std::string> text = FileUtils::instance().readText(file);
  const auto written = text ? engine::parseParticleDefinition(*text) : std::nullopt;
  if (!written) {
    report.problems.push_back(file + ": not a particle definition");
    return;
  }
  // A definition that names no texture passes without a lookup.
  if (written->textureFileName.empty()) return;
  // The engine's own lookup says where the texture would be taken from.
  const engine::ParticleDefinition* loaded = engine::ParticleDefinitions::instance().get(file);
  // A null definition and an empty resolved name are handled alike. The messages quote the name as
  // written in the file, not the resolved one.
  const std::string texture = loaded ? loaded->textureFileName : std::string();
  if (texture.empty()) {
    report.problems.push_back(file + ": texture path \"" + written->textureFileName +
                              "\" refused (it leaves the asset folders)");
  } else if (!FileUtils::instance().exists(texture)) {
    report.problems.push_back(file + ": missing particle texture \"" + written->textureFileName +
                              "\"");
  }
}

// Pack files with the extension, as paths relative to the pack root, sorted.
std::vector<std::string> filesEndingIn(const fs::path& root, const std::string& extension) {
  std::vector<std::string> files;
  std::error_code error;
  for (fs::recursive_directory_iterator it(root, error), end; !error && it != end;
       it.increment(error)) {
    if (it->is_regular_file() && it->path().extension() == extension) {
      // Purely textual: with root "out/pack", "out/pack/misc/a.csb" becomes "misc/a.csb", a name
      // the lookup can resolve under the resource root.
      files.push_back(it->path().lexically_relative(root).generic_string());
    }
  }
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace

PackReport checkPack(const fs::path& packRoot) {
  FileUtils& files = FileUtils::instance();
  files.setResourceRoot(packRoot.string());
  files.clearSearchPaths();
  for (const char* folder : kSearchFolders) files.addSearchPath(folder);
  // Names such as "misc/a.plist" can recur in another pack, so definitions held from before are
  // dropped ahead of the checks.
  engine::ParticleDefinitions::instance().clear();

  PackReport report;
  for (const std::string& file : filesEndingIn(packRoot, ".csb")) checkDocument(file, report);
  // Every .plist in the pack is taken for a particle definition; one of another sort is reported
  // as a problem.
  for (const std::string& file : filesEndingIn(packRoot, ".plist")) {
    checkParticleDefinition(file, report);
  }
  return report;
}

}  // namespace asset_check
