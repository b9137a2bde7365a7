// The console window as built, against its template: every control's kind,
// text, place and size in pixels, the stacking, the Tab order, the caption, the
// font and the window's frame.
#include "resources/ConsoleTemplate.h"
#include "resources/DialogBuilder.h"
#include "resources/DialogUnits.h"
#include "resources/GroupFrame.h"
#include "resources/SelectorBox.h"
#include "resources/WindowFit.h"
#include "resources/resource.h"
#include "tests/support/ConsoleFixture.h"
#include "tests/support/TestMain.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRawFont>
#include <QRegularExpression>
#include <QScopeGuard>

using namespace testing;
using resources::ControlKind;

// Each row's place in pixels with Noto Serif CJK SC at 9 point and 96 DPI (base
// units 8 x 17), worked out from the template's dialog units by hand: a corner
// at x units lies at x * 8 / 4 pixels, at y units at y * 17 / 8, rounded half up.
const QRect kPlacesAtNotoSerif9pt[] = {
    QRect(184, 45, 572, 136), // #1 IDC_RECEIVE
    QRect(186, 215, 452, 36), // #2 IDC_SENDTEXT
    QRect(190, 17, 66, 17), // #3 IDC_STATIC
    QRect(186, 191, 66, 17), // #4 IDC_STATIC
    QRect(640, 215, 56, 38), // #5 IDC_SEND
    QRect(642, 276, 94, 34), // #6 IDC_READCFG
    QRect(696, 215, 56, 38), // #7 IDC_CLEAR
    QRect(28, 53, 50, 17), // #8 IDC_STATIC
    QRect(28, 89, 50, 17), // #9 IDC_STATIC
    QRect(28, 132, 50, 17), // #10 IDC_STATIC
    QRect(28, 174, 50, 17), // #11 IDC_STATIC
    QRect(26, 213, 64, 34), // #12 IDC_OPEN
    QRect(100, 213, 64, 34), // #13 IDC_CLOSE
    QRect(84, 47, 84, 372), // #14 IDC_PORT
    QRect(84, 87, 84, 240), // #15 IDC_BAUD
    QRect(84, 128, 84, 127), // #16 IDC_DATABITS
    QRect(84, 168, 84, 123), // #17 IDC_STOPBITS
    QRect(302, 289, 76, 34), // #18 IDC_READCHN
    QRect(110, 289, 76, 34), // #19 IDC_READUART
    QRect(502, 289, 84, 34), // #20 IDC_READPANID
    QRect(14, 421, 720, 270), // #21 IDC_STATIC
    QRect(642, 325, 94, 32), // #22 IDC_FACTORYRESET
    QRect(642, 372, 94, 34), // #23 IDC_RESTART
    QRect(36, 338, 50, 17), // #24 IDC_STATIC
    QRect(36, 380, 50, 17), // #25 IDC_STATIC
    QRect(224, 338, 34, 17), // #26 IDC_STATIC
    QRect(418, 338, 42, 17), // #27 IDC_STATIC
    QRect(418, 378, 170, 17), // #28 IDC_STATIC
    QRect(30, 289, 76, 34), // #29 IDC_SETUART
    QRect(222, 289, 76, 34), // #30 IDC_SETCHN
    QRect(416, 289, 82, 34), // #31 IDC_SETPANID
    QRect(106, 336, 84, 372), // #32 IDC_MODULEBAUD
    QRect(106, 378, 84, 372), // #33 IDC_FLOWCTRL
    QRect(272, 336, 84, 372), // #34 IDC_CHANNEL
    QRect(14, 266, 616, 146), // #35 IDC_STATIC
    QRect(474, 336, 88, 32), // #36 IDC_PANID
    QRect(14, 17, 168, 240), // #37 IDC_STATIC
    QRect(358, 355, 50, 53), // #38 IDC_PORTCTRL
    QRect(112, 329, 84, 372), // #39 IDC_UARTCHANNEL
    QRect(22, 338, 66, 17), // #40 IDC_STATIC
    QRect(224, 378, 106, 17), // #41 IDC_STATIC
    QRect(268, 472, 56, 59), // #42 IDC_FORWARD
    QRect(268, 599, 56, 60), // #43 IDC_BACKWARD
    QRect(268, 536, 56, 59), // #44 IDC_BRAKE
    QRect(208, 536, 56, 59), // #45 IDC_LEFT
    QRect(328, 536, 56, 59), // #46 IDC_RIGHT
    QRect(104, 623, 70, 32), // #47 IDC_DURATION
    QRect(26, 631, 74, 17), // #48 IDC_STATIC
    QRect(24, 453, 82, 34), // #49 IDC_SETSPEED
    QRect(30, 504, 66, 17), // #50 IDC_STATIC
    QRect(30, 544, 66, 17), // #51 IDC_STATIC
    QRect(114, 461, 58, 17), // #52 IDC_STATIC
    QRect(104, 538, 70, 32), // #53 IDC_RIGHTSPEED
    QRect(104, 499, 70, 32), // #54 IDC_LEFTSPEED
    QRect(30, 593, 130, 17), // #55 IDC_STATIC
};

