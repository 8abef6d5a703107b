// The two promotion documents: what the rules and exit texts yield, field by field, and which
// store package ids are let through.
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <ostream>
#include <string>

#include "promo/promotion_documents.h"

namespace {

using Ids = std::array<std::string, 4>;

// Values are found by position, not by key: other cases leave the keys out or rename them and
// still fill the same members. In order the fields are two switches, three numbers, the
// comma-separated ids, a picture address, one id and a second picture address.
constexpr const char* kNineFields =
    "a=on|b=on|useCase=2|load=5|show=1|apps=net.a.one,net.b.two,net.c.three,net.d.four"
    "|thumb=http://h/new.png|promo=net.e.five|pic=http://h/ad.png";

// The three numbers differ from one another, as do the two picture addresses, so a value read from
// the wrong position shows up here.
TEST(RulesDocumentTest, NineFieldsFillEveryValue) {
  const RulesDocument rules = parseRulesDocument(kNineFields);
  EXPECT_TRUE(rules.firstSwitch);
  EXPECT_TRUE(rules.secondSwitch);
  EXPECT_EQ(rules.useCase, 2);
  EXPECT_EQ(rules.load, 5);
  EXPECT_EQ(rules.show, 1);
  // The parentheses keep the commas inside the braces from being taken as macro argument
  // separators.
  EXPECT_EQ(rules.newAppIds, (Ids{"net.a.one", "net.b.two", "net.c.three", "net.d.four"}));
  EXPECT_EQ(rules.newAppsPictureUrl, "http://h/new.png");
  EXPECT_EQ(rules.promotedAppId, "net.e.five");
  EXPECT_EQ(rules.promotionPictureUrl, "http://h/ad.png");
}

// Holds only the members the cases vary; the second switch, load, show, the first picture address
// and the promoted id are checked by the nine-field test alone.
struct RulesCase {
  const char* name;
  const char* text;
  bool firstSwitch;
  // Empty means that no usable number was read, which stays distinct from a field holding 0.
  std::optional<int> useCase;
  Ids newAppIds;
  const char* promotionPictureUrl;
  // GoogleTest finds this by argument-dependent lookup and prints the case name; without it a
  // failure would show the raw bytes of the struct.
  friend void PrintTo(const RulesCase& c, std::ostream* os) { *os << c.name; }
};

class RulesDocumentCaseTest : public ::testing::TestWithParam<RulesCase> {};

TEST_P(RulesDocumentCaseTest, Yields) {
  const RulesCase& c = GetParam();
  const RulesDocument rules = parseRulesDocument(c.text);
  EXPECT_EQ(rules.firstSwitch, c.firstSwitch);
  EXPECT_EQ(rules.useCase, c.useCase);
  EXPECT_EQ(rules.newAppIds, c.newAppIds);
  EXPECT_EQ(rules.promotionPictureUrl, c.promotionPictureUrl);
}

// Worked values: "a=x=on" is cut after its last equals sign and gives "on", and "c=d=7" gives 7.
// In "  -4xyz" the leading spaces and trailing letters are passed over, giving -4, while
// 99999999999 does not fit an int and gives no value rather than a clipped one. Five bars in front
// of an id leave five empty fields, so the ids start in the sixth. The case names also become test
// names, so they must be unique and hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, RulesDocumentCaseTest,
    ::testing::Values(
        RulesCase{"OnIsCaseSensitive", "a=On|b=on|3", false, 3, {}, ""},
        RulesCase{"ValueIsAfterTheLastEquals", "a=x=on|b|c=d=7", true, 7, {}, ""},
        RulesCase{"FieldWithoutEqualsIsItsOwnValue", "on|off|  -4xyz", true, -4, {}, ""},
        RulesCase{"OneIdFillsOnlyTheFirst",
                  "|||||net.a.one",
                  false,
                  std::nullopt,
                  {"net.a.one", "", "", ""},
                  ""},
        RulesCase{"MoreThanFourIdsKeepTheFirstFour",
                  "|||||a.a,b.b,c.c,d.d,e.e",
                  false,
                  std::nullopt,
                  {"a.a", "b.b", "c.c", "d.d"},
                  ""},
        RulesCase{"MalformedIdsReadAsEmpty",
                  "|||||net.ok,no-dots,9.starts.digit,a.b;rm",
                  false,
                  std::nullopt,
                  {"net.ok", "", "", ""},
                  ""},
        RulesCase{"TextBeyondTheNinthFieldIsIgnored",
                  "on|on|1|2|3|a.b|u|c.d|http://p|http://q|x",
                  true,
                  1,
                  {"a.b", "", "", ""},
                  "http://p"},
        RulesCase{"NonNumericTimingIsNone", "on|on|two", true, std::nullopt, {}, ""},
        RulesCase{"NumberTooLargeForAnIntIsNone", "on|on|99999999999", true, std::nullopt, {}, ""},
        RulesCase{"EmptyText", "", false, std::nullopt, {}, ""}),
    [](const auto& info) { return std::string(info.param.name); });

