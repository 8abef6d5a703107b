#include "hosts/android/link_policy.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace {

constexpr std::array<std::string_view, 3> kOpenableSchemes{"market", "http", "https"};

bool isPrintableAsciiWithoutSpace(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte > 0x20 && byte < 0x7f;
}

bool sameIgnoringCase(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) ==
           std::tolower(static_cast<unsigned char>(y));
  });
}

}  // namespace

bool isOpenableLink(std::string_view url) {
  if (url.empty() || url.size() > kMaxLinkLength) return false;
  if (!std::ranges::all_of(url, isPrintableAsciiWithoutSpace)) return false;
  const std::size_t colon = url.find("://");
  if (colon == std::string_view::npos || colon + 3 == url.size()) return false;
  const std::string_view scheme = url.substr(0, colon);
  if (!std::ranges::any_of(kOpenableSchemes,
                           [scheme](std::string_view s) { return sameIgnoringCase(scheme, s); })) {
    return false;
  }
  // User info ("https://trusted.example@other.example/") makes a link look like one host and
  // open another. A backslash does not end the authority here: some parsers read it as part of
  // the user info, others as a path separator.
  const std::string_view rest = url.substr(colon + 3);
  const std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
  return authority.find('@') == std::string_view::npos;
}
