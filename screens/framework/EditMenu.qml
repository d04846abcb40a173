import QtQuick
import QtQuick.Templates as T
import Quillnest.Framework

// The usual edit menu of a text field: cut, copy, paste, select all and undo, each offered only
// when it would do something. The field's own edits do the work, so what they change is edited
// text, as a keystroke's change is.
T.Menu {
    id: menu

    required property TextInput field

    objectName: "editMenu"
    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)
    padding: 6
    margins: 8
    // The field the menu was opened on keeps the focus afterwards, as a click in it gives.
    onClosed: menu.field.forceActiveFocus()

    contentItem: ListView {
        implicitWidth: 160
        implicitHeight: contentHeight
        model: menu.contentModel
        interactive: false
        currentIndex: menu.currentIndex
    }
    background: Rectangle {
        radius: 12
        color: Styles.elevatedCellBackground
        border.width: 1
        border.color: Styles.separator
    }

    EditMenuItem {
        text: "剪切"
        enabled: menu.field.selectedText !== ""
        onTriggered: menu.field.cut()
    }
    EditMenuItem {
        text: "复制"
        enabled: menu.field.selectedText !== ""
        onTriggered: menu.field.copy()
    }
    EditMenuItem {
        text: "粘贴"
        enabled: menu.field.canPaste
        onTriggered: menu.field.paste()
    }
    EditMenuItem {
        text: "全选"
        enabled: menu.field.length > 0
        onTriggered: menu.field.selectAll()
    }
    EditMenuItem {
        text: "撤销"
        enabled: menu.field.canUndo
        onTriggered: menu.field.undo()
    }
}
