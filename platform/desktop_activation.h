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

#include <QDBusConnection>
#include <QObject>
#include <QString>

#include <functional>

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

 private:
  QDBusConnection bus_;
  QString appId_;
  Handler activate_;
  bool registered_ = false;
};

}  // namespace quillnest