class LayoutTest : public QObject {
    Q_OBJECT

private slots:
    void onlyAFaceWithABitmapStrikeGoesWithoutAntialiasing_data();
    void onlyAFaceWithABitmapStrikeGoesWithoutAntialiasing();
    void controlMatchesTemplate_data();
    void controlMatchesTemplate();
    void windowSizeFontAndCaption();
    void hiddenControlsStayHidden();
    void controlsLieAboveTheirGroupBox();
    void tabWalksTheTemplateOrder();
    void windowFitsTheWorkArea_data();
    void windowFitsTheWorkArea();
    void aSmallerFontKeepsTheTemplatesPlaces();
    void aBlinkingCaretRepaintsOnlyItsField();
};

namespace {

// Paint events, counted per widget.
class PaintCounter : public QObject {
public:
    QHash<const QObject *, int> paints;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints[watched];
        return false;
    }
};

} // namespace

// The caret of a focused selector blinks twice a second whether or not bytes
// flow: each blink repainted the combo box, its group's frame and the window
// under the field, a steady cost on an idle console.
void LayoutTest::aBlinkingCaretRepaintsOnlyItsField()
{
    if (QApplication::cursorFlashTime() <= 0)
        QSKIP("the caret does not blink here");
    ConsoleFixture console;
    QComboBox *port = console.selector(IDC_PORT);
    console.dlg().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&console.dlg()));
    port->lineEdit()->setFocus(Qt::TabFocusReason);
    ConsoleFixture::settle();
    PaintCounter counter;
    for (QObject *watched :
         std::initializer_list<QObject *>{port->lineEdit(), port, port->parentWidget(), &console.dlg()})
        watched->installEventFilter(&counter);
    // Six blinks of the field.
    QTRY_VERIFY_WITH_TIMEOUT(counter.paints.value(port->lineEdit()) >= 6, 10000);
    QCOMPARE(counter.paints.value(port), 0);
    QCOMPARE(counter.paints.value(port->parentWidget()), 0);
    QCOMPARE(counter.paints.value(&console.dlg()), 0);
}

// Qt Test runs this before the test of the same name and then calls that test once for each row.
// Only the index is handed over, since the test looks the control up again in the template.
void LayoutTest::controlMatchesTemplate_data()
{
    QTest::addColumn<int>("row");
    const auto controls = resources::consoleTemplate().controls;
    for (int row = 0; row < static_cast<int>(controls.size()); ++row) {
        const auto &control = controls[static_cast<size_t>(row)];
        // The number counts from 1 to agree with the # numbers in the pixel table, so index 4 is
        // named "#5" and is the entry for IDC_SEND. It also keeps the names apart where several
        // controls share IDC_STATIC. A control without text adds an empty string.
        const QByteArray name = "#" + QByteArray::number(row + 1) + " " + QByteArray::number(control.id) + " "
            + QByteArray(control.text ? control.text : "");
        QTest::newRow(name.constData()) << row;
    }
}

