// A small diary server for trying the app and the checker out, and for tests: it serves one
// feed file as GET <base path>/entries on 127.0.0.1, with validators so that clients can
// revalidate, and picks up edits to the file while it runs.

#include "tools/feed_serving.h"

#include <httplib.h>
#include <zlib.h>

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <iostream>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#ifndef QUILLNEST_SAMPLE_FEED
#define QUILLNEST_SAMPLE_FEED "samples/diary.json"
#endif

namespace {

namespace serving = quillnest::serving;

constexpr const char* kProgram = "quillnest-sample-server";
constexpr const char* kHost = "127.0.0.1";
constexpr const char* kDefaultBasePath = "/qn/diary/api";
// A feed is a few kilobytes; the cap only keeps a wrong --feed (a disk image, say) from
// filling memory.
constexpr off_t kMaxFeedBytes = 64 * 1024 * 1024;
// Nothing is ever posted here; bodies are read before routing, so keep them small.
constexpr size_t kMaxRequestBodyBytes = 64 * 1024;

void printUsage(std::ostream& out) {
  out << "Usage: " << kProgram << " [--port N] [--base-path PATH] [--feed FILE] [--log]\n"
      << "\n"
      << "Serves FILE as GET <PATH>/entries on 127.0.0.1 and prints the base address\n"
      << "(http://127.0.0.1:<port><PATH>) as its first line once it listens.\n"
      << "\n"
      << "  --port N         port to listen on, 0 to 65535; 0 or absent picks a free one\n"
      << "  --base-path PATH path before /entries (default " << kDefaultBasePath << ";\n"
      << "                   \"\" or \"/\" serves /entries)\n"
      << "  --feed FILE      feed to serve (default " << QUILLNEST_SAMPLE_FEED << ");\n"
      << "                   re-read whenever it changes, served as it is, valid or not\n"
      << "  --log            print a line for each answered request on standard output:\n"
      << "                   the method, the target and the status\n"
      << "  -h, --help       show this text\n"
      << "\n"
      << "Stops on SIGINT or SIGTERM. Exit status: 0 after a stop, 1 when the feed cannot be\n"
      << "read or the port cannot be bound, 2 for bad arguments.\n";
}

struct Options {
  int port = 0;
  std::string basePath = kDefaultBasePath;
  std::string feedPath = QUILLNEST_SAMPLE_FEED;
  bool log = false;
  bool help = false;
};

std::optional<int> parsePort(std::string_view text) {
  if (text.empty() || text.size() > 5) return std::nullopt;
  int port = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    port = port * 10 + (c - '0');
  }
  if (port > 65535) return std::nullopt;
  return port;
}

// The path is compared with the decoded request path, so it must read the same encoded and
// decoded: no "%", nothing that needs escaping. Trailing slashes go, as in "apiBase".
std::optional<std::string> normaliseBasePath(std::string path) {
  while (!path.empty() && path.back() == '/') path.pop_back();
  if (path.empty()) return path;
  if (path.front() != '/') return std::nullopt;
  static constexpr std::string_view kAllowed =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-._~!$&'()*+,;=:@/";
  for (char c : path) {
    if (kAllowed.find(c) == std::string_view::npos) return std::nullopt;
  }
  return path;
}

// Fills `options`, or returns the complaint about the arguments.
std::optional<std::string> parseArguments(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg == "-h" || arg == "--help") {
      options.help = true;
      continue;
    }
    if (arg == "--log") {
      options.log = true;
      continue;
    }
    std::string_view name = arg;
    std::optional<std::string_view> value;
    if (const size_t eq = arg.find('='); arg.starts_with("--") && eq != std::string_view::npos) {
      name = arg.substr(0, eq);
      value = arg.substr(eq + 1);
    }
    if (name != "--port" && name != "--base-path" && name != "--feed") {
      return "unknown argument: " + std::string(arg);
    }
    if (!value) {
      if (i + 1 >= argc) return std::string(name) + " needs a value";
      value = argv[++i];
    }
    if (name == "--port") {
      const std::optional<int> port = parsePort(*value);
      if (!port) return "not a port number (0 to 65535): " + std::string(*value);
      options.port = *port;
    } else if (name == "--base-path") {
      const std::optional<std::string> path = normaliseBasePath(std::string(*value));
      if (!path) {
        return "a base path starts with \"/\" and holds nothing that needs percent-encoding: " +
               std::string(*value);
      }
      options.basePath = *path;
    } else {
      if (value->empty()) return "--feed needs a file";
      options.feedPath = std::string(*value);
    }
  }
  return std::nullopt;
}

