import QtQuick
import QtQuick.Window
import Quillnest
import Quillnest.Framework
import Quillnest.Scene

// One of the app's windows, phone-sized and resizable, showing a root screen of its own over
// the app's one store. Ctrl+N opens another.
Window {
    id: window
    objectName: "quillnestWindow"

    required property WindowGroup windowGroup

    visible: true
    title: "日记"
    color: Styles.groupedBackground

    // The window keys act once however long they are held: a held key repeats.
    Shortcut {
        sequences: CommandKeys.newWindow
        autoRepeat: false
        onActivated: window.windowGroup.openWindow()
    }

    // It opens at the phone's size, or the phone's shape as large as the screen allows. It has
    // no minimum size: a compositor that gives a window a size (a phone's shell in landscape)
    // ends a client that cannot take it.
    WindowFit {
        id: fit
        window: window
    }

    // Below the narrowest phone, in width or height, the screens keep that size and scroll.
    Flickable {
        id: scroll
        objectName: "windowScroll"
        anchors.fill: parent
        contentWidth: Math.max(width, fit.smallestLayout.width)
        contentHeight: Math.max(height, fit.smallestLayout.height)
        interactive: contentWidth > width || contentHeight > height
        boundsBehavior: Flickable.StopAtBounds

        RootView {
            objectName: "rootView"
            width: scroll.contentWidth
            height: scroll.contentHeight
        }
    }

    // A desktop's window keys: Ctrl+Q quits the app, Ctrl+W closes this window.
    Shortcut {
        sequences: CommandKeys.quit
        autoRepeat: false
        onActivated: Qt.quit()
    }
    Shortcut {
        sequences: CommandKeys.close
        autoRepeat: false
        onActivated: window.close()
    }
}
