// Kestrum - resource and command identifiers, shared by the code and the
// resource script.
#pragma once

// Menus
#define IDR_CONTEXTMENU 101

// Icons
#define IDI_LENS 102

// Dialogs
#define IDD_ABOUT 103

// Bitmaps
#define IDB_CLOSEMARK 104

// Menu commands
#define IDM_ABOUT 40001
#define IDM_EXIT 40002