// The target as the log prints it: a client's control characters and other bytes beyond
// printable ASCII as %XX, so that they reach the terminal as text.
std::string percentEncodedBeyondAscii(std::string_view target) {
  std::string out;
  for (const char c : target) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte > 0x20 && byte < 0x7f) {
      out += c;
    } else {
      char escaped[4];
      std::snprintf(escaped, sizeof escaped, "%%%02X", byte);
      out += escaped;
    }
  }
  return out;
}

std::string hex64(uint64_t value) {
  char text[17];
  std::snprintf(text, sizeof text, "%016" PRIx64, value);
  return text;
}

// Any of the three forms that HTTP recipients must accept (IMF-fixdate, RFC 850, asctime).
// The program never sets a locale, so strptime reads English names.
std::optional<time_t> parseHttpDate(const std::string& text) {
  static constexpr const char* kForms[] = {"%a, %d %b %Y %H:%M:%S GMT", "%A, %d-%b-%y %H:%M:%S GMT",
                                           "%a %b %e %H:%M:%S %Y"};
  for (const char* form : kForms) {
    std::tm utc{};
    const char* end = strptime(text.c_str(), form, &utc);
    if (end != nullptr && *end == '\0') return timegm(&utc);
  }
  return std::nullopt;
}

std::string lowered(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// Whether gzip is an acceptable coding: named with a non-zero weight, or covered by "*"
// without being refused by name.
bool acceptsGzip(const httplib::Request& request) {
  std::optional<bool> byName;
  bool byWildcard = false;
  const size_t count = request.get_header_value_count("Accept-Encoding");
  for (size_t n = 0; n < count; ++n) {
    const std::string value = request.get_header_value("Accept-Encoding", n);
    std::string_view list = value;
    while (!list.empty()) {
      const size_t comma = list.find(',');
      std::string_view item = list.substr(0, comma);
      list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
      const size_t semicolon = item.find(';');
      const std::string coding = lowered(trimmed(item.substr(0, semicolon)));
      double weight = 1.0;
      if (semicolon != std::string_view::npos) {
        const std::string parameter = lowered(trimmed(item.substr(semicolon + 1)));
        if (parameter.starts_with("q=")) weight = std::strtod(parameter.c_str() + 2, nullptr);
      }
      if (coding == "gzip" || coding == "x-gzip") {
        byName = weight > 0;
      } else if (coding == "*") {
        byWildcard = weight > 0;
      }
    }
  }
  return byName.value_or(byWildcard);
}

// If-None-Match against the tag of the representation that would be sent, by the weak
// comparison that this header calls for (a "W/" prefix is ignored).
bool noneMatchHolds(const httplib::Request& request, std::string_view currentTag) {
  const size_t count = request.get_header_value_count("If-None-Match");
  for (size_t n = 0; n < count; ++n) {
    const std::string value = request.get_header_value("If-None-Match", n);
    const std::string_view list = value;
    if (trimmed(list) == "*") return true;
    size_t at = 0;
    while (at < list.size()) {
      if (list[at] == ' ' || list[at] == '\t' || list[at] == ',') {
        ++at;
        continue;
      }
      if (list.substr(at, 2) == "W/") at += 2;
      if (at >= list.size() || list[at] != '"') break;  // not an entity tag: stop reading
      const size_t close = list.find('"', at + 1);
      if (close == std::string_view::npos) break;
      if (list.substr(at, close - at + 1) == currentTag) return true;
      at = close + 1;
    }
  }
  return false;
}

struct FileStamp {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  timespec modified{};

  static FileStamp of(const struct stat& info) {
    return {info.st_dev, info.st_ino, info.st_size, info.st_mtim};
  }
  bool operator==(const FileStamp& other) const {
    return device == other.device && inode == other.inode && size == other.size &&
           modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec;
  }
};

struct FeedSnapshot {
  FileStamp stamp;
  std::string bytes;
  std::optional<std::string> gzip;
  std::string tag;      // strong, quoted
  std::string gzipTag;  // another representation, so another strong tag
  std::string lastModified;
};

// Reads the file whole. The stamp is taken from the open file before reading, so a write that
// lands during the read changes the file's stamp afterwards and the next request reads again.
std::shared_ptr<const FeedSnapshot> readFeed(const std::string& path, std::string& whyNot) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    whyNot = std::strerror(errno);
    return nullptr;
  }
  struct FdCloser {
    int fd;
    ~FdCloser() { close(fd); }
  } closer{fd};

  struct stat info {};
  if (fstat(fd, &info) != 0) {
    whyNot = std::strerror(errno);
    return nullptr;
  }
  if (!S_ISREG(info.st_mode)) {
    whyNot = "not a regular file";
    return nullptr;
  }
  if (info.st_size > kMaxFeedBytes) {
    whyNot = "larger than 64 MiB";
    return nullptr;
  }

  auto snapshot = std::make_shared<FeedSnapshot>();
  snapshot->stamp = FileStamp::of(info);
  std::string& bytes = snapshot->bytes;
  bytes.reserve(static_cast<size_t>(info.st_size));
  char buffer[65536];
  for (;;) {
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got == 0) break;
    if (got < 0) {
      if (errno == EINTR) continue;
      whyNot = std::strerror(errno);
      return nullptr;
    }
    bytes.append(buffer, static_cast<size_t>(got));
    if (bytes.size() > static_cast<size_t>(kMaxFeedBytes)) {
      whyNot = "larger than 64 MiB";
      return nullptr;
    }
  }
  const std::string hash = hex64(serving::fnv1a64(bytes));
  snapshot->tag = "\"" + hash + "\"";
  snapshot->gzipTag = "\"" + hash + "-gzip\"";
  snapshot->gzip = serving::gzipped(bytes, Z_BEST_COMPRESSION);
  snapshot->lastModified = serving::httpDate(info.st_mtim.tv_sec);
  return snapshot;
}

