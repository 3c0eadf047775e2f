#pragma once

// One tick of a label-button's fade, as plain arithmetic on its face's
// colours: no widgets, no timers.
namespace horolan::fade {

struct Rgb {
    int red = 0;
    int green = 0;
    int blue = 0;
    friend constexpr bool operator==(const Rgb &, const Rgb &) = default;
};

inline constexpr Rgb RestBackground{0, 128, 0};
inline constexpr Rgb RestText{0, 255, 0};

// What a tick does: either it paints a new background and the fade goes on,
// or it stops the fade and sets the stop colours.
struct Step {
    bool stops = false;
    Rgb background; // the face's background after the tick
    Rgb text;       // its text colour after the tick (unchanged unless it stops)
};

// Brightening: every channel up by step, until one would pass 255; the
// stopping tick keeps the background and gives the text the base colour.
constexpr Step brighten(Rgb background, Rgb text, Rgb base, int step)
{
    if (background.red + step > 255 || background.green + step > 255 || background.blue + step > 255)
        return {true, background, base};
    return {false, {background.red + step, background.green + step, background.blue + step}, text};
}

// Darkening: every channel down by step, until one would fall below the
// base colour; the stopping tick sets the rest colours.
constexpr Step darken(Rgb background, Rgb text, Rgb base, int step)
{
    if (background.red - step < base.red || background.green - step < base.green || background.blue - step < base.blue)
        return {true, RestBackground, RestText};
    return {false, {background.red - step, background.green - step, background.blue - step}, text};
}

} // namespace horolan::fade
