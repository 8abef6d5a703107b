/*
 * Turns the text of the exit document and the rules document into structs; bad input does not stop
 * a parse. Both parsers cut the text at separators into views, which stay valid only while the
 * caller's text lives, and copy what they keep into strings. App ids must pass the package name
 * check or become empty, while picture addresses are copied as they stand.
 */
#include "promo/promotion_documents.h"

#include <charconv>
#include <limits>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kRulesFields = 9;
constexpr std::size_t kMaxPackageNameLength = 255;

// Empty pieces are kept: "a,,b" gives "a", "" and "b". Even empty text gives one piece, so a
// caller may read the first without checking the count.
std::vector<std::string_view> cut(std::string_view text, char separator) {
  std::vector<std::string_view> pieces;
  for (;;) {
    const std::size_t at = text.find(separator);
    pieces.push_back(text.substr(0, at));
    if (at == std::string_view::npos) return pieces;
    text.remove_prefix(at + 1);
  }
}

std::string_view valueOf(std::string_view field) {
  // The last '=' splits: "a=b=3" gives "3". A field without one is its own value.
  const std::size_t equals = field.rfind('=');
  return equals == std::string_view::npos ? field : field.substr(equals + 1);
}

std::string checkedId(std::string_view id) {
  return isAndroidPackageName(id) ? std::string(id) : std::string();
}

bool isLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

}  // namespace

bool isAndroidPackageName(std::string_view id) {
  if (id.empty() || id.size() > kMaxPackageNameLength) return false;
  const std::vector<std::string_view> parts = cut(id, '.');
  if (parts.size() < 2) return false;
  for (std::string_view part : parts) {
    // Emptiness is tested first because front() on an empty view is undefined; the test also
    // refuses "a..b" and a trailing dot.
    if (part.empty() || !isLetter(part.front())) return false;
    for (char c : part) {
      if (!isLetter(c) && !isDigit(c) && c != '_') return false;
    }
  }
  return true;
}

// Text after the digits is ignored, so " -12s" gives -12, while "s12" gives nothing.
std::optional<int> leadingInteger(std::string_view text) {
  std::size_t at = 0;
  while (at < text.size() && (text[at] == ' ' || text[at] == '\t' || text[at] == '\n' ||
                              text[at] == '\r' || text[at] == '\v' || text[at] == '\f')) {
    ++at;
  }
  text.remove_prefix(at);
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  // from_chars accepts a minus itself, so without this test "--5" would pass as 5.
  if (text.empty() || !isDigit(text.front())) return std::nullopt;
  long long value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc()) return std::nullopt;
  if (negative) value = -value;
  // The wider type lets -2147483648 through and turns 2147483648 away instead of wrapping it.
  if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) {
    return std::nullopt;
  }
  return static_cast<int>(value);
}

RulesDocument parseRulesDocument(std::string_view text) {
  std::vector<std::string_view> fields = cut(text, '|');
  // Fields past the ninth are dropped and absent ones stay empty views, so the fixed indexes below
  // are valid for a document of any length.
  if (fields.size() > kRulesFields) fields.resize(kRulesFields);
  std::array<std::string_view, kRulesFields> values{};
  for (std::size_t i = 0; i < fields.size(); ++i) values[i] = valueOf(fields[i]);

  RulesDocument rules;
  rules.firstSwitch = values[0] == "on";
  rules.secondSwitch = values[1] == "on";
  rules.useCase = leadingInteger(values[2]);
  rules.load = leadingInteger(values[3]);
  rules.show = leadingInteger(values[4]);
  const std::vector<std::string_view> ids = cut(values[5], ',');
  for (std::size_t i = 0; i < ids.size() && i < rules.newAppIds.size(); ++i) {
    // A refused id leaves its own slot empty, and the ids after it keep their positions.
    rules.newAppIds[i] = checkedId(ids[i]);
  }
  rules.newAppsPictureUrl = std::string(values[6]);
  rules.promotedAppId = checkedId(values[7]);
  rules.promotionPictureUrl = std::string(values[8]);
  return rules;
}

ExitDocument parseExitDocument(std::string_view text, std::string previousPictureUrl) {
  constexpr std::string_view kIdsOpen = "<ids>";
  constexpr std::string_view kIdsClose = "</ids>";
  constexpr std::string_view kImgOpen = "<img>";
  constexpr std::string_view kImgClose = "</img>";

  const std::vector<std::string_view> pieces = cut(text, ',');
  ExitDocument exit;
  // Stays in the result unless a closing img tag is found in the fourth piece.
  exit.pictureUrl = std::move(previousPictureUrl);
  std::vector<std::string> problems;
  auto takeId = [&](std::size_t index, std::string_view id) {
    exit.ids[index] = checkedId(id);
    if (exit.ids[index].empty())
      problems.push_back("id " + std::to_string(index) + " is not a package name");
  };

  std::string_view first = pieces[0];
  const std::size_t open = first.rfind(kIdsOpen);
  if (open != std::string_view::npos) {
    first.remove_prefix(open + kIdsOpen.size());
  } else {
    problems.push_back("no \"<ids>\"");
  }
  takeId(0, first);
  if (pieces.size() > 1) takeId(1, pieces[1]);
  if (pieces.size() > 2) takeId(2, pieces[2]);
  if (pieces.size() < 4) {
    problems.push_back("only " + std::to_string(pieces.size()) + " of four ids and no picture");
  } else {
    const std::string_view fourth = pieces[3];
    const std::size_t idsEnd = fourth.find(kIdsClose);
    if (idsEnd != std::string_view::npos) {
      takeId(3, fourth.substr(0, idsEnd));
    } else {
      problems.push_back("no \"</ids>\"");
    }
    const std::size_t imgEnd = fourth.find(kImgClose);
    if (imgEnd != std::string_view::npos) {
      // Searching only before the closing tag keeps the start at or below imgEnd, so the length
      // passed to substr below cannot wrap around.
      const std::size_t imgOpen = fourth.substr(0, imgEnd).find(kImgOpen);
      if (imgOpen == std::string_view::npos) problems.push_back("no \"<img>\"");
      const std::size_t start = imgOpen == std::string_view::npos ? 0 : imgOpen + kImgOpen.size();
      exit.pictureUrl = std::string(fourth.substr(start, imgEnd - start));
    } else {
      problems.push_back("no \"</img>\"");
    }
  }
  // Problems are joined in the order they were found; an empty string means there were none.
  for (const std::string& problem : problems) {
    if (!exit.problem.empty()) exit.problem += ", ";
    exit.problem += problem;
  }
  return exit;
}
