// Rendering: a 960 x 640 frame with 300 sprites, upright and rotated, then with five particle
// systems added, drawn by the software painter (the headless renderer) and by the GLES painter
// (an off-screen frame in an EGL context: Mesa's software rasteriser where there is no GPU),
// side by side; 1,000 and 10,000 rotated sprites drawn by the software painter beside the floor
// of SDL's software renderer for the same frame: one geometry call per command handed only that
// command's vertices; and the cost of saving a frame as a PNG the way a screen capture does.
// Pictures are generated at start, not read from the asset pack. A GLES frame is timed to
// glFinish, so the GPU's work is in it.
#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/release_pool.h"
#include "engine/platform/egl_offscreen_context.h"
#include "engine/platform/file_utils.h"
#include "engine/platform/gles_renderer.h"
#include "engine/platform/headless_renderer.h"
#include "engine/platform/picture.h"
#include "engine/scene/director.h"
#include "engine/scene/draw_list.h"
#include "engine/scene/particle_system.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "engine/scene/texture.h"
#include "engine/scene/texture_cache.h"

namespace {

namespace fs = std::filesystem;
using namespace engine;

constexpr int kSprites = 300;
constexpr int kPictures = 10;
constexpr int kParticleSystems = 5;

// A folder of pictures that lives as long as one benchmark, set as the resource root.
class PictureFolder {
 public:
  PictureFolder() {
    std::string pattern = (fs::temp_directory_path() / "render-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::perror("mkdtemp");
    path_ = pattern;
    FileUtils::instance().setResourceRoot(path_.string());
    for (int i = 0; i < kPictures; ++i) write(pictureName(i), 64, 64, 40 + 20 * i);
    write("particle.png", 16, 16, 255);
  }
  ~PictureFolder() {
    TextureCache::instance().removeAllTextures();
    fs::remove_all(path_);
  }
  static std::string pictureName(int i) { return "picture" + std::to_string(i) + ".png"; }
  const fs::path& path() const { return path_; }

 private:
  void write(const std::string& name, int w, int h, int shade) const {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, shade, 255 - shade, 128, 200));
    IMG_SavePNG(s, (path_ / name).c_str());
    SDL_FreeSurface(s);
  }
  fs::path path_;
};

// A running scene of `count` sprites spread over the design area, optionally rotated.
Scene* buildSprites(bool rotated, int count = kSprites) {
  Scene* scene = Scene::create();
  for (int i = 0; i < count; ++i) {
    Sprite* sprite = Sprite::create(PictureFolder::pictureName(i % kPictures));
    sprite->setPosition(static_cast<float>((i * 97) % 960), static_cast<float>((i * 53) % 640));
    sprite->setOpacity(static_cast<uint8_t>(128 + i % 128));
    if (rotated) sprite->setRotation(static_cast<float>((i * 37) % 360));
    scene->addChild(sprite);
  }
  Director::instance().runWithScene(scene);
  return scene;
}

void addParticleSystems(Scene* scene) {
  ParticleDefinition definition;
  definition.maxParticles = 200;
  definition.particleLifespan = 2;
  definition.speed = 120;
  definition.angleVariance = 180;
  definition.startParticleSize = 24;
  definition.finishParticleSize = 4;
  definition.textureFileName = "particle.png";
  for (int i = 0; i < kParticleSystems; ++i) {
    ParticleSystem* system = ParticleSystem::createWithDefinition(definition);
    system->setPosition(160.0f + 160 * i, 320);
    scene->addChild(system);
    for (int step = 0; step < 90; ++step) system->update(1.0f / 30);  // fill it up
  }
}

// The painter of the benchmark's "gles" argument: 0 software, 1 GLES.
void renderFrames(benchmark::State& state, DrawList& list) {
  std::unique_ptr<Renderer> renderer;
  std::unique_ptr<EglOffscreenContext> context;
  const bool gles = state.range(1) != 0;
  if (gles) {
    std::string why;
    context = EglOffscreenContext::create(1, 1, &why);
    if (!context) return state.SkipWithError(("no EGL context: " + why).c_str());
    renderer = GlesRenderer::create(960, 640, GlesRenderer::Target::OffScreen,
                                    GlesRenderer::Frames::OnDemand);
  } else {
    renderer = HeadlessRenderer::create(960, 640);
  }
  for (auto _ : state) {
    Director::instance().buildDrawList(list);
    renderer->render(list, 0);
    if (gles) glFinish();
  }
  state.counters["commands"] = static_cast<double>(list.commands().size());
  state.counters["triangles"] = static_cast<double>(list.indices().size() / 3);
  if (gles) {
    state.counters["drawCalls"] =
        static_cast<double>(static_cast<GlesRenderer&>(*renderer).stats().drawCalls);
  }
  // The textures' GL copies go while their context is current.
  Director::instance().reset();
  TextureCache::instance().removeAllTextures();
}

void BM_RenderSprites(benchmark::State& state) {
  PictureFolder pictures;
  buildSprites(state.range(0) != 0);
  DrawList list;
  renderFrames(state, list);
}
BENCHMARK(BM_RenderSprites)
    ->ArgNames({"rotated", "gles"})
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

