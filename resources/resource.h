// Numbers of the program's resources, windows, controls and commands.
#pragma once

// Resources
inline constexpr int IDR_MAINFRAME = 128;
inline constexpr int IDD_ABOUTBOX = 100;
// loadString() knows this number alone and returns an empty string for others.
inline constexpr int IDS_ABOUTBOX = 101;
inline constexpr int IDD_CONSOLE = 102;

// Window-menu command that opens the About box
inline constexpr unsigned IDM_ABOUTBOX = 0x0010;
// Window-menu commands of the line, after it
inline constexpr unsigned IDM_DTR = 0x0020;
// Steps of 0x10 keep the low four bits clear: Windows uses those bits of a window-menu command
// itself, so they are masked off with 0xFFF0 and 0x0032 would read as 0x0030. A new command needs
// a free multiple of 0x10 below 0xF000, where the system's own commands begin.
inline constexpr unsigned IDM_RTS = 0x0030;
inline constexpr unsigned IDM_DTRPULSE = 0x0040;
inline constexpr unsigned IDM_REOPENONREPLUG = 0x0050;
inline constexpr unsigned IDM_PARITY_NONE = 0x0060;
inline constexpr unsigned IDM_PARITY_ODD = 0x0070;
inline constexpr unsigned IDM_PARITY_EVEN = 0x0080;
inline constexpr unsigned IDM_FLOW_NONE = 0x0090;
inline constexpr unsigned IDM_FLOW_RTSCTS = 0x00A0;
inline constexpr unsigned IDM_FLOW_XONXOFF = 0x00B0;
// Window-menu commands that open the console's own windows
inline constexpr unsigned IDM_MODULEPANEL = 0x0100;
inline constexpr unsigned IDM_RECEIVEWINDOW = 0x0110;
inline constexpr unsigned IDM_COMMANDPANEL = 0x0120;
inline constexpr unsigned IDM_DRIVEPANEL = 0x0130;
inline constexpr unsigned IDM_PLOTWINDOW = 0x0140;

// Labels and group boxes
inline constexpr int IDC_STATIC = -1;

// The About box's OK button
inline constexpr int IDOK = 1;

// Console controls
inline constexpr int IDC_PORTCTRL = 1000;
inline constexpr int IDC_RECEIVE = 1001;
inline constexpr int IDC_SENDTEXT = 1002;
inline constexpr int IDC_SEND = 1003;
inline constexpr int IDC_READCFG = 1004;
inline constexpr int IDC_CLEAR = 1005;
inline constexpr int IDC_OPEN = 1006;
inline constexpr int IDC_CLOSE = 1007;
// This and the next three numbers key tables in SelectorTables.h, whose initial rows give COM1,
// 115200, 8 and 1.
inline constexpr int IDC_PORT = 1008;
inline constexpr int IDC_BAUD = 1009;
inline constexpr int IDC_DATABITS = 1010;
inline constexpr int IDC_STOPBITS = 1011;
inline constexpr int IDC_READCHN = 1012;
// The numbering skips 1013 and 1014, and later 1017, 1018, 1036 and 1037, so the controls are no
// continuous range to loop over.
inline constexpr int IDC_READUART = 1015;
inline constexpr int IDC_READPANID = 1016;
inline constexpr int IDC_FACTORYRESET = 1019;
inline constexpr int IDC_RESTART = 1020;
inline constexpr int IDC_SETUART = 1021;
inline constexpr int IDC_SETCHN = 1022;
inline constexpr int IDC_SETPANID = 1023;
// This and the next three key selector tables too, opening at 0, 115200, 0 and 11.
inline constexpr int IDC_UARTCHANNEL = 1024;
// Its rows are IDC_BAUD's: a change to kBaudRates changes both lists, and both open at row 4.
inline constexpr int IDC_MODULEBAUD = 1025;
inline constexpr int IDC_FLOWCTRL = 1026;
inline constexpr int IDC_CHANNEL = 1027;
inline constexpr int IDC_PANID = 1028;
inline constexpr int IDC_FORWARD = 1029;
inline constexpr int IDC_BACKWARD = 1030;
inline constexpr int IDC_BRAKE = 1031;
inline constexpr int IDC_LEFT = 1032;
inline constexpr int IDC_RIGHT = 1033;
inline constexpr int IDC_DURATION = 1034;
inline constexpr int IDC_SETSPEED = 1035;
inline constexpr int IDC_RIGHTSPEED = 1038;
inline constexpr int IDC_LEFTSPEED = 1039;
