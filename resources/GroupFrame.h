// A group box as dialog templates draw one: a frame whose top line runs through
// the middle of its title, so that the control takes exactly its template
// rectangle. It takes no focus and lets clicks through to what lies beneath.
#pragma once

#include <QWidget>

namespace resources {

class GroupFrame : public QWidget {
    Q_OBJECT
public:
    explicit GroupFrame(const QString &title, QWidget *parent = nullptr);

    QString title() const { return m_title; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_title;
};

} // namespace resources
