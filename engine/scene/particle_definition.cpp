/*
 * Turns an XML property list into emitter settings and caches the outcome by path. A table built
 * once maps key names to setters; the parser walks the dictionary's keys, converts the value after
 * each known numeric key and hands it to its setter. Unknown keys are skipped, but a known numeric
 * key with an unusable value rejects the whole document. ParticleDefinitions reads the text, has
 * it parsed, resolves the texture path and stores failures as well as successes.
 */
#include "engine/scene/particle_definition.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <functional>
#include <map>
#include <pugixml.hpp>

#include "engine/core/log.h"
#include "engine/core/strict_mode.h"
#include "engine/platform/file_utils.h"

namespace engine {
namespace {

using NumberSetter = std::function<void(ParticleDefinition&, float)>;
using NumberKeys = std::map<std::string, NumberSetter, std::less<>>;

// Adds four keys per colour by joining prefix and part, so "startColor" and "Red" give
// "startColorRed".
void addColorKeys(NumberKeys& keys, const std::string& prefix,
                  ParticleColor ParticleDefinition::*color) {
  const std::pair<const char*, float ParticleColor::*> parts[] = {{"Red", &ParticleColor::r},
                                                                  {"Green", &ParticleColor::g},
                                                                  {"Blue", &ParticleColor::b},
                                                                  {"Alpha", &ParticleColor::a}};
  for (const auto& entry : parts) {
    float ParticleColor::*part = entry.second;
    // The first member pointer selects the colour within the definition, the second the component
    // within that colour.
    keys[prefix + entry.first] = [color, part](ParticleDefinition& d, float v) {
      (d.*color).*part = v;
    };
  }
}

// Every numeric key and where it goes.
NumberKeys makeNumberKeys() {
  using D = ParticleDefinition;
  // With std::less<> as its comparator, the map can be searched with the parser's string_view
  // without building a string.
  NumberKeys keys;
  const std::pair<const char*, float D::*> fields[] = {
      {"duration", &D::duration},
      {"emissionRate", &D::emissionRate},
      {"particleLifespan", &D::particleLifespan},
      {"particleLifespanVariance", &D::particleLifespanVariance},
      {"angle", &D::angle},
      {"angleVariance", &D::angleVariance},
      {"speed", &D::speed},
      {"speedVariance", &D::speedVariance},
      {"gravityx", &D::gravityx},
      {"gravityy", &D::gravityy},
      {"startParticleSize", &D::startParticleSize},
      {"startParticleSizeVariance", &D::startParticleSizeVariance},
      {"finishParticleSize", &D::finishParticleSize},
      {"finishParticleSizeVariance", &D::finishParticleSizeVariance},
      {"sourcePositionVariancex", &D::sourcePositionVariancex},
      {"sourcePositionVariancey", &D::sourcePositionVariancey}};
  for (const auto& entry : fields) {
    // Copied out so the setter captures the pointer by value; the array behind entry is gone once
    // this function returns.
    float D::*member = entry.second;
    keys[entry.first] = [member](D& d, float v) { d.*member = v; };
  }
  keys["maxParticles"] = [](D& d, float v) {
    // Clamped while still a float, then truncated: 20000 becomes 10000, -5 becomes 0 and 250.9
    // becomes 250.
    d.maxParticles = static_cast<int>(std::clamp(v, 0.0f, float(kMaxParticlesLimit)));
  };
  addColorKeys(keys, "startColor", &D::startColor);
  addColorKeys(keys, "startColorVariance", &D::startColorVariance);
  addColorKeys(keys, "finishColor", &D::finishColor);
  addColorKeys(keys, "finishColorVariance", &D::finishColorVariance);
  return keys;
}

const NumberKeys& numberKeys() {
  // Built on the first call and only read afterwards, so parsing many files costs one table.
  static const NumberKeys keys = makeNumberKeys();
  return keys;
}

// The element's name decides how the value is read: true and false carry it in the name itself,
// while real, integer and string carry it as text.
std::optional<float> readNumber(const pugi::xml_node& value) {
  std::string_view type = value.name();
  if (type == "true") return 1.0f;
  if (type == "false") return 0.0f;
  if (type != "real" && type != "integer" && type != "string") return std::nullopt;
  std::string_view text = value.child_value();
  // from_chars does not skip leading white space, and trailing white space would fail the
  // full-length test below, so both ends are trimmed.
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) {
    text.remove_prefix(1);
  }
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) {
    text.remove_suffix(1);
  }
  double number = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  // The whole text must be the number: "3.5" passes, while "12px" and empty text fail. The size
  // limit also keeps the value well within float range.
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(number) ||
      std::fabs(number) > 1e9) {
    return std::nullopt;
  }
  return static_cast<float>(number);
}

// Keeps values that would make the simulation meaningless in range.
void sanitize(ParticleDefinition& d) {
  // A negative lifespan becomes 0, for which effectiveEmissionRate returns 0 instead of dividing.
  // A variance loses only its sign, so -0.5 becomes 0.5.
  d.particleLifespan = std::max(d.particleLifespan, 0.0f);
  d.particleLifespanVariance = std::fabs(d.particleLifespanVariance);
}

}  // namespace

