#include "platform/network/answer_body.h"

#include "platform/network/http_session.h"

#include <QIODevice>

#include <zlib.h>

#include <algorithm>
#include <utility>

namespace quillnest {
namespace {

// What is read off the line in one go when it has to be decoded.
constexpr qint64 kCompressedPiece = 64 * 1024;
// The least room made in the body for what one step of inflating gives.
constexpr qsizetype kInflatedRoom = 256 * 1024;

// Whether `bytes` start with a zlib stream's header (RFC 1950): deflate, a window of 32 KB at
// most, and the check bits. "deflate" in HTTP means a zlib stream; some servers send the bare
// deflate data (RFC 1951) instead, which Qt and browsers take too.
// `size` is at least 1; a lone first byte is judged by itself.
bool startsLikeZlib(const unsigned char* bytes, uInt size) {
  const bool method = (bytes[0] & 0x0f) == 8 && (bytes[0] >> 4) <= 7;
  return method && (size < 2 || ((bytes[0] << 8) | bytes[1]) % 31 == 0);
}

}  // namespace

struct AnswerBody::Inflater {
  z_stream stream{};
  bool started = false;
  ~Inflater() {
    if (started) inflateEnd(&stream);
  }
};

AnswerBody::AnswerBody(Encoding encoding, qint64 announcedLength, qint64 largestBody)
    : encoding_(encoding), announced_(announcedLength), largestBody_(largestBody) {
  if (encoding_ != Encoding::Identity) inflater_ = std::make_unique<Inflater>();
  // Room for all of it at once, rather than growing it step by step as it comes.
  if (encoding_ == Encoding::Identity && announced_ > 0 && announced_ <= largestBody_) {
    body_.reserve(static_cast<qsizetype>(announced_) + HttpAnswer::kRoomAfterBody);
  }
}

AnswerBody::~AnswerBody() = default;

std::optional<AnswerBody::Encoding> AnswerBody::encodingNamed(const QByteArray& contentEncoding) {
  const QByteArray name = contentEncoding.trimmed().toLower();
  if (name.isEmpty() || name == "identity") return Encoding::Identity;
  if (name == "gzip" || name == "x-gzip") return Encoding::Gzip;
  if (name == "deflate") return Encoding::Deflate;
  return std::nullopt;
}

AnswerBody::State AnswerBody::takeFrom(QIODevice& device) {
  while (state_ == State::Arriving) {
    const qint64 ready = device.bytesAvailable();
    if (ready <= 0) break;
    if (encoding_ == Encoding::Identity) {
      // Straight into the body, one byte past the cap at most: that byte tells that it is too
      // large.
      const qint64 wanted = std::min(largestBody_ + 1 - body_.size(), ready);
      const qsizetype had = body_.size();
      body_.resize(had + static_cast<qsizetype>(wanted));
      const qint64 read = device.read(body_.data() + had, wanted);
      body_.resize(had + static_cast<qsizetype>(std::max<qint64>(read, 0)));
      if (read <= 0) break;
      received_ += read;
      if (body_.size() > largestBody_) state_ = State::TooLarge;
    } else {
      char piece[kCompressedPiece];
      const qint64 read = device.read(piece, std::min(ready, kCompressedPiece));
      if (read <= 0) break;
      received_ += read;
      inflate(piece, read);
    }
    if (state_ == State::Arriving && announced_ >= 0 && received_ > announced_) {
      state_ = State::Broken;
    }
  }
  return state_;
}

void AnswerBody::inflate(const char* bytes, qint64 size) {
  Inflater& inflater = *inflater_;
  z_stream& stream = inflater.stream;
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes));
  stream.avail_in = static_cast<uInt>(size);
  while (stream.avail_in > 0 && state_ == State::Arriving) {
    if (streamEnded_) {
      // Only gzip may go on after its end, with another member (RFC 1952); anything else after
      // the end is no part of the body.
      if (encoding_ != Encoding::Gzip || stream.next_in[0] != 0x1f) {
        state_ = State::Broken;
        return;
      }
      inflateReset(&stream);
      streamEnded_ = false;
    }
    if (!inflater.started) {
      const int windowBits = encoding_ == Encoding::Gzip                       ? 16 + MAX_WBITS
                             : startsLikeZlib(stream.next_in, stream.avail_in) ? MAX_WBITS
                                                                               : -MAX_WBITS;
      if (inflateInit2(&stream, windowBits) != Z_OK) {
        state_ = State::Broken;
        return;
      }
      inflater.started = true;
    }
    if (body_.capacity() - body_.size() < kInflatedRoom) {
      const qsizetype wanted = std::max<qsizetype>(2 * body_.size(), body_.size() + kInflatedRoom);
      body_.reserve(std::min<qsizetype>(wanted, largestBody_ + kInflatedRoom));
    }
    const qsizetype had = body_.size();
    const qsizetype room = std::min<qsizetype>(body_.capacity() - had, largestBody_ + 1 - had);
    body_.resize(had + room);
    stream.next_out = reinterpret_cast<Bytef*>(body_.data() + had);
    stream.avail_out = static_cast<uInt>(room);
    const int result = ::inflate(&stream, Z_NO_FLUSH);
    body_.resize(had + (room - static_cast<qsizetype>(stream.avail_out)));
    if (result == Z_STREAM_END) {
      streamEnded_ = true;
    } else if (result != Z_OK && result != Z_BUF_ERROR) {
      state_ = State::Broken;
      return;
    }
    if (body_.size() > largestBody_) state_ = State::TooLarge;
  }
}

bool AnswerBody::whole() const {
  if (state_ != State::Arriving) return false;
  if (announced_ >= 0 && received_ != announced_) return false;
  // An empty compressed body is an empty body.
  if (encoding_ != Encoding::Identity && received_ > 0 && !streamEnded_) return false;
  return true;
}

QByteArray AnswerBody::take() {
  // Ours alone still, so made room for in place; rarely needed, since the room was asked for.
  if (body_.data_ptr().freeSpaceAtEnd() < HttpAnswer::kRoomAfterBody) {
    body_.reserve(body_.size() + HttpAnswer::kRoomAfterBody);
  }
  return std::exchange(body_, QByteArray());
}

}  // namespace quillnest
