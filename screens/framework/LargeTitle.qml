import QtQuick
import Quillnest.Framework

// A screen's large title, at the top left above its content. A reader hears the title from
// the bar, so it is not read again here.
Text {
    x: Styles.listInset
    textFormat: Text.PlainText
    font.pixelSize: Styles.largeTitle
    font.weight: Font.Bold
    color: Styles.label
}
