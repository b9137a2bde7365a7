// The car's one-line JSON commands, as the bytes that go to the line. Field
// texts go in exactly as typed: nothing is trimmed, checked or escaped, since
// the car's side expects the console to pass them on untouched.
#pragma once

#include <QByteArray>

namespace commands {

enum class Motion {
    Forward,
    Backward,
    Brake,
    Left,
    Right
};

// {"Car":"<word>","Time":"<duration>"}
QByteArray motion(Motion motion, QByteArrayView duration);
// {"Car":"SetSpeed","Value":[<left>,<right>]}
QByteArray setSpeed(QByteArrayView leftSpeed, QByteArrayView rightSpeed);

} // namespace commands
