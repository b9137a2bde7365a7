// The About box, built from template 100: the icon, the product's name and
// version, a copyright notice and an OK button. It shows information only.
#pragma once

#include "resources/DialogBuilder.h"

#include <QDialog>

class CAboutDlg : public QDialog {
    Q_OBJECT
public:
    // The owner is the console: the box opens centred over it and has no task
    // bar button of its own.
    explicit CAboutDlg(QWidget *owner);

    const resources::BuiltDialog &controls() const { return m_controls; }

private:
    resources::BuiltDialog m_controls;
};