void LayoutTest::controlMatchesTemplate()
{
    QFETCH(int, row);
    ConsoleFixture console;
    const resources::ControlTemplate &control = resources::consoleTemplate().controls[static_cast<size_t>(row)];
    // The widget is taken by its index in the template and not by id, because the controls with
    // IDC_STATIC could not be told apart that way.
    QWidget *widget = console.dlg().controls().rows.at(static_cast<size_t>(row));
    // A port control still takes up a row, with a null pointer in it, so that the indexes after it
    // stay in step. Returning here means that its entry in the pixel table is never compared.
    if (control.kind == ControlKind::PortControl) {
        QVERIFY(!widget); // a member object: nothing on screen
        return;
    }
    QVERIFY(widget);
    // Where the id is positive, the lookup by id has to give the very widget that the row holds,
    // or the window's code and this test would be looking at different controls.
    if (control.id > 0)
        QCOMPARE(console.dlg().GetDlgItem(control.id), widget);

    const QString text = control.text ? QString::fromUtf8(control.text) : QString();
    // Each case first proves the widget's class with a cast and then checks the settings in which
    // a Qt widget left at its defaults would behave differently from the template's control.
    switch (control.kind) {
    case ControlKind::GroupBox:
        QVERIFY(qobject_cast<resources::GroupFrame *>(widget));
        QCOMPARE(qobject_cast<resources::GroupFrame *>(widget)->title(), text);
        break;
    case ControlKind::Label:
        QVERIFY(qobject_cast<QLabel *>(widget));
        QCOMPARE(qobject_cast<QLabel *>(widget)->text(), text);
        // A QLabel left at its default format guesses from the text whether it is rich text, so
        // plain text has to be set for a caption to be shown exactly as written.
        QCOMPARE(qobject_cast<QLabel *>(widget)->textFormat(), Qt::PlainText);
        break;
    case ControlKind::PushButton:
        QVERIFY(qobject_cast<QPushButton *>(widget));
        QCOMPARE(qobject_cast<QPushButton *>(widget)->text(), text);
        // Push buttons inside a QDialog are auto-default unless told otherwise, and Enter would
        // then press one of them.
        QVERIFY(!qobject_cast<QPushButton *>(widget)->autoDefault());
        QVERIFY(!qobject_cast<QPushButton *>(widget)->isDefault());
        break;
    case ControlKind::MultiLineEdit:
        QVERIFY(qobject_cast<textview::MultiLineEdit *>(widget));
        break;
    case ControlKind::LineEdit:
        QVERIFY(qobject_cast<QLineEdit *>(widget));
        // QLineEdit stops at 32767 characters by default, so this fails if the limit was not
        // lifted.
        QCOMPARE(qobject_cast<QLineEdit *>(widget)->maxLength(), std::numeric_limits<int>::max());
        break;
    case ControlKind::Selector:
        QVERIFY(qobject_cast<resources::SelectorBox *>(widget));
        QVERIFY(qobject_cast<QComboBox *>(widget)->isEditable());
        // By default an editable combo box adds what was typed to its list when Enter is pressed.
        // NoInsert keeps the list as it was filled.
        QCOMPARE(qobject_cast<QComboBox *>(widget)->insertPolicy(), QComboBox::NoInsert);
        break;
    // A port control has already returned above, so in practice only an icon can get here. Naming
    // both kinds keeps the switch complete.
    case ControlKind::PortControl:
    case ControlKind::Icon:
        QFAIL("no such control in the console");
    }

    // With another face (SimSun on a Chinese Windows) the places follow its units.
    const QFont font = console.dlg().font();
    // The table holds only for this face at exactly 9 point. It is the stronger check, as it
    // doesn't go through DialogUnits: a y of 101 units is 101 * 17 / 8 = 214.625, so 215 pixels,
    // as in the entry for IDC_SEND. With another font the expected place comes from DialogUnits
    // itself, which then shows only that the window used it.
    const QRect expected = font.family() == QStringLiteral("Noto Serif CJK SC") && font.pointSize() == 9
        ? kPlacesAtNotoSerif9pt[row]
        : resources::DialogUnits(font).toPixels(control.x, control.y, control.width, control.height);
    QCOMPARE(widget->pos(), expected.topLeft());
    QCOMPARE(widget->width(), expected.width());
    if (control.kind == ControlKind::Selector)
        QCOMPARE(widget->height(), widget->sizeHint().height()); // the rest is the opened list
    else
        QCOMPARE(widget->height(), expected.height());
    // isVisible() is true only while the window itself is shown, so this relies on the fixture
    // having shown it.
    QCOMPARE(widget->isVisible(), control.visible);
    // IDC_CLOSE may be disabled because no port is open in a fresh console. The check lets it be
    // disabled but does not demand it.
    QVERIFY(widget->isEnabled() || control.id == IDC_CLOSE);
}

