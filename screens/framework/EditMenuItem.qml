import QtQuick
import QtQuick.Templates as T
import Quillnest.Framework

// An action of the edit menu: its name in the body style, grey while it would do nothing, on a
// highlight while pressed or chosen with the keys.
T.MenuItem {
    id: item
    objectName: "editMenuItem"

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(Styles.minimumRowHeight,
                             implicitContentHeight + topPadding + bottomPadding)
    leftPadding: 14
    rightPadding: 14
    // Qt Quick cannot tell a reader that an item is disabled here: a reader meets only the
    // actions that would do something, as the menu shows only those.
    Accessible.ignored: !enabled

    contentItem: Text {
        text: item.text
        textFormat: Text.PlainText
        verticalAlignment: Text.AlignVCenter
        font.pixelSize: Styles.body
        color: item.enabled ? Styles.label : Styles.tertiaryLabel
    }
    background: Rectangle {
        radius: 8
        color: item.down || item.highlighted ? Styles.cellPressed : "transparent"
    }
}
