#pragma once
// printf formats that come from data (string tables, menu definitions). A format is used only after it
// is rebuilt conversion by conversion from parts known to be harmless: the conversions must be exactly the
// ones the caller passes arguments for, and every width and precision is capped, so that a careless or
// hostile format can neither read arguments that are not there nor ask for a huge text.

#include "NString.h"

// Widths and precisions above these are lowered to them: enough for any value label, small enough that
// formatting stays a few dozen bytes.
constexpr int kMaxDataFormatWidth = 64;
constexpr int kMaxDataFormatPrecision = 16;

// Rebuilds the length bytes of format into out when its conversions are exactly the letters of expected,
// in order ('d' also takes 'i'; 'f' also 'F', 'e', 'E', 'g', 'G'; "%%" may stand anywhere), each with
// flags, a width and a precision at most; the width and precision are capped. False, out emptied, when a
// conversion differs, is missing or is extra, or takes its width or precision from the arguments, has a
// length modifier or names an argument position.
bool BuildDataFormat(char const* format, int length, char const* expected, NString& out);
