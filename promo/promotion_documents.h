// The two promotion documents the promotion server sends, as plain data. Both come from outside,
// so every store package id in them is checked against the form of an Android package name
// before anything uses it; a malformed id reads as empty.
//
// Rules document: cut at every "|" into fields; a field's value is the text after its last "="
// (a field without "=" is its own value); at most nine fields count. Fields: 1 and 2 switches
// ("on", exact), 3 to 5 integers, 6 up to four ids separated by ",", 7 the new-apps picture URL,
// 8 the promoted app's id, 9 the promotion picture URL.
//
// Exit document: cut at every ","; "<ids>" id0 "," id1 "," id2 "," id3 "</ids>" "<img>" URL
// "</img>".
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

struct RulesDocument {
  bool firstSwitch = false;
  bool secondSwitch = false;
  // Fields 3 to 5; none when the field is missing or does not start with a number.
  std::optional<int> useCase;
  std::optional<int> load;
  std::optional<int> show;
  std::array<std::string, 4> newAppIds;
  std::string newAppsPictureUrl;
  std::string promotedAppId;
  std::string promotionPictureUrl;
};

struct ExitDocument {
  std::array<std::string, 4> ids;
  std::string pictureUrl;
  // What in the text is not of the document's form, for the log ("no \"</img>\"", "id 2 is not
  // a package name", ...); empty when it is. The values above are read all the same.
  std::string problem;
};

RulesDocument parseRulesDocument(std::string_view text);
// `previousPictureUrl` is kept when the text names no picture.
ExitDocument parseExitDocument(std::string_view text, std::string previousPictureUrl);

// Two or more dot-separated parts, each a letter followed by letters, digits or "_".
bool isAndroidPackageName(std::string_view id);
// Base 10 with optional leading blanks and sign; text after the digits is ignored. None when
// no digit follows or the number does not fit an int.
std::optional<int> leadingInteger(std::string_view text);
