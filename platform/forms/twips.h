#pragma once

namespace forms {

// The windows' positions and sizes are kept in twips, drawn at 15 twips a
// pixel.
constexpr int kTwipsPerPixel = 15;
constexpr int twipsToPixels(int twips) {
    return twips / kTwipsPerPixel;
}
constexpr int pixelsToTwips(int pixels) {
    return pixels * kTwipsPerPixel;
}

} // namespace forms