struct ExitCase {
  const char* name;
  const char* text;
  // Comes back as the picture address when the text has no comma, and so no picture of its own.
  const char* previousUrl;
  Ids ids;
  const char* pictureUrl;
  // Compared as a whole string: several problems are joined by ", " in a fixed order, and a
  // complete document gives an empty one.
  const char* problem;  // what the log is told is not of the form
  friend void PrintTo(const ExitCase& c, std::ostream* os) { *os << c.name; }
};

class ExitDocumentTest : public ::testing::TestWithParam<ExitCase> {};

TEST_P(ExitDocumentTest, Yields) {
  const ExitCase& c = GetParam();
  const ExitDocument exit = parseExitDocument(c.text, c.previousUrl);
  EXPECT_EQ(exit.ids, c.ids);
  EXPECT_EQ(exit.pictureUrl, c.pictureUrl);
  EXPECT_EQ(exit.problem, c.problem);
}

// The text is split at commas, so the fourth piece carries the fourth id, its closing tag and the
// picture. That is why text after a fifth comma-separated piece begins has no effect, and why a
// missing "</ids>" empties only the fourth id. Ids keep their places: with the second and third
// malformed, "d.d" stays fourth, and the problem text counts from 0, naming ids 1 and 2. Empty
// text still counts as one piece, hence "only 1 of four ids".
INSTANTIATE_TEST_SUITE_P(
    Cases, ExitDocumentTest,
    ::testing::Values(ExitCase{"Whole",
                               "<ids>a.one,b.two,c.three,d.four</ids><img>http://h/exit.png</img>",
                               "",
                               {"a.one", "b.two", "c.three", "d.four"},
                               "http://h/exit.png",
                               ""},
                      ExitCase{"WithoutCommaOnlyTheFirstIdAndTheEarlierUrl",
                               "<ids>a.one",
                               "http://old",
                               {"a.one", "", "", ""},
                               "http://old",
                               "only 1 of four ids and no picture"},
                      ExitCase{"EverythingUpToTheLastIdsTagGoes",
                               "x<ids>y<ids>a.one,b.two,c.three,d.four</ids>",
                               "",
                               {"a.one", "b.two", "c.three", "d.four"},
                               "",
                               "no \"</img>\""},
                      ExitCase{"FourthIdWithoutClosingTagIsEmpty",
                               "<ids>a.a,b.b,c.c,d.d<img>u</img>",
                               "",
                               {"a.a", "b.b", "c.c", ""},
                               "u",
                               "no \"</ids>\""},
                      ExitCase{"PiecesAfterTheFourthAreIgnored",
                               "<ids>a.a,b.b,c.c,d.d</ids><img>u</img>,e.e,f.f",
                               "",
                               {"a.a", "b.b", "c.c", "d.d"},
                               "u",
                               ""},
                      ExitCase{"MalformedIdsReadAsEmpty",
                               "<ids>a.a,../../x,c c,d.d</ids>",
                               "",
                               {"a.a", "", "", "d.d"},
                               "",
                               "id 1 is not a package name, id 2 is not a package name, no "
                               "\"</img>\""},
                      ExitCase{"PictureWithoutItsOpeningTag",
                               "<ids>a.a,b.b,c.c,d.d</ids>http://h/x.png</img>",
                               "",
                               {"a.a", "b.b", "c.c", "d.d"},
                               "d.d</ids>http://h/x.png",
                               "no \"<img>\""},
                      ExitCase{"EmptyText",
                               "",
                               "http://old",
                               {},
                               "http://old",
                               "no \"<ids>\", id 0 is not a package name, only 1 of four ids and "
                               "no picture"}),
    [](const auto& info) { return std::string(info.param.name); });

// A name needs at least two parts joined by dots, each starting with a letter; capitals, and
// digits or underscores after that letter, are accepted.
TEST(AndroidPackageNameTest, AcceptsOnlyThePackageNameForm) {
  for (const char* good : {"net.quorvane.Mirabloom", "a.b", "com.x_1.y2"}) {
    EXPECT_TRUE(isAndroidPackageName(good)) << good;
  }
  // Covers empty parts at the start, middle and end, a part starting with a digit, and characters
  // that would alter a query or a path. A trailing newline and a non-ASCII letter are refused too.
  for (const char* bad : {"", "single", ".a.b", "a..b", "a.b.", "a.1b", "a.b c", "a.b&c=d",
                          "a.b/../c", "a.b\n", "é.b"}) {
    EXPECT_FALSE(isAndroidPackageName(bad)) << bad;
  }
  // Both parts are well formed, so only the total length of 302 characters can cause the refusal.
  EXPECT_FALSE(isAndroidPackageName("a." + std::string(300, 'b')));
}

}  // namespace