void LayoutTest::windowSizeFontAndCaption()
{
    ConsoleFixture console;
    CTAMRIVODlg &dlg = console.dlg();
    const QFont font = dlg.font();
    // The face depends on what the machine has installed. SimSun is accepted under its Chinese
    // name as well, since a system may report either.
    QVERIFY2(QStringList({QStringLiteral("宋体"), QStringLiteral("SimSun"), QStringLiteral("Noto Serif CJK SC")})
                 .contains(font.family()),
             qPrintable(font.family()));
    QCOMPARE(font.pointSize(), 9);

    const resources::DialogUnits units(font);
    // The template gives the window as 385 x 333 units. With base units 8 x 17 that is 385 * 8 / 4
    // = 770 wide and 333 * 17 / 8 = 707.625, rounded to 708, high. size() leaves out the frame, so
    // this is the client area.
    QCOMPARE(dlg.size(), QSize(units.toPixelsX(385), units.toPixelsY(333)));
    if (font.family() == QStringLiteral("Noto Serif CJK SC")) {
        // Measured with this face at 9 point and 96 DPI.
        QCOMPARE(QSize(units.baseX(), units.baseY()), QSize(8, 17));
        QCOMPARE(dlg.size(), QSize(770, 708));
    }
    // Equal minimum and maximum sizes are what keep the user from resizing the window.
    QCOMPARE(dlg.minimumSize(), dlg.maximumSize());

    // "Kelvaro", 41 spaces, the maker's name, 34 spaces, the maker's address.
    static const QRegularExpression captionForm(QStringLiteral("^Kelvaro {41}(\\S.*\\S) {34}(\\S+)$"));
    const QRegularExpressionMatch caption = captionForm.match(dlg.windowTitle());
    QVERIFY2(caption.hasMatch(), qPrintable(dlg.windowTitle()));
    // The pattern's middle group may itself take in spaces, so a caption with an extra wide gap
    // could still match. Ruling out double spaces inside the name makes the runs of 41 and 34 the
    // only gaps.
    QVERIFY(!caption.captured(1).contains(QStringLiteral("  ")));

    const Qt::WindowFlags flags = dlg.windowFlags();
    QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    QVERIFY(!(flags & Qt::WindowContextHelpButtonHint));
    QVERIFY(flags & Qt::WindowCloseButtonHint);
}

