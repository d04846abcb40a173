#include "platform/network/http_session.h"

namespace quillnest {

// The texts follow "连不上：" in the app's message, so each reads as the reason that completes
// it. Addresses stay out of them except the host that could not be found, which is what the
// user needs to check.
QString describeTransportFailure(TransportFailure::Kind kind, const QString& detail) {
  using Kind = TransportFailure::Kind;
  switch (kind) {
    case Kind::ConnectionRefused: return QStringLiteral("服务器拒绝了连接");
    case Kind::HostNotFound:
      return detail.isEmpty() ? QStringLiteral("找不到服务器")
                              : QStringLiteral("找不到服务器 ") + detail.simplified();
    case Kind::TimedOut: return QStringLiteral("请求超时");
    case Kind::SecureConnectionFailed: return QStringLiteral("无法建立安全连接");
    case Kind::ConnectionLost: return QStringLiteral("连接中断");
    case Kind::Cancelled: return QStringLiteral("已取消");
    case Kind::UnsupportedUrl: return QStringLiteral("不支持这种地址");
    case Kind::TooManyRedirects: return QStringLiteral("重定向次数过多");
    case Kind::InsecureRedirect: return QStringLiteral("重定向到了不安全的地址");
    case Kind::AnswerTooLarge: return QStringLiteral("服务器的回应太大");
    case Kind::MalformedAnswer: return QStringLiteral("服务器的回应无法读取");
    case Kind::Other: break;
  }
  // Qt's own words may span lines; the message has to stay on one.
  const QString words = detail.simplified();
  return words.isEmpty() ? QStringLiteral("网络出错")
                         : QStringLiteral("网络出错（") + words + QStringLiteral("）");
}

}  // namespace quillnest
