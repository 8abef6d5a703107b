// Frames as a phone draws them: two laps of the whole game (tests/play/whole_game.play, then its
// stations again from the map) on the headless host with every frame drawn, by the software
// painter (gles 0) or the GLES painter in an EGL context (gles 1; Mesa's llvmpipe where there
// is no GPU), with the disk quiet (disk_load 0) or with another process writing and syncing
// files beside the data directory all along (disk_load 1). Per run:
// - frames, median_ms; longest_ms and longest_cpu_ms: the longest frame anywhere in the play in
//   wall and main-thread CPU time (a busy machine lengthens the first, not the second),
//   longest_over_33ms and longest_over_33ms_cpu: the frames longer than a frame's 33.3 ms;
//   photo_longest_ms (and _cpu_ms): the longest frame that drew a photo; host_wait_longest_ms:
//   the longest wait of the host between two frames, outside both (for a photo's file, a network
//   answer, the picture decoders given the rest of a frame's interval);
// - per change of scene its longest frame (MakeUp1, MakeUp1_cpu, ... as in
//   bench/scene_change_bench.cpp: from the frame that asked for it, which builds the new screen
//   and draws the old one, to the end of its entrance) and the first frame that draws the new
//   screen (MakeUp1_first, MakeUp1_first_cpu); first_visits_ms / later_visits_ms (and _cpu_ms):
//   the longest frame of any change to a scene seen for the first time, and to one seen before;
//   first_frame_first_visits_ms / first_frame_later_visits_ms (and _cpu_ms): the longest first
//   frame of a screen on a first visit, and on a later one;
//   pictures_MakeUp, ...: the pixels of the pictures each screen asks for (MiB, the largest of its
//   visits);
// - peak_MiB: the peak resident memory of the run; with GLES also mesa_libs_MiB (Mesa's and
//   LLVM's libraries, resident at the end), mesa_before_game_MiB (what making the context and
//   drawing a few frames took before the game started: those libraries, compiled shaders and
//   working memory), gl_textures_MiB (pictures held in the GL context at the moment of
//   own_peak) and own_peak_MiB: the largest resident memory after a frame less the pictures in
//   the GL context then and less mesa_before_game_MiB, the process's own share (a phone keeps
//   textures in the GPU's memory and the driver is the system's). Mesa's working memory grows
//   with what it draws, so that share is, if anything, counted too large.
// BM_SecondVisitsDrawn reports the same for the navigation round and a second lap. Each
// iteration plays in a child process of its own. Run with --benchmark_repetitions=N.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "bench/disk_load.h"
#include "bench/script_play.h"
#include "engine/platform/egl_offscreen_context.h"
#include "engine/platform/gles_renderer.h"
#include "engine/platform/picture.h"
#include "engine/scene/draw_list.h"
#include "hosts/desktop/default_application.h"
#include "hosts/headless/headless_host.h"
#include "hosts/headless/play_script_runner.h"

