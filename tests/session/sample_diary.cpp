/*
 * Reads the sample diary from the source tree and makes it a local server's fixed answer.
 */
#include "tests/session/sample_diary.h"

#include "harness/local_http_server.h"
#include "tests/testkit/test_support.h"

namespace quillnest::testing {

QByteArray sampleDiary() { return readFile(sourcePath(QStringLiteral("samples/diary.json"))); }

void serveSampleDiary(LocalHttpServer& server) {
  // The capture reads the file once, as the handler is made; requests reuse those bytes.
  server.setHandler(
      [feed = sampleDiary()](const ServedRequest&) { return ScriptedReply::ok(feed); });
}

}  // namespace quillnest::testing
