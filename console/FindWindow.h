// The receive view's find window: small, non-modal, over the console. It asks
// for the text and the direction; what it finds is selected in the view, and
// a text that is not there is said here, not in a message box.
#pragma once

#include "textview/TextSearch.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace console {

class FindWindow : public QDialog {
    Q_OBJECT
public:
    explicit FindWindow(QWidget *parent);

    textview::TextSearch::Query query() const;
    void setBackward(bool backward);
    // What the last search came to: "" while none, or running.
    void say(const QString &status);
    QString status() const;
    QLineEdit *needleBox() const { return m_needle; }

signals:
    void findRequested();
    void shownChanged(bool shown);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QLineEdit *m_needle;
    QCheckBox *m_caseSensitive;
    QRadioButton *m_up;
    QRadioButton *m_down;
    QLabel *m_status;
};

} // namespace console
