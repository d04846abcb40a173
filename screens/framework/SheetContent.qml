import QtQuick

// What a sheet shows: its own screen, which asks the sheet to close with dismissRequested()
// (the screen's dismiss action), and its title, which names the sheet for a reader.
Item {
    property string title
    signal dismissRequested()
}
