#pragma once
// What the world's text sources (maps and swatches) share: their words, quoted texts, numbers and the
// names and grid characters of the tile collision types.

#include <cstdint>
#include <string>
#include <vector>

namespace vorkpack {

// The words of a line, separated by blanks. A word in double quotes may hold blanks and the escapes \",
// \\, \n, \r, \t and \xHH. False with a reason for an unclosed quote or a bad escape.
bool SplitWorldWords(std::string const& line, std::vector<std::string>& words, std::string& error);
// The text in double quotes with the escapes above for quotes, backslashes and bytes outside 32..126.
std::string QuoteWorldText(std::string const& text);

// A decimal integer (with an optional "-") in [low, high].
bool ParseWorldInt(std::string const& word, long long low, long long high, long long& value);
// A float as C's strtof reads it, finite.
bool ParseWorldFloat(std::string const& word, float& value);
// The float written so that ParseWorldFloat gives back exactly the same value.
std::string FormatWorldFloat(float value);

// The collision type's name without "PM_XTT_" ("Solid"), or null for a number without a name.
char const* TileTypeWord(int type);
// The type named by the word ("Solid" or "PM_XTT_Solid"), or -1.
int TileTypeFromWord(std::string const& word);
// The grid character of a named collision type ('.' None, '#' Solid...), or 0 for a number without one.
char TileTypeChar(int type);
// The type of a grid character, or -1.
int TileTypeOfChar(char c);

// A line without its carriage return; and whether it is blank or a comment (first non-blank "#").
std::string WithoutReturn(std::string line);
bool IsBlankOrComment(std::string const& line);

}  // namespace vorkpack
