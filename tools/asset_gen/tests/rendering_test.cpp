// Rendering: pictures come out as the shapes say, sounds as real, repeatable MP3 data.
#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>

#include "tools/asset_gen/picture.h"
#include "tools/asset_gen/recipe_reader.h"
#include "tools/asset_gen/sound.h"

namespace asset_gen {
namespace {

// Read cursor for the PNG callback. The bytes are held by reference, so the string must outlive
// the reader.
struct PngReader {
  const std::string& bytes;
  size_t at = 0;
};

// Cairo calls this repeatedly while decoding. Each call must fill the whole request, so one that
// would run past the end fails without moving the cursor, and a good one advances it for the next.
cairo_status_t readBytes(void* closure, unsigned char* data, unsigned int length) {
  auto* reader = static_cast<PngReader*>(closure);
  if (reader->at + length > reader->bytes.size()) return CAIRO_STATUS_READ_ERROR;
  std::memcpy(data, reader->bytes.data() + reader->at, length);
  reader->at += length;
  return CAIRO_STATUS_SUCCESS;
}

// Premultiplied ARGB of one pixel of a PNG.
uint32_t pixelAt(const std::string& png, int x, int y) {
  PngReader reader{png};
  cairo_surface_t* surface = cairo_image_surface_create_from_png_stream(readBytes, &reader);
  // EXPECT does not stop the function, so after a failed decode the null check below still
  // matters: the test is marked failed and 0 comes back.
  EXPECT_EQ(cairo_surface_status(surface), CAIRO_STATUS_SUCCESS);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  uint32_t pixel = 0;
  if (data) {
    // Rows are stride bytes apart, which may be more than width * 4. Copying into a uint32_t gives
    // the native-endian ARGB value whatever the alignment.
    std::memcpy(&pixel, data + y * cairo_image_surface_get_stride(surface) + x * 4, 4);
  }
  cairo_surface_destroy(surface);
  return pixel;
}

// Parses the first recipe in the text; at(0) throws if the reader returned none.
PictureDesign picture(const std::string& text) {
  return parsePicture(readRecipe(text, "r", "picture").at(0), "r");
}

// The circle reaches x = 16 and the rectangle begins at x = 30, so x = 20 lies in the gap and
// shows the bare background.
TEST(PicturePainter, DrawsShapesOverTheBackground) {
  std::string png =
      *paintPicture(picture("picture a.png 40 20\n"
                            "  circle 10 10 6 fill #ff0000\n"
                            "  rect 30 0 10 20 fill #0000ff\n"));
  EXPECT_EQ(png.substr(1, 3), "PNG");
  EXPECT_EQ(pixelAt(png, 10, 10), 0xffff0000u);
  EXPECT_EQ(pixelAt(png, 35, 10), 0xff0000ffu);
  EXPECT_EQ(pixelAt(png, 20, 10), 0u);  // transparent by default
}

TEST(PicturePainter, SameRecipeGivesSameBytes) {
  const char* text =
      "picture a.png 64 64\n  star 32 32 30 12 5 fill hue\n  text \"7\" 32 32 size 20\n";
  EXPECT_EQ(*paintPicture(picture(text)), *paintPicture(picture(text)));
}

TEST(PicturePainter, EmojiComesInColourAndShadingFadesDownwards) {
  std::string png =
      *paintPicture(picture("picture a.png 64 32\n"
                            "  emoji \"\xF0\x9F\x8D\x93\" 16 16 28\n"  // strawberry
                            "  rect 32 0 32 32 fill #ffffff shade #000000\n"));
  uint32_t berry = pixelAt(png, 16, 18);
  EXPECT_GT((berry >> 16) & 0xff, 2 * ((berry >> 8) & 0xff));  // red, not a grey outline glyph
  // White fading to black has equal channels, so the low byte (blue) is enough. An even fade over
  // 32 rows drops about 191 between rows 4 and 28, well over the 100 asked for.
  auto grey = [&](int y) { return pixelAt(png, 48, y) & 0xff; };
  EXPECT_GT(grey(4), grey(28) + 100);
}

TEST(PicturePainter, AShapeAfterAnEmojiStartsOnItsOwn) {
  // A star is drawn from its first tip on; it used to begin with a line from the end of the
  // emoji before it, a wedge across the picture.
  std::string png =
      *paintPicture(picture("picture a.png 96 32\n"
                            "  emoji \"\xF0\x9F\x8D\x93\" 80 16 28\n"  // strawberry
                            "  star 16 16 10 4 5 fill #ffffff\n"));
  // The star reaches no further right than x = 26 and the emoji is centred on x = 80, so x = 48
  // must stay empty. Rows 14 and 18 probe both sides of the shared centre line, y = 16.
  EXPECT_EQ(pixelAt(png, 48, 14), 0u);
  EXPECT_EQ(pixelAt(png, 48, 18), 0u);
  EXPECT_EQ(pixelAt(png, 16, 16), 0xffffffffu);
}

TEST(PicturePainter, EmojiWithoutAnIconFailsThePicture) {
  EXPECT_FALSE(paintPicture(picture("picture a.png 8 8\n  emoji \"q\" 4 4 8\n")));
}

SoundDesign sound(const std::string& text) {
  return parseSound(readRecipe(text, "r", "sound").at(0), "r");
}

TEST(Synthesiser, RendersTheWholeLengthWithoutClipping) {
  // All three notes start at 0 and overlap at full volume, so their plain sum would exceed full
  // scale. The half-second rest brings the length to one second, exactly kSampleRate samples.
  std::vector<float> samples =
      synthesise(sound("sound s.mp3\n"
                       "  level 0\n"
                       "  note square A4 0.5 volume 1\n"
                       "  note noise 5000 0.5 volume 1 at 0\n"
                       "  note sine A5 0.5 volume 1 at 0\n"
                       "  rest 0.5\n"));
  ASSERT_EQ(samples.size(), static_cast<size_t>(kSampleRate));
  float peak = 0;
  for (float s : samples) peak = std::max(peak, std::fabs(s));
  EXPECT_LE(peak, 0.95f + 1e-6f);
  EXPECT_GT(peak, 0.5f);
  EXPECT_EQ(samples.back(), 0.0f);  // the rest is silent
}

// The two volumes differ twentyfold, about 26 dB, yet both must land on -20. Pure silence has no
// finite level in decibels, so it reports a floor of -200.
TEST(Synthesiser, BringsEachSoundToItsLevelWhateverItsVolumes) {
  for (const char* volume : {"0.05", "1"}) {
    SoundDesign quiet = sound(std::string("sound s.mp3\n  level -20\n  note sine A4 0.5 volume ") +
                              volume + "\n  rest 1\n");
    EXPECT_NEAR(activeLevel(synthesise(quiet)), -20, 0.1) << "volume " << volume;
  }
  // The rest after the note does not pull the level down: only the sounding part counts.
  EXPECT_NEAR(activeLevel(std::vector<float>(kSampleRate, 0.0f)), -200, 1e-9);
}

TEST(Speech, TrimsTheSilenceBeforeAndAfterTheWords) {
  // One second of silence with a loud stretch from 0.25 s to 0.5 s.
  std::vector<float> take(kSampleRate, 0.0f);
  for (std::size_t i = kSampleRate / 4; i < kSampleRate / 2; ++i) take[i] = 0.5f;
  const std::vector<float> trimmed = trimSilence(take);
  // 20 ms kept before, 50 ms after.
  const size_t loud = kSampleRate / 2 - kSampleRate / 4;
  EXPECT_EQ(trimmed.size(), loud + kSampleRate / 50 + kSampleRate / 20);
  // With 20 ms of lead-in kept, this index is the first loud sample, which shows that the padding
  // sits on the correct side.
  EXPECT_EQ(trimmed[kSampleRate / 50], 0.5f);
  EXPECT_TRUE(trimSilence(std::vector<float>(100, 0.001f)).empty());
}

TEST(Synthesiser, EnvelopeRisesAndFadesOut) {
  std::vector<float> samples =
      synthesise(sound("sound s.mp3\n  note square 100 1 volume 1 attack 0.5 release 0.25\n"));
  // A square wave has constant magnitude, so the absolute sample value follows the envelope.
  // Dividing by the level at 0.6 s, on the plateau, cancels any overall scaling.
  auto level = [&](double t) { return std::fabs(samples[static_cast<size_t>(t * kSampleRate)]); };
  // 0.1 s into a 0.5 s attack gives 0.1 / 0.5 = 0.2; 0.1 s before the end of a 0.25 s release
  // gives 0.1 / 0.25 = 0.4.
  EXPECT_NEAR(level(0.1) / level(0.6), 0.2, 0.02);
  EXPECT_NEAR(level(0.9) / level(0.6), 0.4, 0.02);
}

TEST(Speech, BothSynthesisersStartSpeakingAtOnce) {
  for (const char* voice : {"slt", "slt-hts"}) {
    SoundDesign design =
        sound(std::string("sound s.mp3\n  speak \"Let's bake a cake!\" voice ") + voice + "\n");
    std::optional<std::vector<float>> spoken = speak(design.speeches[0]);
    ASSERT_TRUE(spoken) << voice;
    // 0.0056 of full scale is about -45 dB.
    const auto first = std::find_if(spoken->begin(), spoken->end(),
                                    [](float s) { return std::fabs(s) > 0.0056f; });
    EXPECT_LE(first - spoken->begin(), kSampleRate / 40) << voice << ": within 25 ms";
  }
}

TEST(Speech, SpeaksThroughFliteAndRunsPastTheNotes) {
  SoundDesign design = sound("sound s.mp3\n  note sine A4 0.1\n  speak \"Hello there\" at 0.05\n");
  std::optional<std::vector<float>> spoken = speak(design.speeches[0]);
  ASSERT_TRUE(spoken);
  EXPECT_GT(spoken->size(), static_cast<size_t>(kSampleRate / 2));
  std::vector<float> mix = synthesise(design, {*spoken});
  // The speech starts at 0.05 s and outlasts the note, so its offset plus its length sets the
  // length of the mix.
  EXPECT_EQ(mix.size(), static_cast<size_t>(std::lround(kSampleRate * 0.05)) + spoken->size());
  float late = 0;
  // The note is over by 0.1 s, so sound after 0.25 s can only come from the speech.
  for (size_t i = kSampleRate / 4; i < mix.size(); ++i) late = std::max(late, std::fabs(mix[i]));
  EXPECT_GT(late, 0.05f);
}

TEST(Speech, WavDecoderTakesOnlyMono16BitPcm) {
  // Builds a WAV whose declared data size is independent of the 200 bytes actually appended, so a
  // header can claim more than is there.
  auto wav = [](uint16_t format, uint16_t channels, uint16_t bits, uint32_t dataSize) {
    std::string b = "RIFF----WAVEfmt ";
    // WAV fields are little-endian, so the lowest byte goes first.
    auto put = [&](uint32_t v, int width) {
      for (int i = 0; i < width; ++i) b += static_cast<char>((v >> (8 * i)) & 0xff);
    };
    put(16, 4);
    put(format, 2);
    put(channels, 2);
    put(11025, 4);
    put(22050, 4);
    put(2, 2);
    put(bits, 2);
    b += "data";
    put(dataSize, 4);
    b += std::string(200, '\x10');
    return b;
  };
  std::optional<std::vector<float>> good = decodeWav(wav(1, 1, 16, 200));
  ASSERT_TRUE(good);
  EXPECT_EQ(good->size(), 200u);  // 100 samples at 11025 Hz, doubled
  // Each rejected case changes one field from the good one: format 3 (floating point), two
  // channels, 8 bits, then the data size.
  EXPECT_FALSE(decodeWav(wav(3, 1, 16, 200)));
  EXPECT_FALSE(decodeWav(wav(1, 2, 16, 200)));
  EXPECT_FALSE(decodeWav(wav(1, 1, 8, 200)));
  EXPECT_FALSE(decodeWav(wav(1, 1, 16, 100000)));  // data runs past the end
  EXPECT_FALSE(decodeWav("RIFF"));
}

TEST(Mp3Encoder, WritesTaggedMpegFramesRepeatably) {
  std::vector<float> samples = synthesise(sound("sound s.mp3\n  note noise 3000 0.3\n"));
  std::optional<std::string> mp3 = encodeMp3(samples);
  ASSERT_TRUE(mp3);
  // Stops the test here if the output is short, before the indexing and substr below.
  ASSERT_GT(mp3->size(), 400u);
  EXPECT_EQ(static_cast<unsigned char>((*mp3)[0]), 0xff);
  // The sync word is eleven set bits: the whole first byte and the top three of the second.
  EXPECT_EQ(static_cast<unsigned char>((*mp3)[1]) & 0xe0, 0xe0);   // frame sync
  EXPECT_NE(mp3->substr(0, 200).find("Info"), std::string::npos);  // gapless tag
  // The same samples are encoded twice, so this checks the encoder's repeatability apart from the
  // synthesiser's.
  EXPECT_EQ(*encodeMp3(samples), *mp3);
}

}  // namespace
}  // namespace asset_gen