namespace {

constexpr double kFrameBudgetMs = 1000.0 / 30;
// The whole game ends on the map with the hand on the first station: from there a second lap is
// the script again from the line that follows the first arrival on the map.
constexpr const char* kLapStart = "# map to the first dialog: begin";

std::string twoLaps() {
  const std::string game = sourceFile("tests/play/whole_game.play");
  const std::size_t lap = game.find(kLapStart);
  return lap == std::string::npos ? std::string() : game + "\n" + game.substr(lap);
}

// Resident pages of Mesa's and LLVM's libraries (their code and data), from /proc/self/smaps.
double mesaLibrariesMiB() {
  std::ifstream smaps("/proc/self/smaps");
  std::string line;
  bool mesa = false;
  double kib = 0;
  while (std::getline(smaps, line)) {
    if (line.empty()) continue;
    if (std::isxdigit(static_cast<unsigned char>(line[0])) && line.find('-') < line.find(' ')) {
      mesa = line.find("dri") != std::string::npos || line.find("gallium") != std::string::npos ||
             line.find("LLVM") != std::string::npos || line.find("mesa") != std::string::npos ||
             line.find("glapi") != std::string::npos;
    } else if (mesa && line.rfind("Rss:", 0) == 0) {
      kib += std::stod(line.substr(4));
    }
  }
  return kib / 1024;
}

// What the GLES driver takes before any picture of the game: resident memory grown by making an
// EGL context and a 960 x 640 frame and drawing a few frames of a tinted, faded picture (its
// libraries, compiled shaders, working memory), measured before the game starts. The driver's
// memory grows later with what it draws, so the game's own share computed with it is, if
// anything, too large.
double mesaBeforeTheGameMiB() {
  const double before = HeadlessHost::residentMiB();
  auto context = engine::EglOffscreenContext::create();
  if (!context) return 0;
  {
    auto renderer = engine::GlesRenderer::create(960, 640, engine::GlesRenderer::Target::OffScreen,
                                                 engine::GlesRenderer::Frames::EveryFrame);
    auto picture = std::make_shared<engine::Picture>();
    picture->width = picture->height = 64;
    picture->pixels.assign(picture->pitch() * 64, 200);
    engine::Ref<engine::Texture> texture(new engine::Texture(picture, "probe.png"));
    texture->release();
    engine::DrawList list;
    list.addQuad(texture.get(), engine::AffineTransform::identity(), {0, 0, 400, 300},
                 {0, 0, 64, 64}, {255, 128, 64, 200});
    list.addQuad(nullptr, engine::AffineTransform::identity(), {100, 100, 500, 400}, {},
                 {20, 40, 60, 128});
    list.finish();
    for (int fade : {0, 128, 0}) {
      renderer->render(list, uint8_t(fade));
      glFinish();
    }
  }
  return HeadlessHost::residentMiB() - before;
}

// The longest of some frames and how many are over a frame's time, in wall and main-thread CPU
// milliseconds (a busy machine lengthens the first, not the second).
struct Longest {
  double wall = 0, cpu = 0;
  int overWall = 0, overCpu = 0;
  void add(const HeadlessHost::FrameTime& frame) {
    wall = std::max(wall, frame.milliseconds);
    cpu = std::max(cpu, frame.cpuMilliseconds);
    overWall += frame.milliseconds > kFrameBudgetMs;
    overCpu += frame.cpuMilliseconds > kFrameBudgetMs;
  }
  void write(std::ostream& out, const std::string& name, bool counts) const {
    out << name << "_ms " << wall << '\n' << name << "_cpu_ms " << cpu << '\n';
    if (counts)
      out << name << "_over_33ms " << overWall << '\n'
          << name << "_over_33ms_cpu " << overCpu << '\n';
  }
};

void writeFigures(std::ostream& out, const std::vector<HeadlessHost::FrameTime>& frames, bool gles,
                  double mesaBefore) {
  Longest all, photos, firstVisits, laterVisits, firstFramesOfFirstVisits, firstFramesOfLaterVisits;
  double longestWait = 0;
  double ownPeak = 0, texturesAtOwnPeak = 0;
  std::vector<double> walls;
  // A change to a scene seen for the first time, or to one seen before.
  std::map<std::string, int> visits;
  std::string previous;
  int visit = 0;
  for (const HeadlessHost::FrameTime& frame : frames) {
    all.add(frame);
    walls.push_back(frame.milliseconds);
    longestWait = std::max(longestWait, frame.waitedMilliseconds);
    if (frame.captured) photos.add(frame);
    if (frame.scene != previous && frame.sceneChange) visit = ++visits[frame.scene];
    previous = frame.scene;
    if (frame.sceneChange && visit > 0) (visit == 1 ? firstVisits : laterVisits).add(frame);
    if (frame.swapped && visit > 0) {
      (visit == 1 ? firstFramesOfFirstVisits : firstFramesOfLaterVisits).add(frame);
      const std::string name = shortSceneName(frame.scene) + std::to_string(visit) + "_first";
      out << name << ' ' << frame.milliseconds << '\n'
          << name << "_cpu " << frame.cpuMilliseconds << '\n';
    }
    const double own = frame.residentMiB - frame.gpuTextureMiB;
    if (own > ownPeak) {
      ownPeak = own;
      texturesAtOwnPeak = frame.gpuTextureMiB;
    }
  }
  std::nth_element(walls.begin(), walls.begin() + long(walls.size() / 2), walls.end());
  out << "frames " << frames.size() << "\nmedian_ms "
      << (walls.empty() ? 0 : walls[walls.size() / 2]) << "\nhost_wait_longest_ms " << longestWait
      << '\n';
  all.write(out, "longest", true);
  photos.write(out, "photo_longest", false);
  firstVisits.write(out, "first_visits", false);
  laterVisits.write(out, "later_visits", false);
  firstFramesOfFirstVisits.write(out, "first_frame_first_visits", false);
  firstFramesOfLaterVisits.write(out, "first_frame_later_visits", false);
  writeSceneChanges(out, frames);
  // The pictures each screen asks for, the largest of its visits (pictures_MakeUp, ...).
  std::map<std::string, double> pictures;
  for (const HeadlessHost::FrameTime& frame : frames) {
    double& largest = pictures[shortSceneName(frame.scene)];
    largest = std::max(largest, frame.screenPicturesMiB);
  }
  for (const auto& [scene, mib] : pictures) {
    if (!scene.empty()) out << "pictures_" << scene << ' ' << mib << '\n';
  }
  out << "peak_MiB " << peakResidentMiB() << "\ngles " << (gles ? 1 : 0) << '\n';
  if (gles) {
    out << "mesa_libs_MiB " << mesaLibrariesMiB() << "\nmesa_before_game_MiB " << mesaBefore
        << "\ngl_textures_MiB " << texturesAtOwnPeak << "\nown_peak_MiB " << ownPeak - mesaBefore
        << '\n';
  }
}

std::string play(const std::string& data, const std::string& script, bool gles, bool diskLoad) {
  const DiskLoad load(data, diskLoad);
  const double mesaBefore = gles ? mesaBeforeTheGameMiB() : 0;
  std::string result;
  {
    HeadlessHost host({.assetsDir = builtAssetsDir(),
                       .dataDir = data,
                       .makeApplication = createDefaultApplication,
                       .drawing = {.everyFrame = true, .gles = gles}});
    host.recordFrameTimes(true);
    std::ostringstream log;
    PlayScriptRunner runner(host, data + "/shots", log);
    const bool passed = host.start() && runner.run(parsePlayScript(script));
    if (passed && host.drawsWithGles() == gles) {
      std::ostringstream out;
      writeFigures(out, host.frameTimes(), gles, mesaBefore);
      result = out.str();
    } else {
      result = passed ? "error no OpenGL ES context" : "error " + log.str();
    }
    host.stop();
  }
  return result;
}

// The navigation round and a second lap (bench/scene_change_bench.cpp's), every frame drawn: the
// make-up and dress-up stations, the map and the menu visited again a minute later.
void BM_SecondVisitsDrawn(benchmark::State& state) {
  const std::string script = sourceFile("tests/play/navigation.play") + kSecondLap;
  const bool gles = state.range(0) != 0;
  std::map<std::string, double> sums;
  for (auto _ : state) {
    const std::string answer =
        playInChild([&](const std::string& data) { return play(data, script, gles, false); });
    if (!addFigures(state, answer, sums)) return;
  }
  setAveragedCounters(state, sums);
  state.SetLabel(gles ? "GLES" : "software");
}
BENCHMARK(BM_SecondVisitsDrawn)
    ->ArgName("gles")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

void BM_TwoLapsDrawn(benchmark::State& state) {
  const std::string script = twoLaps();
  if (script.empty()) return state.SkipWithError("whole_game.play has no lap mark");
  const bool gles = state.range(0) != 0;
  const bool diskLoad = state.range(1) != 0;
  std::map<std::string, double> sums;
  for (auto _ : state) {
    const std::string answer =
        playInChild([&](const std::string& data) { return play(data, script, gles, diskLoad); });
    if (!addFigures(state, answer, sums)) return;
  }
  setAveragedCounters(state, sums);
  state.SetLabel(std::string(gles ? "GLES" : "software") + (diskLoad ? ", disk load" : ""));
}
BENCHMARK(BM_TwoLapsDrawn)
    ->ArgNames({"gles", "disk_load"})
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
