// The application: runs the console as the one main window for the whole run.
#pragma once

#include <QString>

class CTAMRIVOApp {
public:
    CTAMRIVOApp() = default;
    // What the command line asked for: a capture appended to this file from the start.
    void setCaptureFile(const QString &path) { m_captureFile = path; }

    // Constructs the console, makes it the main window and runs it modally;
    // the run ends when the console ends. Always false: nothing follows.
    bool InitInstance();

private:
    QString m_captureFile;
};