void BM_RenderSpritesAndParticles(benchmark::State& state) {
  PictureFolder pictures;
  addParticleSystems(buildSprites(true));
  DrawList list;
  renderFrames(state, list);
}
BENCHMARK(BM_RenderSpritesAndParticles)
    ->ArgNames({"rotated", "gles"})
    ->ArgsProduct({{1}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

void BM_RenderManySprites(benchmark::State& state) {
  PictureFolder pictures;
  buildSprites(true, int(state.range(0)));
  auto renderer = HeadlessRenderer::create(960, 640);
  DrawList list;
  for (auto _ : state) {
    Director::instance().buildDrawList(list);
    renderer->render(list, 0);
  }
  state.counters["commands"] = static_cast<double>(list.commands().size());
  Director::instance().reset();
  TextureCache::instance().removeAllTextures();
}
BENCHMARK(BM_RenderManySprites)
    ->ArgName("sprites")
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond);

// The floor for the frame above: the same draw list straight to SDL's software renderer, each
// command one geometry call with its own vertices only, uploads kept.
void BM_RenderManySpritesOwnVerticesFloor(benchmark::State& state) {
  PictureFolder pictures;
  buildSprites(true, int(state.range(0)));
  SDL_Surface* frame = SDL_CreateRGBSurfaceWithFormat(0, 960, 640, 32, SDL_PIXELFORMAT_RGB888);
  SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(frame);
  std::map<Texture*, SDL_Texture*> uploads;
  std::vector<SDL_Vertex> vertices;
  std::vector<int> indices;
  DrawList list;
  for (auto _ : state) {
    Director::instance().buildDrawList(list);
    SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
    SDL_RenderClear(sdl);
    for (const DrawCommand& command : list.commands()) {
      SDL_Texture*& upload = uploads[command.texture];
      if (!upload) {
        upload = SDL_CreateTextureFromSurface(sdl, command.texture->surface());
        SDL_SetTextureBlendMode(upload, SDL_BLENDMODE_BLEND);
      }
      const int* first = list.indices().data() + command.firstIndex;
      const auto [low, high] = std::minmax_element(first, first + command.indexCount);
      vertices.clear();
      for (int v = *low; v <= *high; ++v) {
        const DrawVertex& d = list.vertices()[std::size_t(v)];
        vertices.push_back({{d.position.x, 640 - d.position.y},
                            {d.color.r, d.color.g, d.color.b, d.color.a},
                            {d.uv.x, d.uv.y}});
      }
      indices.assign(first, first + command.indexCount);
      for (int& index : indices) index -= *low;
      SDL_RenderGeometry(sdl, upload, vertices.data(), int(vertices.size()), indices.data(),
                         int(indices.size()));
    }
    SDL_RenderPresent(sdl);
  }
  for (auto& [texture, upload] : uploads) SDL_DestroyTexture(upload);
  SDL_DestroyRenderer(sdl);
  SDL_FreeSurface(frame);
  Director::instance().reset();
  TextureCache::instance().removeAllTextures();
}
BENCHMARK(BM_RenderManySpritesOwnVerticesFloor)
    ->ArgName("sprites")
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond);

// One upload of a 960 x 640 picture (2.4 MB of pixels), as a screen's background is uploaded
// ahead of its first frame: software (an SDL texture, a full copy) or GLES (glTexImage2D, to
// glFinish), the upload let go again each time.
void BM_UploadFullScreenPicture(benchmark::State& state) {
  PictureFolder pictures;
  const bool gles = state.range(0) != 0;
  std::unique_ptr<EglOffscreenContext> context;
  std::unique_ptr<Renderer> renderer;
  if (gles) {
    std::string why;
    context = EglOffscreenContext::create(1, 1, &why);
    if (!context) return state.SkipWithError(("no EGL context: " + why).c_str());
    renderer = GlesRenderer::create(960, 640, GlesRenderer::Target::OffScreen,
                                    GlesRenderer::Frames::EveryFrame);
  } else {
    renderer = HeadlessRenderer::create(960, 640, HeadlessRenderer::Uploads::Kept,
                                        HeadlessRenderer::Frames::EveryFrame);
  }
  auto picture = std::make_shared<Picture>();
  picture->width = 960;
  picture->height = 640;
  picture->pixels.assign(picture->pitch() * 640, 128);
  for (auto _ : state) {
    Ref<Texture> texture(new Texture(picture, "background.png"));
    texture->release();
    benchmark::DoNotOptimize(renderer->uploadAhead(*texture));
    if (gles) glFinish();
  }
}
BENCHMARK(BM_UploadFullScreenPicture)
    ->ArgName("gles")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond);

void BM_SaveFramePng(benchmark::State& state) {
  PictureFolder pictures;
  buildSprites(true);
  auto renderer = HeadlessRenderer::create(960, 640);
  DrawList list;
  Director::instance().buildDrawList(list);
  renderer->render(list, 0);
  const std::string path = (pictures.path() / "GalleryImageName.png").string();
  for (auto _ : state) benchmark::DoNotOptimize(renderer->saveFrame(path));
  state.counters["bytes"] = static_cast<double>(fs::file_size(path));
  Director::instance().reset();
}
BENCHMARK(BM_SaveFramePng)->Unit(benchmark::kMillisecond);

}  // namespace
