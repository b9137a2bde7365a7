// The console's title: its own, then what runs that the user should see at a
// glance (a capture, a port waiting for its device), one note for each.
#pragma once

#include <QMap>
#include <QString>

class QWidget;

namespace console {

class WindowTitle {
public:
    enum class Note {
        Capture,
        Port
    };

    explicit WindowTitle(QWidget *window);
    // An empty text removes the note.
    void setNote(Note which, const QString &text);
    QString note(Note which) const { return m_notes.value(which); }

private:
    QWidget *m_window;
    QString m_own;
    QMap<Note, QString> m_notes;
};

} // namespace console
