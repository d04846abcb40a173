#pragma once
// What the screen's readers are told, less two things Qt Quick tells them that no screen shows:
// that a notification shows as it is taken out of its window (Qt Quick shows an item for an
// instant as its Loader lets it go, and a reader spoke it, empty, once gone), and that one of a
// screen behind a sheet shows (the sheet says the same itself). A reader speaks a notification
// as it comes to show, and keeps what it learnt of an object's role, so only the event itself
// can be kept from it. Installed before the first item is made.

class QAccessibleEvent;

namespace quillnest {

void useReaderEventFilter();

// Whether readers hear `event`.
bool readersHear(QAccessibleEvent* event);

}  // namespace quillnest
