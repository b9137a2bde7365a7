// The application: runs the console as the one main window for the whole run.
#pragma once

class CTAMRIVOApp {
public:
    CTAMRIVOApp() = default;

    // Constructs the console, makes it the main window and runs it modally;
    // the run ends when the console ends. Always false: nothing follows.
    bool InitInstance();
};
