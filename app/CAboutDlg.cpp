#include "app/CAboutDlg.h"

#include "resources/AboutTemplate.h"
#include "resources/Resources.h"
#include "resources/WindowCentring.h"
#include "resources/resource.h"

#include <QPushButton>

CAboutDlg::CAboutDlg(QWidget *owner)
    : QDialog(owner)
{
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    setWindowIcon(resources::mainFrameIcon());
    m_controls = resources::buildDialog(this, resources::aboutTemplate());
    // Over its owner, frame included; on the screen without one.
    resources::centreWhenShown(this,
                               [this, owner] { return owner ? owner->frameGeometry() : resources::screenArea(this); });
    // "确定" is the default button: it, Enter, Esc and the close box all end the box.
    auto *ok = qobject_cast<QPushButton *>(m_controls.byId.value(IDOK));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    ok->setFocus();
}
