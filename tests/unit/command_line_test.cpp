// The command line: the options and their values, the simulated phone's defaults, the values it
// turns down with their range, and the help drawn from the same table.
#include "hosts/desktop/command_line.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <vector>

namespace {

// Puts a program name in front, as main receives it, so the options start at index 1 and parse({})
// passes a count of one. The list is taken by value, which lets callers hand in const lists. No
// null pointer ends the array, so the parser has to go by the count.
CommandLine parse(std::vector<const char*> arguments) {
  arguments.insert(arguments.begin(), "mirabloom");
  return parseCommandLine(int(arguments.size()), arguments.data());
}

// Switches and options with values are mixed in one line: a switch that swallowed the next word,
// or an option that left its value behind, would upset what follows.
TEST(CommandLine, ReadsTheOptions) {
  const CommandLine line = parse({"--headless", "--script", "a.play", "--shots", "s", "--seed", "7",
                                  "--data-dir", "d", "--assets", "p", "--frames", "30",
                                  "--renderer", "gles", "--screen", "snapshot", "--invariants"});
  EXPECT_TRUE(line.errors.empty());
  EXPECT_TRUE(line.headless);
  EXPECT_FALSE(line.help);
  EXPECT_EQ(line.script, "a.play");
  EXPECT_EQ(line.shotsDir, "s");
  EXPECT_EQ(line.seed, 7u);
  EXPECT_EQ(line.dataDir, "d");
  EXPECT_EQ(line.assetsDir, "p");
  EXPECT_EQ(line.frames, 30u);
  EXPECT_EQ(line.renderer, WindowRenderer::Gles);
  EXPECT_EQ(line.screen, "snapshot");
  EXPECT_TRUE(line.invariants);
  EXPECT_EQ(parse({}).renderer, WindowRenderer::Software) << "the default";
  EXPECT_TRUE(parse({"--headless", "--draw-every-frame"}).drawEveryFrame);
  // Drawing every frame has to be asked for; running headless does not imply it.
  EXPECT_FALSE(parse({"--headless"}).drawEveryFrame) << "the default";
  EXPECT_FALSE(parse({}).invariants);
  EXPECT_TRUE(parse({"--help"}).help);
  EXPECT_TRUE(parse({"-h"}).help);
}

TEST(CommandLinePhone, DefaultsAreTheSimulatedPhonesOwn) {
  const CommandLine line = parse({});
  // The error texts further down quote these same two defaults, so a change of default has to be
  // made in both places.
  EXPECT_EQ(line.phone.bannerReplySeconds, 1.0);
  EXPECT_EQ(line.phone.bannerHeightPixels, 64);
  // An empty optional means no timed closing, which the option spells "never".
  EXPECT_FALSE(line.phone.interstitialCloseSeconds.has_value());
}

TEST(CommandLinePhone, OptionsSetTheSimulatedPhone) {
  const CommandLine line = parse({"--banner-delay", "2.5", "--banner-height", "100",
                                  "--interstitial-close", "0.5", "--station", "5"});
  // Stops here on an error. The message is only evaluated on failure, so front() is not called on
  // an empty list.
  ASSERT_TRUE(line.errors.empty()) << line.errors.front();
  EXPECT_EQ(line.phone.bannerReplySeconds, 2.5);
  EXPECT_EQ(line.phone.bannerHeightPixels, 100);
  EXPECT_EQ(line.phone.interstitialCloseSeconds, 0.5);
  EXPECT_EQ(line.station, 5);

  // Zero is the lowest delay accepted and must not be taken for a missing value.
  EXPECT_EQ(parse({"--banner-delay", "0"}).phone.bannerReplySeconds, 0.0);
  // The later "never" has to empty the optional that 3 had filled, not just leave it alone.
  EXPECT_FALSE(parse({"--interstitial-close", "3", "--interstitial-close", "never"})
                   .phone.interstitialCloseSeconds.has_value())
      << "the last one counts";
}

TEST(CommandLine, BadValuesAreTurnedDownWithTheirRange) {
  // Numeric cases sit just outside a limit (0 and 11 for 1 to 10) or are not wholly a number of
  // the right kind ("12x", "64.5"). "nan" needs its own case because it compares false with both
  // limits. Keys compare by pointer, not by text, so the cases need not run in the order listed.
  const std::map<std::vector<const char*>, std::string> bad = {
      {{"--window"}, "unknown option --window"},
      {{"-x"}, "unknown option -x"},
      {{"--sation", "6"}, "unknown option --sation (did you mean --station?)"},
      {{"headless"}, "unexpected argument \"headless\" (did you mean --headless?)"},
      {{"game.play"}, "unexpected argument \"game.play\" (options start with --)"},
      {{"--script"}, "--script needs FILE"},
      {{"--station", "0"}, "bad value for --station: \"0\" (1 to 10)"},
      {{"--station", "11"}, "bad value for --station: \"11\" (1 to 10)"},
      {{"--screen", "map"}, "bad value for --screen: \"map\" (snapshot)"},
      {{"--seed", "-1"}, "bad value for --seed: \"-1\" (0 to 4294967295, default 1)"},
      {{"--frames", "0"}, "bad value for --frames: \"0\" (1 or more, default: no limit)"},
      {{"--frames", "12x"}, "bad value for --frames: \"12x\" (1 or more, default: no limit)"},
      {{"--banner-delay", "-1"}, "bad value for --banner-delay: \"-1\" (0 to 3600, default 1)"},
      {{"--banner-delay", "3601"}, "bad value for --banner-delay: \"3601\" (0 to 3600, default 1)"},
      {{"--banner-delay", "nan"}, "bad value for --banner-delay: \"nan\" (0 to 3600, default 1)"},
      {{"--banner-delay", "inf"}, "bad value for --banner-delay: \"inf\" (0 to 3600, default 1)"},
      {{"--banner-height", "64.5"},
       "bad value for --banner-height: \"64.5\" (0 to 10000, default 64)"},
      {{"--banner-height", "10001"},
       "bad value for --banner-height: \"10001\" (0 to 10000, default 64)"},
      {{"--interstitial-close", "Never"},
       "bad value for --interstitial-close: \"Never\" (0 to 3600 or never; default never: only "
       "its close box closes it)"},
      {{"--banner-height"}, "--banner-height needs PIXELS"},
      {{"--renderer", "vulkan"},
       "bad value for --renderer: \"vulkan\" (software or gles, default: software)"},
  };
  for (const auto& [arguments, error] : bad) {
    const CommandLine rejected = parse(arguments);
    // Exactly one error: after the unknown "--sation", its value "6" must not be reported as a
    // second, unexpected argument.
    ASSERT_EQ(rejected.errors.size(), 1u) << error;
    EXPECT_EQ(rejected.errors.front(), error);
  }
}

// A recording's "# run with:" line: the seed always, then what changes the game, as given; not
// where things are kept or how the window runs.
TEST(CommandLine, ReplayOptionsAreTheSeedAndWhatChangesTheGame) {
  const CommandLine line =
      parse({"--record", "r.play", "--station", "6", "--frames", "9", "--data-dir", "d",
             "--banner-delay", "2", "--demo", "--interstitial-close", "never", "--shots", "s"});
  ASSERT_TRUE(line.errors.empty());
  EXPECT_EQ(line.recordPath, "r.play");
  // The seed leads with its default of 1 although it was not given. The rest keep the order given,
  // and "never" stays even though it is the default, because being given is what counts.
  EXPECT_EQ(replayOptions(line),
            "--seed 1 --station 6 --banner-delay 2 --demo --interstitial-close never");
  // A given seed takes the place of the default one instead of being added to it.
  EXPECT_EQ(replayOptions(parse({"--seed", "7", "--renderer", "gles"})), "--seed 7");
}

// One line per option, each saying what it does with its values and default.
TEST(CommandLine, HelpHasOneLinePerOptionWithItsRange) {
  const std::string help = commandLineHelp();
  std::istringstream text(help);
  std::string line;
  std::getline(text, line);
  EXPECT_EQ(line, "usage: mirabloom [OPTION]...");
  std::getline(text, line);  // what the program is
  std::map<std::string, std::string> byOption;
  while (std::getline(text, line)) {
    // Holds for each line after the first two, so a blank line or a description wrapped onto a
    // second line fails here.
    ASSERT_TRUE(line.starts_with("  --")) << "not an option line: " << line;
    // The search starts at 2 to pass the indent. In "  --station N" the next space is at 11, so 9
    // characters are taken: "--station".
    byOption[line.substr(2, line.find(' ', 2) - 2)] = line;
  }
  // A list of pairs, since one option may be checked for several fragments, as --station is.
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"--help", "print this help and quit (also -h)"},
      {"--station", "--station N "},
      {"--station", "open station N right after launching (1 to 10)"},
      {"--seed",
       "seed of the random choices, in the window or headless (0 to 4294967295, default 1)"},
      {"--headless", "without a window"},
      {"--interstitial-close", "--interstitial-close SECONDS|never"},
  };
  for (const auto& [option, fragment] : expected) {
    // A missing option yields an empty line from the map, in which no fragment is found, so it
    // fails too.
    EXPECT_NE(byOption[option].find(fragment), std::string::npos) << option << ": " << fragment;
  }
}

TEST(CommandLine, PromotionServerIsAServerAddressAndNothingElse) {
  EXPECT_EQ(parse({}).promotionServer, "") << "no server by default";
  // The scheme may be in capitals and a lone closing slash is allowed; the address is kept exactly
  // as typed.
  for (const char* good : {"http://127.0.0.1:8080", "https://promo.example", "HTTP://h/"}) {
    const CommandLine line = parse({"--promo-server", good});
    EXPECT_TRUE(line.errors.empty()) << good;
    EXPECT_EQ(line.promotionServer, good);
  }
  // Turned down are other schemes, no scheme, a path, a query and a missing host. The empty string
  // counts as a value given, so it is a bad value, not a missing one.
  for (const char* bad :
       {"file:///tmp", "ftp://h", "127.0.0.1:8080", "http://h/path", "http://h?q", "http://", ""}) {
    const CommandLine line = parse({"--promo-server", bad});
    ASSERT_EQ(line.errors.size(), 1u) << bad;
    EXPECT_TRUE(line.errors.front().starts_with("bad value for --promo-server: ")) << bad;
  }
}

}  // namespace