void LayoutTest::hiddenControlsStayHidden()
{
    ConsoleFixture console;
    QWidget *hiddenSelector = console.dlg().GetDlgItem(IDC_UARTCHANNEL);
    QVERIFY(!hiddenSelector->isVisible());
    // Being hidden already takes a widget out of the Tab order. The focus policy is checked as
    // well, so that it can't take the focus in other ways.
    QCOMPARE(hiddenSelector->focusPolicy(), Qt::NoFocus);

    QLabel *hiddenLabel = nullptr;
    // The label is searched for by its text because it has no id of its own to look up.
    for (QLabel *label : console.dlg().findChildren<QLabel *>()) {
        if (label->text() == QStringLiteral("串口通道"))
            hiddenLabel = label;
    }
    QVERIFY(hiddenLabel);
    QVERIFY(!hiddenLabel->isVisible());

    // Walking the whole Tab cycle never lands on the hidden selector.
    for (int i = 0; i < 40; ++i) {
        // The Tab cycle has 31 stops, so 40 presses go all the way round and on into a second
        // turn. Each press goes to whichever widget has the focus at that moment.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QVERIFY(QApplication::focusWidget() != hiddenSelector);
    }
}

void LayoutTest::controlsLieAboveTheirGroupBox()
{
    ConsoleFixture console;
    // The stacking order is the template's: the first control lies on top, so
    // each group box lies beneath the controls it frames.
    const QObjectList stack = console.dlg().children(); // bottom to top
    const auto &rows = console.dlg().controls().rows;
    // Every pair is compared, not just neighbours, and an earlier row must have the higher index
    // among the children. Writing row + 1 < size instead of row < size - 1 keeps an empty list
    // from wrapping the unsigned size around.
    for (size_t row = 0; row + 1 < rows.size(); ++row) {
        if (!rows[row])
            continue;
        for (size_t below = row + 1; below < rows.size(); ++below) {
            if (rows[below])
                QVERIFY(stack.indexOf(rows[row]) > stack.indexOf(rows[below]));
        }
    }
    int groups = 0;
    for (QWidget *widget : rows) {
        if (auto *group = qobject_cast<resources::GroupFrame *>(widget)) {
            ++groups;
            // A group box covers a large area, so it has to let mouse events through to whatever
            // lies beneath it.
            QVERIFY(group->testAttribute(Qt::WA_TransparentForMouseEvents));
        }
    }
    // Without the count, a window with no group boxes would pass the loop above untested.
    QCOMPARE(groups, 3);
}

void LayoutTest::tabWalksTheTemplateOrder()
{
    ConsoleFixture console;
    // The first control stands at the end again, so the list shows that the cycle closes: 32
    // entries, walked with 31 presses.
    const QList<int> expected{
        IDC_RECEIVE,  IDC_SENDTEXT,   IDC_SEND,      IDC_READCFG,  IDC_CLEAR,      IDC_OPEN,      IDC_PORT,
        IDC_BAUD,     IDC_DATABITS,   IDC_STOPBITS,  IDC_READCHN,  IDC_READUART,   IDC_READPANID, IDC_FACTORYRESET,
        IDC_RESTART,  IDC_SETUART,    IDC_SETCHN,    IDC_SETPANID, IDC_MODULEBAUD, IDC_FLOWCTRL,  IDC_CHANNEL,
        IDC_PANID,    IDC_FORWARD,    IDC_BACKWARD,  IDC_BRAKE,    IDC_LEFT,       IDC_RIGHT,     IDC_DURATION,
        IDC_SETSPEED, IDC_RIGHTSPEED, IDC_LEFTSPEED, IDC_RECEIVE}; // the disabled 关闭 is passed over
    // The window gets its focus through the event loop, so the walk waits until the first control
    // has it. Starting earlier would shift all the steps.
    QTRY_COMPARE(QApplication::focusWidget(), console.dlg().GetDlgItem(IDC_RECEIVE));

    QList<int> walked{IDC_RECEIVE};
    for (int step = 1; step < expected.size(); ++step) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget *focus = QApplication::focusWidget();
        int id = 0;
        for (int candidate : expected) {
            QWidget *control = console.dlg().GetDlgItem(candidate);
            // The focus may sit on the control itself or on a widget inside it, and both count as
            // that control. If it is on none of those listed, the id stays 0 and shows up as a
            // difference in the final comparison.
            if (control == focus || control->isAncestorOf(focus))
                id = candidate;
        }
        walked.append(id);
    }
    QCOMPARE(walked, expected);
}

