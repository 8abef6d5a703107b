/*
 * Turns the source tree into a list of jobs without making any output yet. planPack checks the top
 * level, then feeds the files of each known folder to a Planner, which expands recipes into one
 * job per instance and turns other files into plain copies. Recipes are parsed here, while
 * painting, sound rendering and copying wait inside each job's produce function. Faults in names,
 * recipes or paths throw, so no partial list is returned.
 */
#include "tools/asset_gen/pack_plan.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>

#include "tools/asset_gen/picture.h"
#include "tools/asset_gen/recipe_error.h"
#include "tools/asset_gen/recipe_reader.h"
#include "tools/asset_gen/sound.h"

namespace asset_gen {
namespace fs = std::filesystem;
namespace {

// These are matched against the file's extension, so "icons.pictures" is a picture recipe; a file
// with any other extension is copied as it is.
constexpr const char* kPictureRecipe = ".pictures";
constexpr const char* kSoundRecipe = ".sounds";

std::optional<std::string> readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream bytes;
  bytes << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return bytes.str();
}

// Editor leftovers and hidden files are not part of the pack.
bool isIgnored(const fs::path& path) {
  std::string name = path.filename().string();
  return name.empty() || name[0] == '.' || name.back() == '~';
}

// A recipe may only write below its own folder: no absolute paths, no "..", no empty parts.
// A sound may also be named without any extension, where the game asks for it so: it is still
// an MP3, and the audio layer knows it by its content.
void checkOutputPath(const std::string& path, const std::string& extension) {
  bool bad = path.empty() || path[0] == '/' || path.find('\\') != std::string::npos ||
             path.find("//") != std::string::npos || path.back() == '/';
  // Compares whole path parts, so "a/../b.png" is refused while "a..b.png" is allowed.
  for (const fs::path& part : fs::path(path)) bad = bad || part == ".." || part == ".";
  if (bad)
    throw RecipeError("output path \"" + path + "\" must be relative and stay below the recipe");
  // For sounds "click" and "click.mp3" both pass, but "click.ogg" does not.
  const bool bareSound = extension == ".mp3" && !fs::path(path).has_extension();
  if (!path.ends_with(extension) && !bareSound)
    throw RecipeError("output path \"" + path + "\" must end in " + extension);
}

std::vector<fs::path> sortedFiles(const fs::path& folder) {
  std::vector<fs::path> files;
  for (auto it = fs::recursive_directory_iterator(folder); it != fs::recursive_directory_iterator();
       ++it) {
    if (isIgnored(it->path())) {
      // Skipping the folder's own entry is not enough: the files inside may have ordinary names
      // and would still be visited.
      if (it->is_directory()) it.disable_recursion_pending();
      continue;
    }
    if (it->is_regular_file()) files.push_back(it->path());
  }
  // Directory iteration has no promised order; sorting keeps the job list, and which fault is met
  // first, the same from run to run.
  std::sort(files.begin(), files.end());
  return files;
}

class Planner {
 public:
  explicit Planner(const fs::path& root) : root_(root) {}

  void addFile(const fs::path& file) {
    std::string extension = file.extension().string();
    if (extension == kPictureRecipe) {
      addRecipe(file, "picture", ".png",
                [](const RecipeInstance& instance, const std::string& name) {
                  PictureDesign design = parsePicture(instance, name);
                  // The lambda owns a copy of the design, because it runs after the parsed
                  // instance is gone and possibly on another thread.
                  return [design] { return paintPicture(design); };
                });
    } else if (extension == kSoundRecipe) {
      addRecipe(file, "sound", ".mp3", [](const RecipeInstance& instance, const std::string& name) {
        SoundDesign design = parseSound(instance, name);
        return [design] { return renderSound(design); };
      });
    } else {
      // The file is read when the job runs, so an up-to-date copy is not read at all.
      addJob(file, fs::relative(file, root_).generic_string(), [file] { return readFile(file); });
    }
  }

  // Moves the jobs out, so call it once, after the last addFile.
  std::vector<AssetJob> take() { return std::move(jobs_); }

 private:
  template <typename MakeProducer>
  void addRecipe(const fs::path& file, const std::string& keyword, const std::string& extension,
                 MakeProducer makeProducer) {
    std::string name = fs::relative(file, root_).generic_string();
    std::optional<std::string> text = readFile(file);
    if (!text) throw RecipeError(name + ": cannot read the recipe");
    fs::path folder = fs::relative(file.parent_path(), root_);
    for (const RecipeInstance& instance : readRecipe(*text, name, keyword)) {
      atLine(name, instance.header.number,
             [&] { checkOutputPath(instance.outputPath, extension); });
      // Output paths start from the recipe's folder: "misc/icons.pictures" with the path
      // "small/on.png" gives "misc/small/on.png".
      std::string output = (folder / instance.outputPath).generic_string();
      // The recipe file is the source of every job it yields, so editing it makes all its outputs
      // stale.
      addJob(file, output, makeProducer(instance, name));
    }
  }

  void addJob(const fs::path& source, const std::string& output,
              std::function<std::optional<std::string>()> produce) {
    // emplace leaves an existing entry alone, so existing still names the first producer for the
    // message. Two jobs with one output would also write the same temporary file from different
    // threads.
    auto [existing, added] = producers_.emplace(output, source);
    if (!added) {
      throw RecipeError(output + " comes from both " + existing->second.string() + " and " +
                        source.string());
    }
    jobs_.push_back(AssetJob{source, output, std::move(produce)});
  }

  fs::path root_;
  std::map<std::string, fs::path> producers_;
  std::vector<AssetJob> jobs_;
};

}  // namespace

std::vector<AssetJob> planPack(const fs::path& sourceRoot) {
  // Only the top level is checked here. An unknown folder or a loose file stops the build instead
  // of being silently left out of the pack; hidden files and editor leftovers are passed over.
  for (const fs::directory_entry& entry : fs::directory_iterator(sourceRoot)) {
    if (isIgnored(entry.path())) continue;
    std::string name = entry.path().filename().string();
    bool known = std::find(kPackFolders.begin(), kPackFolders.end(), name) != kPackFolders.end();
    if (!known || !entry.is_directory()) {
      throw RecipeError(entry.path().string() +
                        ": the asset root holds only the folders Armatures, "
                        "misc, scenes, sounds, starsPop and promotion");
    }
  }
  Planner planner(sourceRoot);
  for (const char* folder : kPackFolders) {
    // A source tree need not have every folder; an absent one adds no jobs.
    if (!fs::is_directory(sourceRoot / folder)) continue;
    for (const fs::path& file : sortedFiles(sourceRoot / folder)) planner.addFile(file);
  }
  return planner.take();
}

}  // namespace asset_gen
