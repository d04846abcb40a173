#pragma once
// The body of one HTTP answer as it arrives, taken off the line by the session: decoded here
// (gzip and deflate, with zlib) rather than by Qt, and counted, so that the session can tell
// a whole body from one the connection cut short.
//
// Qt 6.4 takes a close of the connection for the end of any body it is still reading: when it
// knows no length (which is always, for a compressed body, whose Content-Length it drops) and
// now and then, under load, even when it does; it then finishes the reply without an error. A
// body is whole here only when it holds exactly the bytes its Content-Length announced and,
// compressed, when its stream came to its end. A body whose end only the close can mark (no
// length, not compressed) is whole when the reply finishes.
//
// The decoded body is held whole, within a cap: one byte past it tells that the body is too
// large, and nothing more is ever held.

#include <QByteArray>
#include <QtGlobal>

#include <memory>
#include <optional>

class QIODevice;

namespace quillnest {

class AnswerBody {
 public:
  enum class Encoding { Identity, Gzip, Deflate };
  enum class State {
    Arriving,  // as far as it has come, a sound body
    TooLarge,  // past the cap, decoded
    Broken,    // more than announced, or a compressed stream that cannot be decoded
  };

  // `announcedLength`: the Content-Length, of the bytes on the line; -1 when there was none.
  AnswerBody(Encoding encoding, qint64 announcedLength, qint64 largestBody);
  ~AnswerBody();
  AnswerBody(const AnswerBody&) = delete;
  AnswerBody& operator=(const AnswerBody&) = delete;

  // The encoding named by a Content-Encoding value; nothing for one we do not decode.
  static std::optional<Encoding> encodingNamed(const QByteArray& contentEncoding);

  // Takes all that `device` has ready, decoding it as it goes. Stops at the first fault.
  State takeFrom(QIODevice& device);
  State state() const { return state_; }

  // Once the reply has finished: whether the body arrived whole (see above).
  bool whole() const;
  // Whether whole() says so from the body itself: it had a length, or it was compressed. A body
  // whose end only the close marks (chunked, or without a length) may have been cut.
  bool provenWhole() const {
    return whole() && (announced_ >= 0 || encoding_ != Encoding::Identity);
  }
  // The decoded body; the object is spent.
  QByteArray take();

  qint64 receivedBytes() const { return received_; }

 private:
  void inflate(const char* bytes, qint64 size);

  struct Inflater;
  Encoding encoding_;
  qint64 announced_;
  qint64 largestBody_;
  qint64 received_ = 0;  // bytes on the line
  QByteArray body_;
  std::unique_ptr<Inflater> inflater_;
  bool streamEnded_ = false;
  State state_ = State::Arriving;
};

}  // namespace quillnest
