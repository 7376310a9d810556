#pragma once

namespace gfx {

// How drawn pixels combine with what is already there (the platform's blend modes).
// Every mode acts only inside the shape being drawn; pixels outside it stay as they are.
enum class BlendMode {
    Normal,
    Multiply,
    Screen,
    Overlay,
    Darken,
    Lighten,
    ColorDodge,
    ColorBurn,
    SoftLight,
    HardLight,
    Difference,
    Exclusion,
    Hue,
    Saturation,
    Color,
    Luminosity,
    Clear,            // result transparent
    Copy,             // result = source
    SourceIn,         // source where the destination has alpha (tinting)
    SourceOut,        // source where the destination has none
    SourceAtop,       // source over the destination, kept to the destination's alpha
    DestinationOver,  // drawn behind
    DestinationIn,    // destination kept where the source has alpha (masking)
    DestinationOut,   // destination cut out where the source has alpha
    DestinationAtop,
    Xor,
    PlusLighter,  // sum of both
};

enum class LineCap { Butt, Round, Square };
enum class LineJoin { Miter, Round, Bevel };
enum class FillRule { Winding, EvenOdd };

// What an image used as a clip mask contributes: its alpha, or its luminance (white
// shows, black hides) multiplied by its alpha.
enum class MaskMode { Alpha, Luminance };

}  // namespace gfx
