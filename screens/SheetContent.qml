import QtQuick

// What a sheet shows: its own screen, which asks the sheet to close with dismissRequested()
// (the screen's dismiss action).
Item {
    signal dismissRequested()
}
