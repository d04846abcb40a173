/*
 * Replays a compositor's protocol log line by line to rebuild the state its top-level windows have
 * at the end. Requests tie a wl_surface to an xdg_surface and that to an xdg_toplevel; buffer
 * commits and keyboard events, which name only the wl_surface, are traced back through those
 * links. Object ids are looked up per client, while the windows of all clients sit in one map. A
 * message whose links have not appeared earlier in the log changes no window.
 */
#include "harness/wayland_protocol_log.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringView>

#include <map>

namespace quillnest {
namespace {

// "[time][proto] client 0x5592 rq xdg_toplevel@22.set_app_id("quillnest")"
const QRegularExpression kMessage(
    QStringLiteral(R"(\[proto\] client (\S+) (rq|ev) (\w+)@(\d+)\.(\w+)\((.*)\)\s*$)"));

// The id of the first argument that names an object of `interface`, or 0.
int objectIn(const QString& arguments, const QString& interface) {
  const QRegularExpression object(QRegularExpression::escape(interface) +
                                  QStringLiteral("@(\\d+)"));
  const QRegularExpressionMatch match = object.match(arguments);
  return match.hasMatch() ? match.captured(1).toInt() : 0;
}

// A lone quote would count as both start and end, hence the minimum of two characters; "" gives an
// empty text, and an unquoted argument comes back unchanged.
QString textIn(const QString& arguments) {
  if (arguments.size() >= 2 && arguments.startsWith(QLatin1Char('"')) &&
      arguments.endsWith(QLatin1Char('"'))) {
    return arguments.mid(1, arguments.size() - 2);
  }
  return arguments;
}

// Object ids are unique only within one connection, so each client gets its own tables.
struct Client {
  QHash<int, int> surfaceOfXdgSurface;  // xdg_surface id -> wl_surface id
  QHash<int, int> toplevelOfXdgSurface;
  QHash<int, int> xdgSurfaceOfToplevel;
  QHash<int, bool> configured;      // by xdg_surface: a configure has been acknowledged
  // No entry means that no attach is waiting for a commit, false that one without a buffer is.
  QHash<int, bool> bufferAttached;  // by wl_surface: the pending state holds a buffer
  std::map<int, WaylandToplevel*> toplevels;
};

}  // namespace

std::vector<WaylandToplevel> toplevelsIn(const QString& log) {
  // Kept in order of making; pointers into a std::map stay valid as it grows.
  std::map<int, WaylandToplevel> made;
  // Counts up only, even when a window is destroyed: a reused number could overwrite a live window
  // or put a new one out of order.
  int madeCount = 0;
  QHash<QString, Client> clients;

  for (QStringView line : QStringView(log).split(QLatin1Char('\n'))) {
    const QRegularExpressionMatch match = kMessage.match(line.toString());
    if (!match.hasMatch()) continue;
    Client& client = clients[match.captured(1)];
    const bool request = match.captured(2) == QLatin1String("rq");
    const QString interface = match.captured(3);
    const int id = match.captured(4).toInt();
    const QString message = match.captured(5);
    const QString arguments = match.captured(6);

    auto toplevelOfSurface = [&](int surface) -> WaylandToplevel* {
      for (auto [xdgSurface, wlSurface] : client.surfaceOfXdgSurface.asKeyValueRange()) {
        // An xdg_surface whose toplevel was destroyed stays in the first table, so the search
        // passes it by and goes on to another for the same wl_surface.
        if (wlSurface != surface || !client.toplevelOfXdgSurface.contains(xdgSurface)) continue;
        const auto found = client.toplevels.find(client.toplevelOfXdgSurface.value(xdgSurface));
        return found == client.toplevels.end() ? nullptr : found->second;
      }
      return nullptr;
    };

    if (request && interface == QLatin1String("xdg_wm_base") &&
        message == QLatin1String("get_xdg_surface")) {
      client.surfaceOfXdgSurface.insert(objectIn(arguments, QStringLiteral("xdg_surface")),
                                        objectIn(arguments, QStringLiteral("wl_surface")));
    } else if (request && interface == QLatin1String("xdg_surface") &&
               message == QLatin1String("get_toplevel")) {
      const int toplevel = objectIn(arguments, QStringLiteral("xdg_toplevel"));
      WaylandToplevel& shown = made[madeCount++];
      shown.client = match.captured(1);
      client.toplevels[toplevel] = &shown;
      client.toplevelOfXdgSurface.insert(id, toplevel);
      client.xdgSurfaceOfToplevel.insert(toplevel, id);
    } else if (request && interface == QLatin1String("xdg_surface") &&
               message == QLatin1String("ack_configure")) {
      client.configured.insert(id, true);
    } else if (request && interface == QLatin1String("xdg_toplevel")) {
      const auto found = client.toplevels.find(id);
      if (found == client.toplevels.end()) continue;
      if (message == QLatin1String("set_app_id")) found->second->appId = textIn(arguments);
      if (message == QLatin1String("set_title")) found->second->title = textIn(arguments);
      if (message == QLatin1String("destroy")) {
        // The client knows its window only by address, so the map entry is found by comparing
        // addresses. The pointer dangles after the erase and is therefore dropped from the
        // client's table below.
        for (auto it = made.begin(); it != made.end(); ++it) {
          if (&it->second == found->second) {
            made.erase(it);
            break;
          }
        }
        const int xdgSurface = client.xdgSurfaceOfToplevel.take(id);
        client.toplevelOfXdgSurface.remove(xdgSurface);
        client.toplevels.erase(found);
      }
    } else if (request && interface == QLatin1String("wl_surface") &&
               message == QLatin1String("attach")) {
      client.bufferAttached.insert(id, objectIn(arguments, QStringLiteral("wl_buffer")) != 0);
    } else if (request && interface == QLatin1String("wl_surface") &&
               message == QLatin1String("commit")) {
      WaylandToplevel* toplevel = toplevelOfSurface(id);
      // A commit with no attach before it leaves the window as it was.
      if (toplevel == nullptr || !client.bufferAttached.contains(id)) continue;
      const int xdgSurface = client.surfaceOfXdgSurface.key(id);
      // take() stands on the left so that the pending buffer is used up even when no configure was
      // acknowledged. After ack_configure, an attach of wl_buffer@30 and a commit, the window is
      // mapped; a later attach without a buffer and a commit unmap it.
      toplevel->mapped = client.bufferAttached.take(id) && client.configured.value(xdgSurface);
    } else if (!request && interface == QLatin1String("wl_keyboard") &&
               (message == QLatin1String("enter") || message == QLatin1String("leave"))) {
      if (WaylandToplevel* toplevel =
              toplevelOfSurface(objectIn(arguments, QStringLiteral("wl_surface")))) {
        toplevel->focused = message == QLatin1String("enter");
      }
    }
  }

  std::vector<WaylandToplevel> toplevels;
  for (auto& [order, toplevel] : made) toplevels.push_back(toplevel);
  return toplevels;
}

}  // namespace quillnest
