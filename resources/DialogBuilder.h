// Turns a window template into widgets: one widget per control, placed in pixels
// converted from dialog units with the window font's metrics, stacked and
// ordered for Tab as the template lists them.
#pragma once

#include "resources/DialogTemplate.h"
#include "resources/SelectorTables.h"

#include <QFont>
#include <QHash>

#include <functional>
#include <vector>

class QDialog;
class QWidget;

namespace resources {

// The templates' own font size.
constexpr int kTemplateFontPointSize = 9;

// The font of both windows: "宋体" where it is installed, otherwise a Song face
// of the same design, at the size set for this run (the templates' own unless
// the screen is too small for them). The family is named explicitly so that
// every locale gets the same face (fontconfig's CJK choice depends on the locale).
QFont dialogFont();
QFont dialogFont(int pointSize);
// Whether a face whose EBLC table (empty: none) is eblc has a bitmap strike
// of pixelSize pixels.
bool hasBitmapStrike(QByteArrayView eblc, int pixelSize);

// The size of the windows built from now on; set once at start, before any window.
void setDialogFontPointSize(int pointSize);

struct BuiltDialog {
    QHash<int, QWidget *> byId; // controls with a number of their own
    std::vector<QWidget *> rows; // one per template row; null for the port control
    QHash<int, QString> names; // how messages name the edit boxes
};

// The widgets of the kinds that the window that owns the template provides.
struct WidgetFactories {
    std::function<QWidget *(QWidget *parent)> multiLineEdit;
};

// A template with a kind of control whose factory is missing is a programming
// error: the build of it stops there.
BuiltDialog buildDialog(QDialog *dialog, const DialogTemplate &dialogTemplate, const WidgetFactories &factories = {});

// Fills each selector's list from its table.
void fillSelectors(const BuiltDialog &built, std::span<const SelectorTable *const> tables);

} // namespace resources
