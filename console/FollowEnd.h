// "自动滚动": the receive view goes to the end at every arrival (on, as the
// console always did), but not while the user holds a selection or the find
// window is open.
#pragma once

#include <QObject>

#include <functional>

class QAction;
class QMenu;

namespace textview {
class MultiLineEdit;
}

namespace console {

class FollowEnd : public QObject {
    Q_OBJECT
public:
    // paused: whether something else holds the view where it is now.
    // remembersAs: the view's name among the remembered choices.
    FollowEnd(textview::MultiLineEdit *view, std::function<bool()> paused, QString remembersAs);

    void addItems(QMenu *menu);
    bool isOn() const;
    bool follows() const;
    // The end of the text brought into sight, the newly arrived text selected
    // as the console always did: that selection is not the user's.
    void toEnd();
    void followedTo();
    bool userHoldsSelection() const;
    // The view's text moved by this many characters at its front.
    void frontMoved(qsizetype by);

private:
    textview::MultiLineEdit *m_view;
    std::function<bool()> m_paused;
    QString m_remembersAs;
    QAction *m_action;
    std::pair<qsizetype, qsizetype> m_followedSelection{-1, -1}; // anchor and caret
};

} // namespace console
