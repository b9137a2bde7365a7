/*
 * Sets up a text box by itself, shown and focused in a fixed font, and makes numbered text to fill
 * it.
 */
#include "tests/support/TextBoxes.h"

#include "textview/MultiLineEdit.h"

#include <QTest>

namespace testing {

QFont windowFont()
{
    QFont font(QStringLiteral("Noto Serif CJK SC"), 9);
    font.setKerning(false);
    return font;
}

bool showFocused(textview::MultiLineEdit &view, const QSize &size)
{
    view.setFont(windowFont());
    view.resize(size);
    view.show();
    if (!QTest::qWaitForWindowExposed(&view))
        return false;
    view.activateWindow();
    view.setFocus();
    // Activation arrives as an event, so focus is waited for and not assumed.
    return QTest::qWaitFor([&] { return view.hasFocus(); });
}

QString numberedLines(int count, const QString &filler)
{
    QString text;
    for (int i = 0; i < count; ++i)
        text += QStringLiteral("line %1 %2\n").arg(i).arg(filler.repeated(i % 7));
    return text;
}

} // namespace testing