// Work areas in device-independent pixels (a scaled screen's size over its
// scale, less a 40-pixel taskbar where there is one) and a Windows 10 frame.
void LayoutTest::windowFitsTheWorkArea_data()
{
    QTest::addColumn<QSize>("workArea");
    QTest::addColumn<QMargins>("frame");
    QTest::addColumn<int>("pointSize");
    QTest::addColumn<QSize>("client"); // with Noto Serif CJK SC at 96 DPI

    // This frame adds 8 + 8 = 16 pixels to the width and 31 + 8 = 39 to the height. A window of
    // 770 x 708 at 9 point therefore needs 786 x 747 of the work area.
    const QMargins windows10(8, 31, 8, 8);
    QTest::newRow("1920 x 1080 at 100 %, taskbar") << QSize(1920, 1040) << windows10 << 9 << QSize(770, 708);
    // A height of 728 is less than the 747 needed at 9 point, but at 8 point 666 + 39 = 705 fits.
    QTest::newRow("1366 x 768 at 100 %, taskbar") << QSize(1366, 728) << windows10 << 8 << QSize(674, 666);
    QTest::newRow("1920 x 1080 at 150 %, no taskbar") << QSize(1280, 720) << windows10 << 8 << QSize(674, 666);
    // The taskbar's 40 pixels count before scaling: 1040 / 1.5 gives 693. That is too low for the
    // 705 of 8 point, so the size drops to 7, which needs 541 + 39 = 580.
    QTest::newRow("1920 x 1080 at 150 %, taskbar") << QSize(1280, 693) << windows10 << 7 << QSize(578, 541);
    QTest::newRow("1366 x 768 at 125 %, taskbar") << QSize(1093, 582) << windows10 << 7 << QSize(578, 541);
    // A window that fills the work area exactly still fits. The next two rows take a single pixel
    // away, first from the height and then from the width, where 785 misses the needed 786.
    QTest::newRow("exactly the window, no frame") << QSize(770, 708) << QMargins() << 9 << QSize(770, 708);
    QTest::newRow("a pixel too low") << QSize(770, 707) << QMargins() << 8 << QSize(674, 666);
    QTest::newRow("a pixel too narrow") << QSize(785, 1040) << windows10 << 8 << QSize(674, 666);
    // Nothing fits here, and the answer is the smallest size all the same, not a failure or a
    // zero.
    QTest::newRow("smaller than any size") << QSize(320, 240) << windows10 << 6 << QSize(481, 458);
}

void LayoutTest::windowFitsTheWorkArea()
{
    QFETCH(QSize, workArea);
    QFETCH(QMargins, frame);
    QFETCH(int, pointSize);
    QFETCH(QSize, client);
    // The work area and frame are passed in as arguments, so the choice of size can be tested
    // without a screen of those dimensions.
    QCOMPARE(resources::fittingFontPointSize(resources::consoleTemplate(), workArea, frame), pointSize);

    // The size has to be set before the fixture is built, because the window takes its font and
    // places from it while it is being created.
    resources::setDialogFontPointSize(pointSize);
    // A failing QCOMPARE returns from the function at once, so only a guard restores the size in
    // every case. It is declared before the console and thus runs after the window is destroyed.
    const auto restore = qScopeGuard([] { resources::setDialogFontPointSize(resources::kTemplateFontPointSize); });
    ConsoleFixture console;
    QCOMPARE(console.dlg().font().pointSize(), pointSize);
    if (console.dlg().font().family() == QStringLiteral("Noto Serif CJK SC"))
        QCOMPARE(console.dlg().size(), client);
    // At the smallest size the window may be larger than the work area, as in the row with 320 x
    // 240, so the fit is required only above it.
    if (pointSize > resources::kSmallestFontPointSize) {
        QVERIFY(console.dlg().width() + frame.left() + frame.right() <= workArea.width());
        QVERIFY(console.dlg().height() + frame.top() + frame.bottom() <= workArea.height());
    }
}

