#pragma once

namespace gfx {

enum class TextAlignment {
    Left,
    Center,
    Right,
    Natural,  // left, as all our texts run left to right
};

// How text that does not fit its width is broken into lines. Every mode wraps at word
// boundaries when a width is given (CharWrap at any character; a word longer than the
// width is broken between characters); they differ in the last line that may be shown:
// the truncating modes put an ellipsis where the text was cut, Clip and the wrapping
// modes simply stop.
enum class LineBreakMode {
    WordWrap,
    CharWrap,
    Clip,
    TruncateHead,
    TruncateTail,
    TruncateMiddle,
};

// Bounds for laying out a text. A width that is not a positive finite number means no
// width limit; zero lines means no line limit.
struct TextLayoutOptions {
    double maxWidth = 0;
    int maxLines = 0;
    LineBreakMode lineBreakMode = LineBreakMode::WordWrap;

    bool limitsWidth() const { return maxWidth > 0 && maxWidth < 1e300; }
    bool limitsLines() const { return maxLines > 0; }
    bool truncates() const {
        return lineBreakMode == LineBreakMode::TruncateHead ||
               lineBreakMode == LineBreakMode::TruncateTail ||
               lineBreakMode == LineBreakMode::TruncateMiddle;
    }
};

}  // namespace gfx
