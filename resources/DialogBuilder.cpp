#include "resources/DialogBuilder.h"

#include "resources/DialogUnits.h"
#include "resources/GroupFrame.h"
#include "resources/Resources.h"
#include "resources/SelectorBox.h"

#include <QCoreApplication>
#include <QDialog>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRawFont>
#include <QScreen>
#include <QScrollBar>

#include <limits>

namespace resources {
namespace {

int g_dialogFontPointSize = kTemplateFontPointSize;
constexpr int kIconSizePx = 32; // an icon control takes the size of the icon, not its template's

// A template's text in the user's language: the template's own (Chinese)
// where no translation is installed.
QString templateText(const char *text)
{
    return text ? QCoreApplication::translate("resources::Template", text) : QString();
}

QWidget *makeWidget(const ControlTemplate &control, QWidget *parent, const WidgetFactories &factories)
{
    switch (control.kind) {
    case ControlKind::GroupBox:
        return new GroupFrame(templateText(control.text), parent);
    case ControlKind::Label: {
        auto *label = new QLabel(templateText(control.text), parent);
        // Static text: shown as it stands (an ampersand is no access key),
        // left-aligned from the top, wrapped at its width.
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        label->setWordWrap(true);
        return label;
    }
    case ControlKind::PushButton: {
        auto *button = new QPushButton(templateText(control.text), parent);
        button->setAutoDefault(false);
        button->setDefault(control.defaultButton);
        return button;
    }
    case ControlKind::MultiLineEdit:
        Q_ASSERT_X(factories.multiLineEdit, "buildDialog", "a multi-line edit box without a factory");
        return factories.multiLineEdit(parent);
    case ControlKind::LineEdit: {
        auto *edit = new QLineEdit(parent);
        edit->setMaxLength(std::numeric_limits<int>::max());
        return edit;
    }
    case ControlKind::Selector:
        return new SelectorBox(parent);
    case ControlKind::PortControl:
        return nullptr;
    case ControlKind::Icon: {
        auto *label = new QLabel(parent);
        label->setPixmap(mainFrameIcon().pixmap(kIconSizePx));
        return label;
    }
    }
    return nullptr;
}

// A selector's template height includes its opened list; the closed box is as
// high as the style makes it, and the rest becomes the list's visible rows.
void placeSelector(SelectorBox *box, const QRect &area)
{
    const int closedHeight = box->sizeHint().height();
    box->setGeometry(area.x(), area.y(), area.width(), closedHeight);
    const int rowHeight = QFontMetrics(box->font()).height() + 2;
    box->setMaxVisibleItems(std::max(1, (area.height() - closedHeight) / rowHeight));
}

} // namespace

QFont dialogFont()
{
    return dialogFont(g_dialogFontPointSize);
}

void setDialogFontPointSize(int pointSize)
{
    g_dialogFontPointSize = pointSize;
}

QFont dialogFont(int pointSize)
{
    static const QString family = [] {
        const QStringList installed = QFontDatabase::families();
        for (const QString &candidate :
             {QStringLiteral("宋体"), QStringLiteral("SimSun"), QStringLiteral("Noto Serif CJK SC")}) {
            if (installed.contains(candidate))
                return candidate;
        }
        return QStringLiteral("Noto Serif CJK SC");
    }();
    QFont font(family, pointSize);
    font.setStyleHint(QFont::Serif);
#ifdef Q_OS_WIN
    // A Song face with bitmap strikes (SimSun's 12-16 px) draws from them on
    // Windows, without antialiasing, as the original window does. An outline
    // face standing in for it breaks up without antialiasing ("115200" as
    // "]]5200") and goes grey under GDI's (thin Song strokes hinted to the
    // pixel): it is drawn by DirectWrite, which vertical hinting selects, with
    // whole strokes as dark as the bitmaps'.
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const int pixels = qRound(pointSize * screen->logicalDotsPerInchY() / 72 * screen->devicePixelRatio());
        if (hasBitmapStrike(QRawFont::fromFont(font).fontTable("EBLC"), pixels))
            font.setStyleStrategy(QFont::NoAntialias);
        else
            font.setHintingPreference(QFont::PreferVerticalHinting);
    }
#endif
    return font;
}

bool hasBitmapStrike(QByteArrayView eblc, int pixelSize)
{
    // The EBLC table: a version and a count (4 bytes each), then a record of
    // 48 bytes for each strike, whose bytes 44 and 45 are its sizes in pixels.
    const auto byteAt = [&](qsizetype at) { return static_cast<quint8>(eblc[at]); };
    if (eblc.size() < 8)
        return false;
    const quint32 count = quint32(byteAt(4)) << 24 | quint32(byteAt(5)) << 16 | quint32(byteAt(6)) << 8 | byteAt(7);
    for (quint32 strike = 0; strike < count; ++strike) {
        const qsizetype record = 8 + qsizetype(strike) * 48;
        if (record + 48 > eblc.size())
            return false;
        if (byteAt(record + 45) == pixelSize)
            return true;
    }
    return false;
}

BuiltDialog buildDialog(QDialog *dialog, const DialogTemplate &dialogTemplate, const WidgetFactories &factories)
{
    dialog->setFont(dialogFont());
    dialog->setWindowTitle(templateText(dialogTemplate.caption));
    const DialogUnits units(dialog->font());
    dialog->setFixedSize(units.toPixels(0, 0, dialogTemplate.width, dialogTemplate.height).size());

    BuiltDialog built;
    built.rows.reserve(dialogTemplate.controls.size());
    for (const ControlTemplate &control : dialogTemplate.controls) {
        QWidget *widget = makeWidget(control, dialog, factories);
        built.rows.push_back(widget);
        if (!widget)
            continue;
        if (control.id > 0)
            built.byId.insert(control.id, widget);

        const QRect area = units.toPixels(control.x, control.y, control.width, control.height);
        if (auto *selector = qobject_cast<SelectorBox *>(widget))
            placeSelector(selector, area);
        else if (control.kind == ControlKind::Icon)
            widget->setGeometry(area.x(), area.y(), kIconSizePx, kIconSizePx);
        else
            widget->setGeometry(area);
        if (!control.visible) {
            widget->hide();
            widget->setFocusPolicy(Qt::NoFocus);
        }
    }

    // A label names its box for screen readers (Qt reads a widget's name from its buddy).
    for (size_t row = 0; row < built.rows.size(); ++row) {
        const ControlTemplate &control = dialogTemplate.controls[row];
        if (control.name)
            built.names.insert(control.id, templateText(control.name));
        if (auto *label = qobject_cast<QLabel *>(built.rows[row]); label && control.buddyOf)
            label->setBuddy(built.byId.value(control.buddyOf));
    }

    // The first control of a template is on top of the others, as in the
    // template's stacking order; a group box therefore lies beneath its controls.
    for (auto row = built.rows.rbegin(); row != built.rows.rend(); ++row) {
        if (*row)
            (*row)->raise();
    }

    QWidget *previous = nullptr;
    for (QWidget *widget : built.rows) {
        if (!widget || !(widget->focusPolicy() & Qt::TabFocus))
            continue;
        if (previous)
            QWidget::setTabOrder(previous, widget);
        previous = widget;
    }
    return built;
}

void fillSelectors(const BuiltDialog &built, std::span<const SelectorTable *const> tables)
{
    for (const SelectorTable *table : tables) {
        auto *selector = qobject_cast<QComboBox *>(built.byId.value(table->id));
        if (!selector)
            continue;
        for (const SelectorRow &row : table->rows)
            selector->addItem(QString::fromUtf8(row.text));
    }
}

} // namespace resources
