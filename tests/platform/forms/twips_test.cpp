/*
 * Exercises the conversions between twips and pixels, then the helpers that size captions and
 * windows around their text. One rule runs through the first two tests: a larger font or longer
 * text may enlarge the geometry, but the design's size is the floor. Each AppFont replaces the
 * application-wide font for one block, so a measurement has to be kept in a variable outside the
 * blocks to be compared between them.
 */
#include "platform/forms/twips.h"

#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

// Runs with the application font set to a size, the default back after.
struct AppFont {
    // Initialised before the constructor body runs, so it holds the font in force before the
    // change.
    QFont saved = QApplication::font();
    explicit AppFont(qreal points) {
        QFont f = saved;
        f.setPointSizeF(points);
        QApplication::setFont(f);
    }
    ~AppFont() { QApplication::setFont(saved); }
};

} // namespace

TEST(Twips, GeometryFollowsTheApplicationFontAndNeverShrinksBelowTheDesign) {
    const qreal base = QApplication::font().pointSizeF();
    {
        AppFont tiny(4); // narrower than the design font: laid out as designed
        EXPECT_EQ(forms::twipsToPixelsX(1500), 100);
        EXPECT_EQ(forms::twipsToPixelsY(1500), 100);
        EXPECT_EQ(forms::pixelsToTwipsX(100), 1500);
        // At the floor a pixel is 15 twips: 150/15 = 10, 300/15 = 20, 1500/15 = 100 and 450/15 =
        // 30.
        EXPECT_EQ(forms::twipsRect(150, 300, 1500, 450), QRect(10, 20, 100, 30));
    }
    int atDefault = 0;
    {
        AppFont normal(base);
        atDefault = forms::twipsToPixelsX(15000);
        EXPECT_GE(atDefault, 1000);
    }
    {
        // Measured again when the font changes: one and a half times the
        // font, about one and a half times the window.
        AppFont large(base * 1.5);
        const int atLarge = forms::twipsToPixelsX(15000);
        EXPECT_NEAR(atLarge, atDefault * 1.5, atDefault * 0.1);
        // The way back may miss by the part of a pixel rounded away on the way out, and a pixel is
        // at most 15 twips.
        EXPECT_NEAR(forms::pixelsToTwipsX(atLarge), 15000, 15);
        EXPECT_NEAR(forms::designFont(13.5, true).pointSizeF(), base * 1.5 * 13.5 / 8.25, 0.01);
        EXPECT_TRUE(forms::designFont(13.5, true).bold());
    }
}

TEST(Twips, CaptionsAndFixedWindowsGrowToTheirTextButNotBelowTheDesign) {
    QWidget window;
    auto* label = new QLabel(QStringLiteral("Una didascalia piuttosto lunga"), &window);
    forms::placeCaption(label, QRect(5, 6, 20, 4));
    EXPECT_EQ(label->pos(), QPoint(5, 6));
    EXPECT_EQ(label->size(), label->sizeHint());
    forms::placeCaption(label, QRect(5, 6, 900, 90));
    EXPECT_EQ(label->size(), QSize(900, 90)) << "the design's room, when larger, is kept";

    QWidget fixed;
    auto* layout = new QVBoxLayout(&fixed);
    auto* text = new QLabel(QStringLiteral("Controllo integrità, attendere prego . . ."));
    layout->addWidget(text);
    forms::setFixedSizeAtLeast(&fixed, QSize(40, 10));
    EXPECT_GE(fixed.width(), text->sizeHint().width());
    EXPECT_EQ(fixed.minimumSize(), fixed.maximumSize());
    // A second call has to replace the limits set by the first, not be held by them.
    forms::setFixedSizeAtLeast(&fixed, QSize(2000, 1000));
    EXPECT_EQ(fixed.size(), QSize(2000, 1000));
}

TEST(Twips, GeometryLeftForTheFirstShowIsSettledOnceBeforeTheWindowIsSeen) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(new QLabel(QStringLiteral("Estrazione dei file in corso . . .")));
    int settled = 0;
    bool visibleWhenSettled = true;
    forms::atFirstShow(&window, [&] {
        ++settled;
        // The handle is null until a native window exists, so a null one counts as not visible
        // yet.
        visibleWhenSettled = window.windowHandle() && window.windowHandle()->isVisible();
        forms::setFixedSizeAtLeast(&window, QSize(321, 56));
    });
    QApplication::processEvents();
    EXPECT_EQ(settled, 0) << "nothing is measured while the window stays hidden";
    window.show();
    EXPECT_EQ(settled, 1);
    EXPECT_FALSE(visibleWhenSettled) << "the window appears with its settled size";
    EXPECT_EQ(window.minimumSize(), window.maximumSize());
    EXPECT_GE(window.width(), 321);
    window.hide();
    window.show();
    QApplication::processEvents();
    EXPECT_EQ(settled, 1);
}
