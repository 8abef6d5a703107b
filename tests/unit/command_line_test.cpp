// The command line's simulated-phone options and the promotion server's address: their values,
// their defaults and the values they turn down.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "hosts/desktop/command_line.h"

namespace {

CommandLine parse(std::vector<const char*> arguments) {
  arguments.insert(arguments.begin(), "mirabloom");
  return parseCommandLine(int(arguments.size()), arguments.data());
}

TEST(CommandLinePhone, DefaultsAreTheSimulatedPhonesOwn) {
  const CommandLine line = parse({});
  EXPECT_EQ(line.phone.bannerReplySeconds, 1.0);
  EXPECT_EQ(line.phone.bannerHeightPixels, 64);
  EXPECT_FALSE(line.phone.interstitialCloseSeconds.has_value());
}

TEST(CommandLinePhone, OptionsSetTheSimulatedPhone) {
  const CommandLine line = parse({"--banner-delay", "2.5", "--banner-height", "100",
                                  "--interstitial-close", "0.5", "--station", "5"});
  ASSERT_TRUE(line.errors.empty()) << line.errors.front();
  EXPECT_EQ(line.phone.bannerReplySeconds, 2.5);
  EXPECT_EQ(line.phone.bannerHeightPixels, 100);
  EXPECT_EQ(line.phone.interstitialCloseSeconds, 0.5);
  EXPECT_EQ(line.station, 5);

  EXPECT_EQ(parse({"--banner-delay", "0"}).phone.bannerReplySeconds, 0.0);
  EXPECT_FALSE(parse({"--interstitial-close", "3", "--interstitial-close", "never"})
                   .phone.interstitialCloseSeconds.has_value())
      << "the last one counts";
}

TEST(CommandLinePhone, BadValuesAreTurnedDown) {
  const std::map<std::vector<const char*>, std::string> bad = {
      {{"--banner-delay", "-1"}, "bad value for --banner-delay"},
      {{"--banner-delay", "3601"}, "bad value for --banner-delay"},
      {{"--banner-delay", "nan"}, "bad value for --banner-delay"},
      {{"--banner-delay", "inf"}, "bad value for --banner-delay"},
      {{"--banner-delay", "1s"}, "bad value for --banner-delay"},
      {{"--banner-height", "-64"}, "bad value for --banner-height"},
      {{"--banner-height", "64.5"}, "bad value for --banner-height"},
      {{"--banner-height", "10001"}, "bad value for --banner-height"},
      {{"--interstitial-close", "Never"}, "bad value for --interstitial-close"},
      {{"--interstitial-close", "-2"}, "bad value for --interstitial-close"},
      {{"--interstitial-close"}, "--interstitial-close needs SECONDS|never"},
      {{"--banner-height"}, "--banner-height needs PIXELS"},
  };
  for (const auto& [arguments, error] : bad) {
    const CommandLine rejected = parse(arguments);
    ASSERT_EQ(rejected.errors.size(), 1u) << error;
    EXPECT_EQ(rejected.errors.front(), error);
  }
}

TEST(CommandLinePromotionServer, TakesAServerAddressAndNothingElse) {
  EXPECT_EQ(parse({}).promotionServer, "") << "no server by default";
  for (const char* good : {"http://127.0.0.1:8080", "https://promo.example", "HTTP://h/"}) {
    const CommandLine line = parse({"--promo-server", good});
    EXPECT_TRUE(line.errors.empty()) << good;
    EXPECT_EQ(line.promotionServer, good);
  }
  for (const char* bad :
       {"file:///tmp", "ftp://h", "127.0.0.1:8080", "http://h/path", "http://h?q", "http://", ""}) {
    const CommandLine line = parse({"--promo-server", bad});
    ASSERT_EQ(line.errors.size(), 1u) << bad;
    EXPECT_EQ(line.errors.front(), "bad value for --promo-server") << bad;
  }
}

}  // namespace
