#include "engine/platform/sdl_draw_list_painter.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/scene/draw_list.h"
#include "engine/scene/texture.h"

namespace engine {

namespace {

// What Texture::backend() holds once a painter has uploaded the texture.
struct UploadedTexture : TextureUpload {
  SDL_Texture* texture = nullptr;

  UploadedTexture(std::weak_ptr<void> painter, SDL_Texture* uploaded)
      : TextureUpload(std::move(painter)), texture(uploaded) {}
  ~UploadedTexture() override {
    // A destroyed SDL renderer has already destroyed its textures.
    if (texture && !owner.expired()) SDL_DestroyTexture(texture);
  }
};

SDL_Color toSdl(Color4B c) {
  return {c.r, c.g, c.b, c.a};
}

// The vertices a run of indices uses: SDL copies every vertex a geometry call is handed, so each
// call gets only the stretch its indices reach, with the indices rebased onto it.
struct OwnVertices {
  int first = 0;
  int count = 0;
};

OwnVertices rebaseOntoOwnVertices(const int* indices, std::size_t count,
                                  std::vector<int>& rebased) {
  const auto [low, high] = std::minmax_element(indices, indices + count);
  rebased.resize(count);
  for (std::size_t i = 0; i < count; ++i) rebased[i] = indices[i] - *low;
  return {*low, *high - *low + 1};
}

}  // namespace

SdlDrawListPainter::SdlDrawListPainter(SDL_Renderer* renderer, Uploads uploads)
    : renderer_(renderer), uploads_(uploads), token_(std::make_shared<char>()) {
  assert(renderer && "painter without a renderer");
}

SdlDrawListPainter::~SdlDrawListPainter() = default;

SDL_Texture* SdlDrawListPainter::uploaded(Texture& texture) {
  std::shared_ptr<TextureUpload>& backend = texture.backend();
  if (backend && backend->madeBy(token_)) {
    return static_cast<UploadedTexture&>(*backend).texture;
  }
  // Kept even when it failed, so the picture is skipped without a log line every frame.
  SDL_Texture* made = upload(texture);
  backend = std::make_shared<UploadedTexture>(token_, made);
  // SDL holds a full copy now: the decoded pixels need not stay beside it.
  if (made) texture.releasePixels();
  return made;
}

std::size_t SdlDrawListPainter::uploadAhead(Texture& texture) {
  const std::shared_ptr<TextureUpload>& backend = texture.backend();
  if (uploads_ != Uploads::Kept || (backend && backend->madeBy(token_)) || !texture.pixelsReady())
    return 0;
  uploaded(texture);
  return std::size_t(texture.width()) * std::size_t(texture.height()) * 4;
}

SDL_Texture* SdlDrawListPainter::upload(const Texture& texture) {
  // No surface: the picture could not be decoded (reported then).
  SDL_Surface* pixels = texture.surface();
  SDL_Texture* made = pixels ? SDL_CreateTextureFromSurface(renderer_, pixels) : nullptr;
  if (made) {
    SDL_SetTextureBlendMode(made, SDL_BLENDMODE_BLEND);
    // Linear filtering, so scaled and turned pictures keep smooth edges, as on the GLES painter.
    SDL_SetTextureScaleMode(made, SDL_ScaleModeLinear);
  } else if (pixels) {
    log("RENDER: cannot upload %s: %s", texture.path().c_str(), SDL_GetError());
  }
  return made;
}

void SdlDrawListPainter::paint(const DrawList& list, Size designSize, int outputWidth,
                               int outputHeight, uint8_t fadeOpacity) {
  assert(designSize.width > 0 && designSize.height > 0 && "empty design size");
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);

  const float sx = static_cast<float>(outputWidth) / designSize.width;
  const float sy = static_cast<float>(outputHeight) / designSize.height;
  vertices_.clear();
  vertices_.reserve(list.vertices().size());
  drawable_.mark(list, designSize);
  for (const DrawVertex& v : list.vertices()) {
    vertices_.push_back({{v.position.x * sx, (designSize.height - v.position.y) * sy},
                         toSdl(v.color),
                         {v.uv.x, v.uv.y}});
  }
  // Uploads::PerDraw: the upload of the last command's texture, reused while commands show it.
  const Texture* drawing = nullptr;
  std::unique_ptr<SDL_Texture, decltype(&SDL_DestroyTexture)> transient(nullptr,
                                                                        SDL_DestroyTexture);
  for (const DrawCommand& command : list.commands()) {
    if (command.indexCount == 0) continue;
    SDL_Texture* texture = nullptr;
    if (command.texture && uploads_ == Uploads::Kept) {
      texture = uploaded(*command.texture);
    } else if (command.texture) {
      // Destroying an upload runs the queued commands that use it first.
      if (command.texture != drawing) {
        transient.reset();
        transient.reset(upload(*command.texture));
      }
      drawing = command.texture;
      texture = transient.get();
    }
    if (command.texture && !texture) continue;
    const int* indices = list.indices().data() + command.firstIndex;
    std::size_t indexCount = command.indexCount;
    if (drawable_.someLeftOut()) {
      drawable_.keepDrawable(indices, indexCount, kept_);
      if (kept_.empty()) continue;
      indices = kept_.data();
      indexCount = kept_.size();
    }
    arrangeTriangles(vertices_.data(), indices, indexCount, texture != nullptr, arranged_, runs_);
    for (const IndexRun& run : runs_) {
      const OwnVertices own =
          rebaseOntoOwnVertices(arranged_.data() + run.first, run.count, rebased_);
      if (SDL_RenderGeometry(renderer_, texture, vertices_.data() + own.first, own.count,
                             rebased_.data(), static_cast<int>(run.count)) != 0) {
        log("RENDER: cannot draw geometry: %s", SDL_GetError());
      }
    }
  }

  if (fadeOpacity > 0) {
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, fadeOpacity);
    SDL_RenderFillRect(renderer_, nullptr);
  }
}

}  // namespace engine
