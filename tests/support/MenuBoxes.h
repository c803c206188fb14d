#pragma once
// Rectangles of a menu page in menu units, for the tests that check how pages are laid out: whether one
// lies inside another and whether two overlap, with the rounding of the floored layout allowed for.

#include <sstream>
#include <string>

namespace test_support {

// Rounding of the floored layout: edges may meet, and may pass each other by less than this.
constexpr float kMenuSlack = 0.5f;

struct MenuBox {
    float left, top, right, bottom;
    std::string what;
};

inline std::string Describe(MenuBox const& b) {
    std::ostringstream out;
    out << "\"" << b.what << "\" [" << b.left << ", " << b.top << " - " << b.right << ", " << b.bottom << "]";
    return out.str();
}

// A widget's text as one printable line, to name it in a failure; a slider or an empty widget has none.
inline std::string WidgetName(char const* text) {
    std::string what = text != nullptr ? std::string(text) : std::string();
    for (char& c : what) {
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) == 0x7F) c = ' ';
    }
    return what.empty() ? std::string("(slider or empty)") : what;
}

inline bool Inside(MenuBox const& inner, MenuBox const& outer) {
    return inner.left >= outer.left - kMenuSlack && inner.top >= outer.top - kMenuSlack && inner.right <= outer.right + kMenuSlack &&
           inner.bottom <= outer.bottom + kMenuSlack;
}

inline bool Overlap(MenuBox const& a, MenuBox const& b) {
    return a.left < b.right - kMenuSlack && b.left < a.right - kMenuSlack && a.top < b.bottom - kMenuSlack && b.top < a.bottom - kMenuSlack;
}

}  // namespace test_support
