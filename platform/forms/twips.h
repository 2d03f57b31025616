#pragma once

namespace forms {

// Positions and sizes of the original windows are in twips; the port draws
// at 15 twips a pixel.
constexpr int kTwipsPerPixel = 15;
constexpr int twipsToPixels(int twips) {
    return twips / kTwipsPerPixel;
}
constexpr int pixelsToTwips(int pixels) {
    return pixels * kTwipsPerPixel;
}

} // namespace forms
