import QtQuick
import Quillnest.Framework

// A page of a navigation stack, and what its bar shows for it: the title, the items at the
// bar's two ends, the bar's background and separator, and whether the bar shows the title
// (a page with a large title of its own hides it until that title has scrolled away).
Rectangle {
    property string navigationTitle
    property Component barLeading: null
    property Component barTrailing: null
    property color barBackground: Styles.groupedBackground
    property bool barSeparatorVisible: false
    property bool inlineTitleVisible: true
    // Where the keyboard focus was when another page was pushed over this one.
    property Item focusToRestore: null
}
