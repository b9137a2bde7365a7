// The one place where the console's handlers run: an error raised inside one
// ends it there and is told in one message box; anything else thrown is told
// as an internal error, and the window carries on. No exception may leave
// through Qt's event loop: that would end the program and lose what the
// window holds.
#pragma once

#include "base/UserError.h"

#include <QObject>
#include <QString>

#include <exception>
#include <functional>

class QWidget;

namespace console {

class HandlerGuard : public QObject {
    Q_OBJECT
public:
    enum class Source {
        Window, // a control, a menu, a key
        Port // the port's events: its box waits for the event's end
    };

    // closePort: after an internal error in a port's handler the console
    // cannot go on receiving, and the port closes.
    HandlerGuard(QWidget *window, std::function<void()> closePort);

    // Templated so that a receive event allocates nothing on its way in.
    template<typename Run> void run(const Run &handler, Source source)
    {
        try {
            handler();
        } catch (const UserError &error) {
            if (source == Source::Port)
                reportLater(error.message());
            else
                report(error.message());
        } catch (const std::exception &error) {
            internalError(QString::fromLocal8Bit(error.what()), source);
        }
    }

    // The message in a box, now.
    void report(const QString &message);
    // The same once the signal being handled has returned: a box opened inside
    // another object's signal (the port's event, a tool's notice) runs its own
    // event loop there, and that object would be entered again before its
    // handler returned.
    void reportLater(const QString &message);

private:
    void internalError(const QString &what, Source source);

    QWidget *m_window;
    std::function<void()> m_closePort;
};

} // namespace console
