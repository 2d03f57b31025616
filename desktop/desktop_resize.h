#pragma once

// The main window's layout in twips and its resize rules.
namespace desktop {

struct TwipsRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool operator==(const TwipsRect&) const = default;
};

// The controls the resize moves, plus the shortcut bar whose width it reads.
struct DesktopLayout {
    TwipsRect ShortcutBar1, Image1, OGGI, Toolbar1;
    TwipsRect fsmsinviata, SMS3, fsmsuscita, sms1, fsmseliminati, sms2;
    TwipsRect frubrica, RIGHIR, Text1, MyButton5, MyButton6, MyButton7, MyButton8;
};

// The design positions and sizes, for a client area of 11880 x 7470 twips.
DesktopLayout designLayout();

// The resize for a window whose outer size is W x H twips. Each step stands
// on its own: one that would give a negative width or height is skipped and
// its control keeps its size. The grids take their sizes from fsmsinviata.
void resizeDesktop(DesktopLayout& layout, int W, int H);

// A click on the tree's root places Image1 the same way as the resize.
void placeImage1(DesktopLayout& layout, int W, int H);

} // namespace desktop
