/*
 * Checks particle effects from their property-list text to the quads they draw. Small helpers
 * build a document or a definition; the parsing tests read the resulting fields, and the rest run
 * a particle system frame by frame. A system emits only inside a running scene, so the fixture
 * starts one first and tests add their system to it before running time. Results are read as live
 * particle counts or as vertices collected by visiting a node. Rates and lifespans are chosen so
 * that the expected counts follow from simple multiplication.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/strict_mode.h"
#include "engine/scene/particle_definition.h"
#include "engine/scene/particle_system.h"
#include "widget_fixture.h"

namespace engine {
namespace {

// The entries go in unescaped, so callers pass complete key and value elements.
std::string plist(const std::string& entries) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>" + entries +
         "</dict></plist>";
}

std::string real(const std::string& key, float value) {
  // The stream prints six significant digits and switches to an exponent for large values: 1e8 is
  // written as 1e+08, so the parser has to accept that form too.
  std::ostringstream out;
  out << "<key>" << key << "</key><real>" << value << "</real>";
  return out.str();
}

// Still particles that live long: counts show emission alone.
ParticleDefinition steadyEmitter(float rate, int maxParticles, float lifespan = 100) {
  // Fields not set here keep the structure's defaults. A lifespan of 100 seconds is far longer
  // than these tests run, so the count falls only when a test passes a shorter one.
  ParticleDefinition d;
  d.emissionRate = rate;
  d.maxParticles = maxParticles;
  d.particleLifespan = lifespan;
  return d;
}

class ParticleTest : public WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    scene_ = runScene();
  }
  ParticleSystem* addSystem(const ParticleDefinition& definition) {
    // The scene retains the system, which keeps the returned raw pointer usable for as long as the
    // system stays in the tree.
    ParticleSystem* system = ParticleSystem::createWithDefinition(definition);
    scene_->addChild(system);
    return system;
  }
  // One second is 30 frames.
  static void runSeconds(float seconds) { runFrames(static_cast<int>(seconds * 30 + 0.5f)); }

  // The visit starts from an identity transform and full opacity at the given node, so nothing
  // above that node counts. Pass the scene to include a parent's position and opacity.
  static DrawList drawnBy(Node* node) {
    DrawList list;
    node->visit(list, AffineTransform::identity(), 255);
    return list;
  }

  Scene* scene_ = nullptr;
};

// Parsing ------------------------------------------------------------------------------------

// The source root: MB_SOURCE_DIR, else three levels up from this file.
std::string sourceDir() {
  if (const char* dir = std::getenv("MB_SOURCE_DIR")) return dir;
  // The three steps strip the file name, then unit, then tests. If the compiler was given a
  // relative path, the result is relative too and depends on the working directory.
  return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path().string();
}

TEST(ParticleDefinitionParse, ReadsTheAssetPacksSoundSparkle) {
  std::ifstream in(sourceDir() + "/assets/starsPop/particles/tinySound.plist");
  // Stops at once if the asset is not found; otherwise an empty text would be reported as a
  // parsing failure.
  ASSERT_TRUE(in);
  std::stringstream text;
  text << in.rdbuf();
  std::optional<ParticleDefinition> d = parseParticleDefinition(text.str());
  ASSERT_TRUE(d);
  EXPECT_FLOAT_EQ(d->duration, -1);
  EXPECT_FLOAT_EQ(d->emissionRate, 5);
  EXPECT_EQ(d->maxParticles, 6);
  EXPECT_FLOAT_EQ(d->angleVariance, 180);
  EXPECT_FLOAT_EQ(d->gravityy, 20);
  EXPECT_FLOAT_EQ(d->finishParticleSize, 2);
  EXPECT_FLOAT_EQ(d->startColor.g, 0.97f);
  EXPECT_FLOAT_EQ(d->startColorVariance.b, 0);
  EXPECT_FLOAT_EQ(d->finishColor.r, 1);
  EXPECT_FLOAT_EQ(d->finishColor.a, 0);
  EXPECT_FLOAT_EQ(d->sourcePositionVariancex, 30);
  EXPECT_EQ(d->textureFileName, "particles/sparkle.png");
}

TEST(ParticleDefinitionParse, MissingKeysTakeTheirDefaults) {
  // The unknown key carries a value that is not a number, and it is passed over rather than making
  // the whole document fail.
  std::optional<ParticleDefinition> d =
      parseParticleDefinition(plist(real("maxParticles", 40) + real("particleLifespan", 2) +
                                    real("startColorRed", 0.5f) + "<key>unknownKey</key><true/>"));
  ASSERT_TRUE(d);
  EXPECT_FLOAT_EQ(d->duration, -1);
  // With no emission rate given, the rate is derived so that the system can stay full: 40
  // particles / 2 seconds = 20 per second.
  EXPECT_FLOAT_EQ(d->effectiveEmissionRate(), 20);  // maxParticles / particleLifespan
  EXPECT_FLOAT_EQ(d->startParticleSize, 16);
  EXPECT_FLOAT_EQ(d->finishParticleSize, -1);
  EXPECT_FLOAT_EQ(d->finishColor.r, 0.5f);  // no finish colour given: as the start colour
  EXPECT_FLOAT_EQ(d->finishColor.a, 1);
  EXPECT_TRUE(d->textureFileName.empty());
}

TEST(ParticleDefinitionParse, ClampsValuesThatWouldBreakTheSimulation) {
  std::optional<ParticleDefinition> d =
      parseParticleDefinition(plist(real("maxParticles", 1e8f) + real("particleLifespan", -3) +
                                    "<key>particleLifespanVariance</key><integer>-2</integer>"));
  ASSERT_TRUE(d);
  // Values that are finite but out of range are corrected, not refused: the count is cut to the
  // limit, a negative lifespan becomes 0, and a negative variance keeps its size and loses its
  // sign. The variance also shows that integer elements are read as numbers.
  EXPECT_EQ(d->maxParticles, kMaxParticlesLimit);
  EXPECT_FLOAT_EQ(d->particleLifespan, 0);
  EXPECT_FLOAT_EQ(d->particleLifespanVariance, 2);
}

TEST(ParticleDefinitionParse, RefusesMalformedDocuments) {
  // Any one fault rejects the whole document, with no partly filled definition. Besides broken
  // structure this covers text that is no number, nan, a number too large for a float (1e300), a
  // dictionary where a number belongs, and a key with no value after it.
  const char* cases[] = {
      "",
      "not xml at all",
      "<plist><dict><key>speed</key><real>1</real>",  // unterminated
      "<plist><array/></plist>",                      // no dictionary
      "<dict><key>speed</key><real>1</real></dict>",  // no plist root
      "<plist><dict><key>speed</key><real>fast</real></dict></plist>",
      "<plist><dict><key>speed</key><real>nan</real></dict></plist>",
      "<plist><dict><key>speed</key><real>1e300</real></dict></plist>",
      "<plist><dict><key>speed</key><dict/></dict></plist>",
      "<plist><dict><key>speed</key><key>angle</key><real>1</real></dict></plist>",
      "<plist><dict><key>speed</key></dict></plist>",
  };
  for (const char* xml : cases) EXPECT_FALSE(parseParticleDefinition(xml)) << xml;
}

// Files and the cache ------------------------------------------------------------------------

TEST_F(ParticleTest, MissingOrMalformedFileGivesASilentSystemAndAMiss) {
  writeFile("particles/broken.plist", "<plist><dict><key>speed");
  for (const char* path : {"particles/none.plist", "particles/broken.plist"}) {
    // The list of misses is static, so it is emptied for each path; the count of one then belongs
    // to this path alone.
    StrictMode::clearMisses();
    ParticleSystem* system = ParticleSystem::create(path);
    scene_->addChild(system);
    // A reset normally starts emission again. Here there is no usable definition, so it must
    // neither emit nor record a second miss.
    system->resetSystem();
    runSeconds(1);
    EXPECT_EQ(system->getParticleCount(), 0u) << path;
    ASSERT_EQ(StrictMode::misses().size(), 1u) << path;
    EXPECT_EQ(StrictMode::misses()[0].kind, MissKind::Particle);
    EXPECT_EQ(StrictMode::misses()[0].name, path);
  }
  // The misses here are expected, so they are cleared and do not carry over to later checks.
  StrictMode::clearMisses();
}

TEST_F(ParticleTest, FileIsParsedOnceAndStartsActive) {
  writeFile("particles/a.plist", plist(real("emissionRate", 30) + real("maxParticles", 7)));
  ParticleSystem* first = ParticleSystem::create("particles/a.plist");
  // The file changes on disk between the two calls. The second system still reads 7, which shows
  // that its definition came from the cache and not from a second parse.
  writeFile("particles/a.plist", plist(real("maxParticles", 99)));
  ParticleSystem* second = ParticleSystem::create("particles/a.plist");
  EXPECT_TRUE(first->isActive());
  EXPECT_EQ(first->getDefinition().maxParticles, 7);
  EXPECT_EQ(second->getDefinition().maxParticles, 7);
}

TEST_F(ParticleTest, TextureIsLookedUpBesideTheDefinitionFirst) {
  // dot.png exists in both places with different sizes, so the result shows which one wins.
  // plain.png exists only at the root, which forces the fallback.
  writePicture("particles/dot.png", 4, 4);
  writePicture("dot.png", 8, 8);
  writePicture("plain.png", 2, 2);
  writeFile("particles/near.plist", plist("<key>textureFileName</key><string>dot.png</string>"));
  writeFile("particles/far.plist", plist("<key>textureFileName</key><string>plain.png</string>"));
  writeFile("particles/escape.plist",
            plist("<key>textureFileName</key><string>../../etc/passwd</string>"));
  EXPECT_EQ(ParticleSystem::create("particles/near.plist")->getDefinition().textureFileName,
            "particles/dot.png");
  EXPECT_EQ(ParticleSystem::create("particles/far.plist")->getDefinition().textureFileName,
            "plain.png");
  EXPECT_EQ(ParticleSystem::create("particles/escape.plist")->getDefinition().textureFileName, "");
  // Trying the neighbouring path first and then falling back is ordinary lookup, so the failed
  // first try for plain.png leaves no miss behind.
  EXPECT_TRUE(StrictMode::misses().empty());
}

// Simulation ---------------------------------------------------------------------------------

TEST_F(ParticleTest, EmitsAtItsRateUpToItsLimit) {
  ParticleSystem* system = addSystem(steadyEmitter(10, 25));
  runSeconds(1);
  EXPECT_EQ(system->getParticleCount(), 10u);
  runSeconds(1);
  EXPECT_EQ(system->getParticleCount(), 20u);
  runSeconds(2);
  // Four seconds at 10 per second would give 40, so only the limit of 25 holds the count here.
  EXPECT_EQ(system->getParticleCount(), 25u);
}

TEST_F(ParticleTest, ParticlesDieAtTheEndOfTheirLives) {
  ParticleSystem* system = addSystem(steadyEmitter(30, 1000, 0.5f));
  runSeconds(2);
  // Once the first particles reach their age limit, births and deaths balance at rate times
  // lifespan: 30 * 0.5 = 15. The limit of 1000 plays no part.
  EXPECT_EQ(system->getParticleCount(), 15u);  // half a second of emission is alive
}

TEST_F(ParticleTest, StopEndsEmissionAndLetsLiveParticlesFinish) {
  ParticleSystem* system = addSystem(steadyEmitter(30, 1000, 1));
  runSeconds(0.5f);
  system->stopSystem();
  EXPECT_FALSE(system->isActive());
  EXPECT_EQ(system->getParticleCount(), 15u);
  // At 1.1 seconds the particles from the first tenth of a second have died and the later ones are
  // still alive. The last was emitted at about 0.5 and lives one second, so by 1.6 none remain.
  runSeconds(0.6f);
  EXPECT_GT(system->getParticleCount(), 0u);
  runSeconds(0.5f);
  EXPECT_EQ(system->getParticleCount(), 0u);
}

TEST_F(ParticleTest, FiniteDurationEndsEmissionAndResetReplaysIt) {
  ParticleDefinition d = steadyEmitter(30, 1000);
  d.duration = 1;
  ParticleSystem* system = addSystem(d);
  // Running twice the duration proves that emission stopped by itself: 30 particles from the first
  // second and none from the next. They live long, so all of them are still counted.
  runSeconds(2);
  EXPECT_FALSE(system->isActive());
  EXPECT_EQ(system->getParticleCount(), 30u);

  system->resetSystem();
  EXPECT_TRUE(system->isActive());
  EXPECT_EQ(system->getParticleCount(), 0u);  // a replayed burst starts clean
  runSeconds(0.5f);
  EXPECT_TRUE(system->isActive());
  EXPECT_EQ(system->getParticleCount(), 15u);
  runSeconds(1);
  EXPECT_FALSE(system->isActive());
}

TEST_F(ParticleTest, StoppedRightAfterCreationNeverEmits) {
  ParticleSystem* system = addSystem(steadyEmitter(30, 1000));
  // The stop comes before the first frame, and the long lifespan means that a count of 0 can only
  // come from no emission at all.
  system->stopSystem();
  runSeconds(1);
  EXPECT_EQ(system->getParticleCount(), 0u);
}

TEST_F(ParticleTest, FollowsTheVirtualClockOnlyWhileRunningAndUnpaused) {
  // The handle is needed because the system spends time outside the tree, at the start and again
  // after its removal, when no parent holds it.
  Ref<ParticleSystem> system = ParticleSystem::createWithDefinition(steadyEmitter(30, 1000));
  runSeconds(1);
  EXPECT_EQ(system->getParticleCount(), 0u);  // not in the tree yet
  scene_->addChild(system);
  system->pause();
  runSeconds(1);
  EXPECT_EQ(system->getParticleCount(), 0u);
  system->resume();
  runSeconds(1);
  // Only the last second counts: 30 particles, not 60 or 90. Time spent outside the tree or paused
  // is not made up later.
  EXPECT_EQ(system->getParticleCount(), 30u);
  // Taken out with cleanup and added again, it still runs.
  system->removeFromParent();
  scene_->addChild(system);
  runSeconds(1);
  // The first 30 particles survive the removal, and the second after it adds another 30.
  EXPECT_EQ(system->getParticleCount(), 60u);
}

// Drawing ------------------------------------------------------------------------------------

TEST_F(ParticleTest, DrawsAQuadPerParticleAtTheEmitterWithCascadedOpacity) {
  writePicture("dot.png", 8, 8);
  // One frame at 30 per second emits one particle, and the limit of one keeps it at a single quad.
  ParticleDefinition d = steadyEmitter(30, 1);
  d.startParticleSize = 10;
  d.startColor = {1, 0.5f, 0, 1};
  d.textureFileName = "dot.png";
  Node* parent = Node::create();
  parent->setOpacity(128);
  scene_->addChild(parent);
  ParticleSystem* system = ParticleSystem::createWithDefinition(d);
  system->setPosition(100, 50);
  parent->addChild(system);
  runFrames(1);

  // Drawing from the scene takes in the parent's opacity, which a visit starting at the system
  // itself would leave out.
  DrawList list = drawnBy(scene_);
  ASSERT_EQ(list.vertices().size(), 4u);
  EXPECT_EQ(list.commands()[0].texture, TextureCache::instance().addImage("dot.png"));
  // The quad is centred on the emitter: a size of 10 around (100, 50) reaches from (95, 45) to
  // (105, 55).
  EXPECT_EQ(list.vertices()[0].position, Vec2(95, 45));
  EXPECT_EQ(list.vertices()[2].position, Vec2(105, 55));
  // Green is 0.5 * 255 = 127.5, rounded up to 128. Alpha is the particle's full 255 scaled by the
  // parent's 128.
  EXPECT_EQ(list.vertices()[0].color, (Color4B{255, 128, 0, 128}));
}

TEST_F(ParticleTest, LiveParticlesStayWhereTheyWereEmittedWhenTheEmitterMoves) {
  ParticleDefinition d = steadyEmitter(30, 1);
  d.startParticleSize = 2;
  ParticleSystem* system = addSystem(d);
  system->setPosition(10, 10);
  runFrames(1);
  system->setPosition(300, 300);
  runFrames(1);
  DrawList list = drawnBy(scene_);
  ASSERT_EQ(list.vertices().size(), 4u);
  // A particle of size 2 emitted at (10, 10) has its corner at (9, 9). The limit of one prevents a
  // second particle at the new position, so this quad is the one emitted before the move.
  EXPECT_EQ(list.vertices()[0].position, Vec2(9, 9));
}

TEST_F(ParticleTest, RunsRepeatExactly) {
  // The variances make every particle depend on random values. Both systems run side by side, so
  // they can match only if neither takes values from a sequence shared with the other.
  ParticleDefinition d = steadyEmitter(60, 200, 2);
  d.speed = 50;
  d.speedVariance = 30;
  d.angleVariance = 180;
  d.sourcePositionVariancex = 20;
  d.startColorVariance = {0.5f, 0.5f, 0.5f, 0.5f};
  d.gravityy = -10;
  ParticleSystem* a = addSystem(d);
  ParticleSystem* b = addSystem(d);
  runSeconds(1);
  const DrawList first = drawnBy(a), second = drawnBy(b);
  ASSERT_EQ(first.vertices().size(), second.vertices().size());
  // Two empty lists would also be equal, so the comparison means something only when particles
  // were drawn.
  ASSERT_FALSE(first.vertices().empty());
  for (std::size_t i = 0; i < first.vertices().size(); ++i) {
    // Positions are compared exactly, without a tolerance: the same steps on the same inputs must
    // give the same floats.
    EXPECT_EQ(first.vertices()[i].position, second.vertices()[i].position);
    EXPECT_EQ(first.vertices()[i].color, second.vertices()[i].color);
  }
}

}  // namespace
}  // namespace engine
