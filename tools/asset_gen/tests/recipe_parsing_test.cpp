// Recipe parsing: numbers, tokens, families, colours and the picture and sound statements.
#include <gtest/gtest.h>

#include <cmath>

#include "tools/asset_gen/colour.h"
#include "tools/asset_gen/numbers.h"
#include "tools/asset_gen/picture.h"
#include "tools/asset_gen/recipe_error.h"
#include "tools/asset_gen/recipe_reader.h"
#include "tools/asset_gen/sound.h"

namespace asset_gen {
namespace {

// The message of the RecipeError that `parse` throws, or "" when it throws none.
template <typename Parse>
std::string errorOf(Parse parse) {
  // Only RecipeError is caught; another exception type reaches the test and fails it. Since ""
  // means no error, tests that just need a failure compare with it.
  try {
    parse();
  } catch (const RecipeError& error) {
    return error.what();
  }
  return "";
}

// The cases pin precedence and grouping: 20+4*8 is 52, not 192, and 1-2-3 is -4, where grouping
// from the right would give 2. A minus sign may also follow an operator, as in 2*-3.
TEST(Numbers, EvaluatesExpressions) {
  struct Case {
    const char* text;
    double value;
  } cases[] = {{"3", 3},      {"20+4*8", 52}, {"(1+2)*3", 9}, {"-2+5", 3},
               {"10/4", 2.5}, {"0.5", 0.5},   {"2*-3", -6},   {"1-2-3", -4}};
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(evaluateNumber(c.text), c.value) << c.text;
}

TEST(Numbers, RejectsMalformedExpressions) {
  // The words inf and nan are here because common number readers such as strtod accept them.
  // Division by zero has to throw rather than give infinity, and "1 2" checks that nothing may
  // follow a complete number.
  for (const char* text : {"", "1+", "abc", "1/0", "(2", "2)", "inf", "nan", "1 2"}) {
    EXPECT_NE(errorOf([&] { evaluateNumber(text); }), "") << text;
  }
}

TEST(RecipeReader, QuotesKeepSpacesAndCommentsAreSkipped) {
  // The comment line is skipped but still counted, which is why the text statement has number 3.
  // The quoted words arrive as one token, without the quotes.
  auto instances =
      readRecipe("# note\npicture a.png 4 4\n  text \"Hello there\" 2 2\n", "r", "picture");
  ASSERT_EQ(instances.size(), 1u);
  EXPECT_EQ(instances[0].outputPath, "a.png");
  ASSERT_EQ(instances[0].body.size(), 1u);
  EXPECT_EQ(instances[0].body[0].tokens[1], "Hello there");
  EXPECT_EQ(instances[0].body[0].number, 3);
}

TEST(RecipeReader, FamilyExpandsEveryPlaceholder) {
  // The range includes both ends, so 3..5 makes three members. The placeholder stands twice in the
  // path, once inside quotes and once in a number.
  auto instances =
      readRecipe("picture item{n}/{n}.png 8 8 n=3..5\n  text \"{n}\" 1+{n} 2\n", "r", "picture");
  ASSERT_EQ(instances.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    std::string n = std::to_string(3 + i);
    EXPECT_EQ(instances[i].outputPath, "item" + n + "/" + n + ".png");
    EXPECT_EQ(instances[i].body[0].tokens[1], n);
    // Only the text is replaced here; the sum "1+3" stays unevaluated in the token.
    EXPECT_EQ(instances[i].body[0].tokens[2], "1+" + n);
    // Counts from 0 whatever the range starts with: the member with n = 3 has index 0.
    EXPECT_EQ(instances[i].familyIndex, i);
    EXPECT_EQ(instances[i].familyCount, 3);
  }
}

TEST(RecipeReader, ReportsFileAndLine) {
  struct Case {
    const char* text;
    const char* error;
  } cases[] = {
      {"\n  circle 1 1 1\n", "r:2: expected \"picture PATH ...\""},
      {"picture {n}.png 8 8\n", "r:1: a family needs both"},
      {"picture a.png 8 8 n=1..3\n", "r:1: a family needs both"},
      {"picture {n}.png 8 8 n=5..1\n", "r:1: family range"},
      {"picture a.png 8 8\n  text \"open 1 1\n", "r:2: unterminated quote"},
  };
  for (const Case& c : cases) {
    // rfind with position 0 can match only at the start, so 0 means the message begins with the
    // expected text. The expected strings can then leave out the rest, and a missing error fails
    // as well.
    EXPECT_EQ(errorOf([&] { readRecipe(c.text, "r", "picture"); }).rfind(c.error, 0), 0u) << c.text;
  }
}

TEST(Colours, ParsesHexNamesAndFamilyHues) {
  Colour half = parseColour("#ff000080", 0);
  EXPECT_DOUBLE_EQ(half.red, 1);
  // The last hex pair is the opacity: 0x80 is 128 of 255, about 0.502, hence the tolerance.
  EXPECT_NEAR(half.alpha, 0.5, 0.01);
  EXPECT_DOUBLE_EQ(parseColour("#0f0", 0).green, 1);
  EXPECT_DOUBLE_EQ(parseColour("transparent", 0).alpha, 0);
  Colour first = parseColour("hue", familyHue(0, 3));
  Colour second = parseColour("hue", familyHue(1, 3));
  EXPECT_GT(std::fabs(first.red - second.red) + std::fabs(first.green - second.green), 0.3);
  EXPECT_LT(parseColour("hue:0.2", 0).red, parseColour("hue:0.8", 0).red);
  for (const char* bad : {"#12", "#ggg", "mauve", "hue:2", ""}) {
    EXPECT_NE(errorOf([&] { parseColour(bad, 0); }), "") << bad;
  }
}

// Returns the first instance of the given kind; at(0) throws if the text has none, rather than
// reading an empty vector.
RecipeInstance single(const std::string& keyword, const std::string& text) {
  return readRecipe(text, "r", keyword).at(0);
}

TEST(Palettes, FamiliesTakeTheirColoursInTurnAndShadesKeepTheHue) {
  // Two colours for three members. A bare name goes by the member, "lips.2" is the second colour
  // for each of them, counting from 1, and "lips:0.25" is a shade of the member's own colour.
  std::vector<RecipeInstance> family = readRecipe(
      "palette lips #ff0000 #0000ff\n"
      "picture l{n}.png 4 4 n=1..3\n"
      "  rect 0 0 4 4 fill lips stroke lips.2\n"
      "  circle 2 2 1 fill lips:0.25\n",
      "r", "picture");
  std::vector<double> reds;
  for (const RecipeInstance& member : family) {
    PictureDesign picture = parsePicture(member, "r");
    reds.push_back(picture.shapes[0].fill->red);
    EXPECT_DOUBLE_EQ(picture.shapes[0].stroke->blue, 1);
  }
  EXPECT_EQ(reds, (std::vector<double>{1, 0, 1}));  // wraps round after the last colour
  // The first member's colour is pure red; the shade halves it to 0.5 and adds no green or blue,
  // so the hue holds.
  Colour dark = *parsePicture(family[0], "r").shapes[1].fill;
  EXPECT_NEAR(dark.red, 0.5, 1e-9);
  EXPECT_NEAR(dark.green + dark.blue, 0, 1e-9);
}

TEST(Palettes, RejectsBadDeclarationsAndUses) {
  struct Case {
    const char* text;
    const char* error;
  } cases[] = {
      {"palette lips\npicture a.png 4 4\n", "r:1: palette needs"},
      {"palette white #fff\npicture a.png 4 4\n", "r:1: palette name \"white\""},
      {"palette Lips #fff\npicture a.png 4 4\n", "r:1: palette name"},
      {"palette lips #fff mauve\npicture a.png 4 4\n", "r:1: unknown colour"},
      {"palette lips #fff\npicture a.png 4 4\n  rect 0 0 1 1 fill lips.2\n", "r:3: palette lips"},
      {"picture a.png 4 4\n  rect 0 0 1 1 fill lips\npalette lips #fff\n", "r:2: unknown colour"},
  };
  for (const Case& c : cases) {
    // Reading and parsing both run inside the lambda, so an error from either step is caught.
    std::string error = errorOf([&] {
      for (const RecipeInstance& instance : readRecipe(c.text, "r", "picture"))
        parsePicture(instance, "r");
    });
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.text << " -> " << error;
  }
}

TEST(PictureRecipe, ParsesShapesWithOptionsAndDefaults) {
  PictureDesign picture = parsePicture(single("picture",
                                              "picture a.png 40 30\n"
                                              "  background #102030\n"
                                              "  rect 1 2 3 4 radius 2 stroke red width 5\n"
                                              "  polygon 0 0 10 0 5 5 7 7\n"
                                              "  line 0 0 9 9\n"
                                              "  text \"Hi\" 5 5 size 12 bold\n"),
                                       "r");
  EXPECT_EQ(picture.width, 40);
  EXPECT_EQ(picture.height, 30);
  // The last hex pair is blue: 0x30 is 48, so 48 / 255, about 0.188.
  EXPECT_NEAR(picture.background.blue, 0x30 / 255.0, 1e-9);
  ASSERT_EQ(picture.shapes.size(), 4u);
  EXPECT_EQ(picture.shapes[0].radius, 2);
  // A stroke on its own switches off the default fill that the polygon below gets.
  EXPECT_FALSE(picture.shapes[0].fill);
  EXPECT_EQ(picture.shapes[0].strokeWidth, 5);
  // Points are kept as one flat list, so four of them make eight numbers.
  EXPECT_EQ(picture.shapes[1].numbers.size(), 8u);
  EXPECT_TRUE(picture.shapes[1].fill);  // unpainted closed shapes are filled
  EXPECT_TRUE(picture.shapes[2].stroke);
  EXPECT_FALSE(picture.shapes[2].fill);  // unpainted lines are stroked
  EXPECT_EQ(picture.shapes[3].label, "Hi");
  EXPECT_TRUE(picture.shapes[3].bold);
  EXPECT_EQ(picture.shapes[3].fontSize, 12);
}

TEST(PictureRecipe, RejectsBadStatements) {
  struct Case {
    const char* body;
    const char* error;
  } cases[] = {
      {"  circle 1 1\n", "r:2: circle takes 3 numbers"},
      {"  polygon 1 1 2 2 3\n", "r:2: polygon takes 6 or more"},
      {"  blob 1 1\n", "r:2: unknown shape"},
      {"  rect 1 1 2 2 glitter red\n", "r:2: unexpected \"glitter\""},
      {"  rect 1 1 2 2 fill\n", "r:2: \"fill\" needs a value"},
      {"  text\n", "r:2: text needs"},
      {"  emoji \"\" 1 1 4\n", "r:2: emoji needs"},
      {"  emoji \"x\" 1 1\n", "r:2: emoji takes 3 numbers"},
      {"  background\n", "r:2: background takes one colour"},
  };
  for (const Case& c : cases) {
    std::string text = std::string("picture a.png 8 8\n") + c.body;
    EXPECT_EQ(errorOf([&] { parsePicture(single("picture", text), "r"); }).rfind(c.error, 0), 0u)
        << c.body;
  }
  for (const char* header :
       {"picture a.png 0 8\n", "picture a.png 8\n", "picture a.png 9000 8\n"}) {
    EXPECT_NE(errorOf([&] { parsePicture(single("picture", header), "r"); }), "") << header;
  }
}

TEST(SoundRecipe, PlacesNotesOnTheTimeline) {
  // The cursor stands at 0.5 after the first note, 0.75 after the rest and 1.25 after the second
  // note. "voice" takes it back to 0 for the noise, and "at 2" puts the last note from 2 to 2.2,
  // the furthest end and so the length.
  SoundDesign sound = parseSound(single("sound",
                                        "sound s.mp3\n"
                                        "  note sine A4 0.5\n"
                                        "  rest 0.25\n"
                                        "  note square C5 0.5 volume 0.2 slide 200\n"
                                        "  voice\n"
                                        "  note noise 4000 0.1\n"
                                        "  note saw Eb3 0.2 at 2\n"),
                                 "r");
  ASSERT_EQ(sound.notes.size(), 4u);
  EXPECT_DOUBLE_EQ(sound.notes[0].frequency, 440);
  EXPECT_DOUBLE_EQ(sound.notes[1].start, 0.75);
  EXPECT_NEAR(sound.notes[1].frequency, 523.25, 0.01);
  EXPECT_DOUBLE_EQ(sound.notes[1].volume, 0.2);
  EXPECT_DOUBLE_EQ(sound.notes[1].slideTo, 200);
  EXPECT_DOUBLE_EQ(sound.notes[2].start, 0);
  // Eb3 is -5 - 1 - 12 = -18 semitones from A4, so 440 * 2^(-18/12) = 155.56.
  EXPECT_NEAR(sound.notes[3].frequency, 155.56, 0.01);
  EXPECT_DOUBLE_EQ(sound.notes[3].start, 2);
  EXPECT_DOUBLE_EQ(sound.length, 2.2);
}

TEST(SoundRecipe, SpeechStartsAtTheCursorAndLeavesItThere) {
  // The first speech and the note both start at 0.5, since speech does not move the cursor. The
  // second would start at 1, where the note ends, but "at" sends it to 2.
  SoundDesign sound = parseSound(single("sound",
                                        "sound s.mp3\n"
                                        "  rest 0.5\n"
                                        "  speak \"Hold it!\" voice kal pitch 200 rate 1.1\n"
                                        "  note sine A4 0.5\n"
                                        "  speak \"Yay\" at 2\n"),
                                 "r");
  ASSERT_EQ(sound.speeches.size(), 2u);
  EXPECT_EQ(sound.speeches[0].text, "Hold it!");
  EXPECT_EQ(sound.speeches[0].voice, "kal");
  EXPECT_DOUBLE_EQ(sound.speeches[0].start, 0.5);
  EXPECT_DOUBLE_EQ(sound.speeches[0].pitch, 200);
  EXPECT_DOUBLE_EQ(sound.notes[0].start, 0.5);
  EXPECT_DOUBLE_EQ(sound.speeches[1].start, 2);
}

TEST(SoundRecipe, RepeatsPlayTheirLinesInARowAndNestInsideEachOther) {
  // The inner repeat runs in full in each outer pass. Two passes of 1.25 put the closing note at
  // 2.5, and its one second ends the sound at 3.5.
  SoundDesign sound = parseSound(single("sound",
                                        "sound s.mp3\n"
                                        "  repeat 2\n"
                                        "    note sine A4 0.5\n"
                                        "    repeat 3\n"
                                        "      rest 0.25\n"
                                        "    end\n"
                                        "  end\n"
                                        "  note sine C5 1\n"),
                                 "r");
  ASSERT_EQ(sound.notes.size(), 3u);
  EXPECT_DOUBLE_EQ(sound.notes[1].start, 1.25);  // 0.5 of note and three rests of 0.25
  EXPECT_DOUBLE_EQ(sound.notes[2].start, 2.5);
  EXPECT_DOUBLE_EQ(sound.length, 3.5);
}

TEST(SoundRecipe, TheLevelIsTheVoicesWithSpeechTheEffectsOtherwiseUnlessGiven) {
  auto level = [](const char* body) {
    return parseSound(single("sound", std::string("sound s.mp3\n") + body), "r").level;
  };
  EXPECT_DOUBLE_EQ(level("  note sine A4 1\n"), kEffectLevel);
  EXPECT_DOUBLE_EQ(level("  speak \"Hi\" voice slt-hts\n"), kVoiceLevel);
  // The level holds though it stands after the speech; the default is chosen once the body is
  // read.
  EXPECT_DOUBLE_EQ(level("  speak \"Hi\"\n  level -25\n"), -25);
}

TEST(SoundRecipe, RejectsBadStatements) {
  struct Case {
    const char* body;
    const char* error;
  } cases[] = {
      {"", "r:1: sound has no notes"},
      {"  note hum A4 1\n", "r:2: unknown waveform"},
      {"  note sine H4 1\n", "r:2: bad frequency"},
      {"  note sine C#44 1\n", "r:2: bad note name"},
      {"  note sine A4 0\n", "r:2: note duration"},
      {"  note sine A4 1 volume 2\n", "r:2: volume and sustain"},
      {"  note sine A4 1 loud 2\n", "r:2: unknown note option"},
      {"  note sine A4 1 volume\n", "r:2: note needs"},
      {"  note sine A4 301\n", "r:2: sound is longer"},
      {"  level 3\n  note sine A4 1\n", "r:2: level must be"},
      {"  repeat 2\n  note sine A4 1\n", "r:2: repeat without"},
      {"  repeat 0\n  note sine A4 1\n  end\n", "r:2: repeat count"},
      {"  repeat 2\n  repeat 2\n  note sine A4 1\n  end\n", "r:2: repeat without"},
      {"  note sine A4 1\n  end\n", "r:3: \"end\" without"},
      {"  repeat 2\n  note sine A4 1 at 3\n  end\n", "r:3: no \"at\" inside"},
      {"  repeat 2\n  voice\n  end\n", "r:3: no \"voice\" inside"},
      {"  speak \"hi\" voice slt-hts pitch 200\n", "r:2: voice slt-hts speaks at its own"},
      {"  hum\n", "r:2: expected \"note"},
      {"  speak\n", "r:2: speak needs"},
      {"  speak \"\"\n", "r:2: speech text"},
      {"  speak \"hi\" voice /tmp/v\n", "r:2: unknown voice"},
      {"  speak \"hi\" rate 9\n", "r:2: speech pitch"},
      {"  speak \"hi\" shout 1\n", "r:2: unknown speak option"},
  };
  for (const Case& c : cases) {
    std::string text = std::string("sound s.mp3\n") + c.body;
    // The second parse serves only to show the actual message when the check fails.
    EXPECT_EQ(errorOf([&] { parseSound(single("sound", text), "r"); }).rfind(c.error, 0), 0u)
        << c.body << " -> " << errorOf([&] { parseSound(single("sound", text), "r"); });
  }
}

}  // namespace
}  // namespace asset_gen