// The feed as last read, read again when the file's stamp changes. While the file cannot be
// read (an editor replacing it, say) the last good copy is served.
class LiveFeed {
 public:
  LiveFeed(std::string path, std::shared_ptr<const FeedSnapshot> first)
      : path_(std::move(path)), current_(std::move(first)) {}

  std::shared_ptr<const FeedSnapshot> current() {
    std::lock_guard lock(mutex_);
    struct stat info {};
    if (stat(path_.c_str(), &info) == 0 && !(FileStamp::of(info) == current_->stamp)) {
      std::string ignored;
      if (auto fresh = readFeed(path_, ignored)) current_ = std::move(fresh);
    }
    return current_;
  }

 private:
  std::string path_;
  std::mutex mutex_;
  std::shared_ptr<const FeedSnapshot> current_;
};

void serveEntries(LiveFeed& feed, const httplib::Request& request, httplib::Response& response) {
  const std::shared_ptr<const FeedSnapshot> snapshot = feed.current();
  const bool gzip = snapshot->gzip && acceptsGzip(request);
  const std::string& tag = gzip ? snapshot->gzipTag : snapshot->tag;

  response.set_header("ETag", tag);
  response.set_header("Last-Modified", snapshot->lastModified);
  response.set_header("Cache-Control", "no-cache");
  response.set_header("Vary", "Accept-Encoding");

  // If-Modified-Since counts only when no If-None-Match was sent.
  bool unchanged = false;
  if (request.has_header("If-None-Match")) {
    unchanged = noneMatchHolds(request, tag);
  } else if (request.get_header_value_count("If-Modified-Since") == 1) {
    const std::optional<time_t> since =
        parseHttpDate(request.get_header_value("If-Modified-Since"));
    unchanged = since && snapshot->stamp.modified.tv_sec <= *since;
  }
  if (unchanged) {
    response.status = 304;
    // Left alone, the library would send "Content-Length: 0", which a 304 may not carry: if
    // present, it must be the length that the 200 answer would have had.
    response.set_header("Content-Length",
                        std::to_string(gzip ? snapshot->gzip->size() : snapshot->bytes.size()));
    return;
  }
  if (gzip) {
    response.set_header("Content-Encoding", "gzip");
    // The charset matters beyond the header itself: the library compresses bodies of types it
    // takes for text, and compares the whole type; with the parameter, this already gzipped
    // body is not compressed a second time.
    response.set_content(*snapshot->gzip, "application/json; charset=utf-8");
  } else {
    response.set_content(snapshot->bytes, "application/json; charset=utf-8");
  }
}

