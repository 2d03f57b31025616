/*
 * Works out the main window's rectangles in twips without touching a widget: designLayout gives
 * the starting values and resizeDesktop changes them in place for the outer size W x H. The
 * setters ignore a negative value, so a rectangle then keeps its last accepted size, not its
 * design size, and later steps build on that kept value. Order therefore matters: fsmsinviata is
 * sized before the grids that read it, and RIGHIR before the controls placed below it.
 */
#include "desktop/desktop_resize.h"

#include <initializer_list>

namespace desktop {

namespace {

void setWidth(TwipsRect& r, int w) {
    if (w >= 0)
        r.width = w;
}
void setHeight(TwipsRect& r, int h) {
    if (h >= 0)
        r.height = h;
}
void setTop(TwipsRect& r, int t) {
    if (t >= 0)
        r.top = t;
}

} // namespace

DesktopLayout designLayout() {
    DesktopLayout l;
    l.OGGI = {0, 0, 11880, 420};
    l.Toolbar1 = {0, 420, 11880, 600};
    l.ShortcutBar1 = {0, 1050, 2900, 6000};
    l.Image1 = {2900, 1050, 8980, 6000};
    const TwipsRect pane{3000, 1100, 8680, 5800};
    const TwipsRect grid{120, 300, 8430, 5200};
    l.fsmsinviata = l.fsmsuscita = l.fsmseliminati = l.frubrica = pane;
    l.SMS3 = l.sms1 = l.sms2 = grid;
    l.RIGHIR = {120, 300, 8430, 4800};
    l.MyButton5 = {120, 5300, 1200, 375};
    l.MyButton7 = {1400, 5300, 1200, 375};
    l.MyButton6 = {2680, 5300, 1200, 375};
    l.Text1 = {4200, 5400, 3000, 315};
    l.MyButton8 = {7300, 5400, 450, 315};
    return l;
}

void placeImage1(DesktopLayout& l, int W, int H) {
    l.Image1.left = l.ShortcutBar1.width;
    setWidth(l.Image1, W - l.ShortcutBar1.width);
    setHeight(l.Image1, H - 2000);
}

void resizeDesktop(DesktopLayout& l, int W, int H) {
    placeImage1(l, W, H);
    setWidth(l.fsmsinviata, W - 3200);
    setHeight(l.fsmsinviata, H - 2200);
    setWidth(l.SMS3, l.fsmsinviata.width - 250);
    setHeight(l.SMS3, l.fsmsinviata.height - 600);
    setWidth(l.fsmsuscita, W - 3200);
    setHeight(l.fsmsuscita, H - 2200);
    setWidth(l.sms1, l.fsmsinviata.width - 250);
    setHeight(l.sms1, l.fsmsinviata.height - 600);
    setWidth(l.fsmseliminati, W - 3200);
    setHeight(l.fsmseliminati, H - 2200);
    setWidth(l.sms2, l.fsmsinviata.width - 250);
    setHeight(l.sms2, l.fsmsinviata.height - 600);
    setWidth(l.OGGI, W);
    setWidth(l.frubrica, W - 3200);
    setHeight(l.frubrica, H - 2200);
    setWidth(l.RIGHIR, l.fsmsinviata.width - 250);
    setHeight(l.RIGHIR, l.fsmsinviata.height - 1000);
    // These follow the height RIGHIR has just received. With H = 7870, fsmsinviata is 5670 high
    // and RIGHIR 4670, which puts the buttons at 5170 and Text1 at 5270.
    for (TwipsRect* b : {&l.MyButton5, &l.MyButton6, &l.MyButton7})
        setTop(*b, l.RIGHIR.height + 500);
    setTop(l.MyButton8, l.RIGHIR.height + 600);
    setTop(l.Text1, l.RIGHIR.height + 600);
}

} // namespace desktop
