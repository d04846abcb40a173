#pragma once
// The diary most real-session tests serve the app: the bundled sample (samples/diary.json), the
// one `scripts/run` shows.

#include <QByteArray>

namespace quillnest {
class LocalHttpServer;
}

namespace quillnest::testing {

// The sample's feed, as the file holds it.
QByteArray sampleDiary();
// From now on `server` answers every request with the sample's feed.
void serveSampleDiary(LocalHttpServer& server);

}  // namespace quillnest::testing
