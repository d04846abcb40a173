// libFuzzer target: the URL rule (platform/network/url_rule.h), over any text a user can type or
// paste into the address field, and the session, over any feed address the rule lets through.
//
// The bytes are read as UTF-8 (invalid sequences become U+FFFD, as a paste would give), or,
// after a first byte 0xFF (never UTF-8), as UTF-16 code units, so that lone surrogates and
// any other unit come in too. Promises beyond "no crash":
// - the verdict is a function of the text alone: the same twice, with the same URL;
// - an accepted text is a valid QUrl;
// - a text with a space or a control character, one the user cannot see, a lone surrogate or a
//   "%" not followed by two hex digits is never accepted;
// - the feed address formed from the text as the store forms it (the text followed by
//   "/entries"), when accepted, goes through the session to an end: an answer, or a failure
//   with a one-line description.
// The session's requests never leave the machine: all HTTP goes through a proxy on 127.0.0.1
// that closes each connection as soon as it comes.

#include "platform/network/http_session.h"
#include "platform/network/url_rule.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QHostAddress>
#include <QNetworkProxy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>

namespace {

using namespace quillnest;

[[noreturn]] void broken(const char* promise) {
  std::fprintf(stderr, "broken promise: %s\n", promise);
  std::abort();
}

// The characters that no part of an address may hold, wherever they stand: white space and
// controls, the invisible ones of an input method or a paste, ASCII that RFC 3986 leaves out,
// noncharacters and the tag characters. (Others depend on where they stand: "[" only in a host,
// private use only in the query.)
bool mustRefuse(char32_t c) {
  return c <= 0x20 || (c >= 0x7F && c <= 0xA0) || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) ||
         c == 0x200E || c == 0x200F || c == 0x2028 || c == 0x2029 || (c >= 0x202A && c <= 0x202F) ||
         c == 0x205F || (c >= 0x2066 && c <= 0x2069) || c == 0x3000 || c == 0xFEFF ||
         (c >= 0xFDD0 && c <= 0xFDEF) || (c >= 0xFFF0 && c <= 0xFFFF) ||
         (c >= 0x10000 && (c & 0xFFFE) == 0xFFFE) || (c >= 0xE0000 && c < 0xE1000) || c == '"' ||
         c == '<' || c == '>' || c == '\\' || c == '^' || c == '`' || c == '{' || c == '|' ||
         c == '}';
}

bool isHexDigit(QChar c) {
  return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// Whether the text breaks a rule that holds wherever in an address it stands.
bool plainlyMalformed(const QString& text) {
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar unit = text.at(i);
    if (unit.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
      if (mustRefuse(QChar::surrogateToUcs4(unit, text.at(i + 1)))) return true;
      ++i;
      continue;
    }
    if (unit.isSurrogate() || mustRefuse(unit.unicode())) return true;
    if (unit == u'%' &&
        (i + 2 >= text.size() || !isHexDigit(text.at(i + 1)) || !isHexDigit(text.at(i + 2)))) {
      return true;
    }
  }
  return false;
}

// A proxy on 127.0.0.1 that takes each connection and closes it at once.
class ClosingProxy {
 public:
  ClosingProxy() {
    if (!server_.listen(QHostAddress::LocalHost, 0)) broken("a local port to listen on");
    QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] {
      while (QTcpSocket* socket = server_.nextPendingConnection()) {
        socket->abort();
        socket->deleteLater();
      }
    });
  }
  quint16 port() const { return server_.serverPort(); }

 private:
  QTcpServer server_;
};

struct World {
  int argc = 1;
  char name[16] = "url_rule_fuzzer";
  char* argv[2] = {name, nullptr};
  QCoreApplication app{argc, argv};
  ClosingProxy proxy;
  HttpSession session;

  World() {
    session.setProxy(
        QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), proxy.port()));
  }
};

World& world() {
  static World* const made = new World;  // never destroyed: Qt's own end would race the fuzzer's
  return *made;
}

// Runs the session's request for `url` to its end, within a bound far above what a refused
// connection takes.
HttpResult fetch(const QUrl& url) {
  std::optional<HttpResult> result;
  auto run = [](Task<HttpResult> request, std::optional<HttpResult>& out) -> Task<void> {
    out.emplace(co_await std::move(request));
  };
  TaskHandle handle = run(world().session.get(url, std::chrono::seconds(2)), result).start();
  if (!handle->isFinished()) {
    QEventLoop loop;
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    handle->whenFinished([&loop] { loop.quit(); });
    limit.start(std::chrono::seconds(20));
    loop.exec();
  }
  if (!result) broken("a request through the session ends");
  return std::move(*result);
}

void judge(const QString& text) {
  const std::optional<QUrl> url = parseUrl(text);
  const std::optional<QUrl> again = parseUrl(text);
  if (url.has_value() != again.has_value()) broken("the same verdict twice");
  if (!url) return;
  if (*url != *again || url->toEncoded() != again->toEncoded()) broken("the same URL twice");
  if (!url->isValid()) broken("an accepted text is a valid URL");
  if (plainlyMalformed(text)) broken("a plainly malformed text is refused");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  World& w = world();
  (void)w;
  const char* bytes = reinterpret_cast<const char*>(data);
  const QString text = size > 0 && data[0] == 0xFF
                           ? QString(reinterpret_cast<const QChar*>(data + 1),
                                     static_cast<qsizetype>((size - 1) / 2))
                           : QString::fromUtf8(bytes, static_cast<qsizetype>(size));
  judge(text);

  const QString address = text + QStringLiteral("/entries");
  judge(address);
  if (const std::optional<QUrl> url = parseUrl(address)) {
    const HttpResult result = fetch(*url);
    if (const auto* failure = std::get_if<TransportFailure>(&result)) {
      if (failure->description.isEmpty()) broken("a failure has a description");
      if (failure->description.contains(u'\n')) broken("a failure's description is one line");
    }
  }
  return 0;
}