const char* reasonText(int status) {
  switch (status) {
    case 400: return "bad request\n";
    case 404: return "not found\n";
    case 405: return "method not allowed\n";
    case 413: return "request body too large\n";
    default: return "request failed\n";
  }
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (const std::optional<std::string> complaint = parseArguments(argc, argv, options)) {
    std::cerr << kProgram << ": " << *complaint << "\n\n";
    printUsage(std::cerr);
    return 2;
  }
  if (options.help) {
    printUsage(std::cout);
    return 0;
  }

  std::string whyNot;
  std::shared_ptr<const FeedSnapshot> first = readFeed(options.feedPath, whyNot);
  if (!first) {
    std::cerr << kProgram << ": cannot read the feed " << options.feedPath << ": " << whyNot
              << "\n";
    return 1;
  }
  LiveFeed feed(options.feedPath, std::move(first));
  const std::string entriesPath = options.basePath + "/entries";

  // The stop signals are taken by one thread of our own with sigwait; every other thread,
  // the server's workers included, is created with them blocked and never sees them.
  // A shell starts background jobs with SIGINT ignored, and an ignored signal never reaches
  // sigwait; this server is meant to stop on it all the same.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  for (int stopSignal : {SIGINT, SIGTERM}) {
    signal(stopSignal, SIG_DFL);
    sigaddset(&stopSignals, stopSignal);
  }
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  signal(SIGPIPE, SIG_IGN);  // a client gone mid-answer is no reason to end

  httplib::Server server;
  // The library's default adds SO_REUSEPORT, which would let a second server share a port
  // that is taken instead of failing; plain SO_REUSEADDR only skips the TIME_WAIT delay.
  server.set_socket_options([](socket_t socket) {
    int yes = 1;
    setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  });
  server.set_payload_max_length(kMaxRequestBodyBytes);
  // A stop waits for idle kept-alive connections to time out; keep that wait short.
  server.set_keep_alive_timeout(1);

  server.Get(".*", [&](const httplib::Request& request, httplib::Response& response) {
    if (request.path == entriesPath) {
      serveEntries(feed, request, response);
    } else {
      response.status = 404;
    }
  });
  const auto refuse = [&](const httplib::Request& request, httplib::Response& response) {
    if (request.path == entriesPath) {
      response.status = 405;
      response.set_header("Allow", "GET, HEAD");
    } else {
      response.status = 404;
    }
  };
  server.Post(".*", refuse);
  server.Put(".*", refuse);
  server.Patch(".*", refuse);
  server.Delete(".*", refuse);
  server.Options(".*", refuse);
  server.set_error_handler(httplib::Server::HandlerWithResponse(
      [](const httplib::Request&, httplib::Response& response) {
        if (!response.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
        response.set_content(reasonText(response.status), "text/plain; charset=utf-8");
        return httplib::Server::HandlerResponse::Handled;
      }));

  if (options.log) {
    // Called on the worker that answered, once the answer is sent: one whole line at a time.
    static std::mutex logLock;
    server.set_logger([](const httplib::Request& request, const httplib::Response& response) {
      const std::lock_guard<std::mutex> hold(logLock);
      std::cout << request.method << ' ' << percentEncodedBeyondAscii(request.target) << ' '
                << response.status << std::endl;
    });
  }

  errno = 0;
  int port = options.port;
  const bool bound =
      port == 0 ? (port = server.bind_to_any_port(kHost)) > 0 : server.bind_to_port(kHost, port);
  if (!bound) {
    const int cause = errno;
    std::cerr << kProgram << ": cannot listen on " << kHost << ":" << options.port;
    if (cause != 0) std::cerr << ": " << std::strerror(cause);
    std::cerr << "\n";
    return 1;
  }

  std::atomic<bool> listenEnded{false};
  std::thread stopper([&] {
    int received = 0;
    sigwait(&stopSignals, &received);
    if (listenEnded) return;
    // A stop before the accept loop has begun would be lost, so wait for it to begin.
    while (!server.is_running() && !listenEnded) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    server.stop();
  });

  // The listening socket already queues connections, so the address may be used at once.
  std::cout << "http://" << kHost << ":" << port << options.basePath << std::endl;

  const bool listened = server.listen_after_bind();
  listenEnded = true;
  // Wakes the stopper when no signal came. The signal is blocked everywhere, so if the stopper
  // has already taken one and gone, this one stays pending and dies with the process.
  kill(getpid(), SIGTERM);
  stopper.join();
  if (!listened) {
    std::cerr << kProgram << ": the server stopped on an error\n";
    return 1;
  }
  return 0;
}