float ParticleDefinition::effectiveEmissionRate() const {
  // Only a negative rate asks for the derived one, so an explicit 0 stays 0. With 100 particles
  // and a lifespan of 4 s the derived rate is 25 per second.
  if (emissionRate >= 0) return emissionRate;
  return particleLifespan > 0 ? static_cast<float>(maxParticles) / particleLifespan : 0;
}

std::optional<ParticleDefinition> parseParticleDefinition(std::string_view xml) {
  pugi::xml_document document;
  pugi::xml_parse_result parsed = document.load_buffer(xml.data(), xml.size());
  if (!parsed) {
    log("PARTICLES: not XML (%s at offset %td)", parsed.description(), parsed.offset);
    return std::nullopt;
  }
  // pugixml returns an empty node for a missing child, so the chained lookup needs one test at the
  // end.
  pugi::xml_node dict = document.child("plist").child("dict");
  if (!dict) {
    log("PARTICLES: not a property list with a dictionary");
    return std::nullopt;
  }
  ParticleDefinition definition;
  bool finishColorGiven = false;
  const auto& keys = numberKeys();
  // Keys and values alternate as siblings, so the element after a key is its value. Only direct
  // children of the dictionary are visited, and a repeated key overwrites the earlier value.
  for (pugi::xml_node key = dict.child("key"); key; key = key.next_sibling("key")) {
    std::string_view name = key.child_value();
    pugi::xml_node value = key.next_sibling();
    if (!value || std::string_view(value.name()) == "key") {
      log("PARTICLES: key \"%.*s\" has no value", int(name.size()), name.data());
      return std::nullopt;
    }
    if (name == "textureFileName") {
      definition.textureFileName = value.child_value();
      continue;
    }
    auto setter = keys.find(name);
    // Tested before the value is read, so an unknown key may hold an array or dictionary without
    // failing the file.
    if (setter == keys.end()) continue;  // other emitter types' keys are not ours
    std::optional<float> number = readNumber(value);
    if (!number) {
      log("PARTICLES: key \"%.*s\" is not a number", int(name.size()), name.data());
      return std::nullopt;
    }
    setter->second(definition, *number);
    // "finishColorVarianceRed" also starts with "finishColor" and must not count as giving the
    // finish colour.
    const bool finishColorKey =
        name.starts_with("finishColor") && !name.starts_with("finishColorVariance");
    finishColorGiven = finishColorGiven || finishColorKey;
  }
  // Waits until the loop has ended because the start colour's keys may come last. One finish key
  // is enough to prevent the copy: with only finishColorAlpha given, red, green and blue keep
  // their default of 1.
  if (!finishColorGiven) definition.finishColor = definition.startColor;
  sanitize(definition);
  return definition;
}

ParticleDefinitions& ParticleDefinitions::instance() {
  static ParticleDefinitions definitions;
  return definitions;
}

namespace {

// The picture next to the definition when there is one, else the path as written. Paths that
// could leave the asset folders are refused.
std::string resolveTexture(const std::string& plistPath, const std::string& picture) {
  if (picture.empty()) return picture;
  // Matches ".." only as a whole path component: "../a.png" and "a/../b.png" are refused,
  // "a..b.png" is not. A refused path comes back empty, so the definition loads untextured.
  if (picture.front() == '/' || picture == ".." || picture.starts_with("../") ||
      picture.find("/../") != std::string::npos || picture.ends_with("/..")) {
    log("PARTICLES: texture path \"%s\" in \"%s\" refused", picture.c_str(), plistPath.c_str());
    return {};
  }
  std::size_t slash = plistPath.rfind('/');
  if (slash != std::string::npos) {
    // For "fx/fire.plist" and "spark.png" this tries "fx/spark.png" and otherwise falls back to
    // "spark.png".
    std::string beside = plistPath.substr(0, slash + 1) + picture;
    if (FileUtils::instance().exists(beside)) return beside;
  }
  return picture;
}

}  // namespace

const ParticleDefinition* ParticleDefinitions::get(const std::string& path) {
  auto cached = cache_.find(path);
  if (cached == cache_.end()) {
    std::optional<ParticleDefinition> definition;
    if (std::optional<std::string> text = FileUtils::instance().readText(path)) {
      definition = parseParticleDefinition(*text);
      if (!definition) log("PARTICLES: \"%s\" is malformed", path.c_str());
    }
    if (definition) {
      definition->textureFileName = resolveTexture(path, definition->textureFileName);
    }
    // A failure is stored as an empty optional, so the file is not read again until clear, even if
    // it has appeared since.
    cached = cache_.emplace(path, std::move(definition)).first;
  }
  if (!cached->second) {
    StrictMode::reportMissing(MissKind::Particle, path);
    return nullptr;
  }
  // Points into the map, whose entries do not move when others are added; the pointer holds until
  // clear.
  return &*cached->second;
}

}  // namespace engine