// Every control of a console built at a smaller size lies where the template
// puts it in that font's dialog units.
void LayoutTest::aSmallerFontKeepsTheTemplatesPlaces()
{
    resources::setDialogFontPointSize(7);
    const auto restore = qScopeGuard([] { resources::setDialogFontPointSize(resources::kTemplateFontPointSize); });
    ConsoleFixture console;
    // The units are measured from the font the window really has, so the test holds for whichever
    // face is installed.
    const resources::DialogUnits units(console.dlg().font());
    const auto &controls = resources::consoleTemplate().controls;
    for (size_t row = 0; row < controls.size(); ++row) {
        QWidget *widget = console.dlg().controls().rows.at(row);
        // Selectors are left out because their closed height follows their own size hint and not
        // the template.
        if (!widget || controls[row].kind == ControlKind::Selector)
            continue;
        const resources::ControlTemplate &control = controls[row];
        QCOMPARE(widget->geometry(), units.toPixels(control.x, control.y, control.width, control.height));
    }
    // The places alone don't show which font the text box writes in, so its size is checked
    // separately.
    QVERIFY(console.dlg().findChild<textview::MultiLineEdit *>()->font().pointSize() == 7);
}

namespace {

// An EBLC table with strikes of these sizes (the bytes a font file holds).
QByteArray eblcWithStrikes(const QList<int> &sizes)
{
    QByteArray table("\x00\x02\x00\x00", 4);
    for (int shift = 24; shift >= 0; shift -= 8)
        table.append(char((sizes.size() >> shift) & 0xFF));
    for (const int size : sizes) {
        QByteArray record(48, '\0');
        record[44] = char(size);
        record[45] = char(size);
        table += record;
    }
    return table;
}

} // namespace

void LayoutTest::onlyAFaceWithABitmapStrikeGoesWithoutAntialiasing_data()
{
    QTest::addColumn<QByteArray>("eblc");
    QTest::addColumn<int>("pixels");
    QTest::addColumn<bool>("strike");
    const QByteArray simSun = eblcWithStrikes({12, 13, 14, 15, 16});
    QTest::newRow("SimSun's 12 px") << simSun << 12 << true;
    QTest::newRow("SimSun's 16 px") << simSun << 16 << true;
    QTest::newRow("SimSun at 17 px: outlines") << simSun << 17 << false;
    QTest::newRow("an outline face (Noto CJK)") << QByteArray() << 12 << false;
    QTest::newRow("a table cut short") << simSun.first(60) << 16 << false;
}

void LayoutTest::onlyAFaceWithABitmapStrikeGoesWithoutAntialiasing()
{
    QFETCH(QByteArray, eblc);
    QFETCH(int, pixels);
    QFETCH(bool, strike);
    QCOMPARE(resources::hasBitmapStrike(eblc, pixels), strike);
    // The window's face here has no strikes: it is drawn antialiased, on Windows
    // by DirectWrite (which vertical hinting selects there).
    const QFont font = resources::dialogFont();
    if (QRawFont::fromFont(font).fontTable("EBLC").isEmpty()) {
        QVERIFY(!(font.styleStrategy() & QFont::NoAntialias));
#ifdef Q_OS_WIN
        QCOMPARE(font.hintingPreference(), QFont::PreferVerticalHinting);
#endif
    }
}

KELVARO_TEST_MAIN(LayoutTest)
#include "tst_layout.moc"
