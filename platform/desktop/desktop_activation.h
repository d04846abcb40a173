#pragma once
// The app's one instance in a user's desktop session, kept the way desktop apps keep it: the
// first process owns the app's name on the session bus and answers the freedesktop
// Application interface (org.freedesktop.Application) there; a later start of the app asks that
// instance to activate and then ends, so that every window stays over the one store. The
// instance opens another window for an activation. Without a session bus each process is an
// instance of its own.
//
// The launcher's token travels with the request (the platform data "activation-token" and
// "desktop-startup-id"), so that the compositor may give the new window the focus.
//
// Under abuse: a burst of activations opens one window at once and at most one more for all
// that came in the following second; and a request carries the moment its asker gives up on it
// ("quillnest-deadline", on the machine's monotonic clock), so that an instance that was frozen
// meanwhile does not serve it afterwards, when the asker has run alone instead.

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>
#include <functional>
#include <optional>

namespace quillnest {

struct ActivationRequest {
  QString activationToken;  // Wayland (XDG_ACTIVATION_TOKEN)
  QString startupId;        // X11 startup notification (DESKTOP_STARTUP_ID)

  // What the launcher gave this process; read before Qt takes these variables for itself.
  static ActivationRequest fromEnvironment();
};

class DesktopActivation : public QObject {
 public:
  enum class Outcome {
    Instance,   // this process is the app's instance; activations reach `activate`
    Forwarded,  // another process is, and took the request: this one has nothing to do
    Alone,      // there is no session bus (or it would not answer): this process runs alone
  };
  using Handler = std::function<void(const ActivationRequest&)>;

  // `appId` is the reverse-DNS name on the bus; its object path follows from it.
  DesktopActivation(QDBusConnection bus, const QString& appId, Handler activate,
                    QObject* parent = nullptr);
  ~DesktopActivation() override;

  // Becomes the instance, or hands `request` to the instance there is.
  Outcome claim(const ActivationRequest& request);

  // The object path of the Application interface for `appId`.
  static QString objectPath(const QString& appId);

  // How long a later start waits for the instance to take its request before it runs alone.
  static constexpr std::chrono::milliseconds kForwardTimeout{3000};
  // After a window opened for an activation, the activations of this long become one.
  static constexpr std::chrono::milliseconds kBurst{1000};

  // An activation that reached the instance: served now or merged into the next one; false,
  // and dropped, when it came past its deadline. For the interface object; not for callers.
  bool received(const ActivationRequest& request, std::optional<qint64> deadline);

 private:
  void serve(const ActivationRequest& request);

  QDBusConnection bus_;
  QString appId_;
  Handler activate_;
  bool registered_ = false;
  QTimer* burst_;                            // a child: running while activations are merged
  std::optional<ActivationRequest> merged_;  // the latest one that came meanwhile
};

}  // namespace quillnest
