#pragma once
// "vorkpack swatch": the three files of a swatch (collision, custom tiles, animations) from one text,
// and dumped back to it.

#include <string>

#include "SwatchFiles.h"

namespace vorkpack {

int RunSwatch(int argc, char** argv);  // swatch IN.txt OUT.col OUT.cus OUT.ani | swatch dump COL CUS ANI OUT.txt [--like TEXT]

struct SwatchText {
    SwatchCollisionFile collision;
    SwatchCustomFile custom;
    SwatchAnimationFile animation;
};

// The swatch of a text; false with a reason naming the line when the text is wrong.
bool ParseSwatchText(std::string const& text, SwatchText& swatch, std::string& error);

}  // namespace vorkpack
