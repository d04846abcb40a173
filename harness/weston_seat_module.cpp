// A weston module that gives the headless compositor one seat, with a keyboard and a pointer,
// as every real session has. Without a seat, Qt 6.4's Wayland client crashes as soon as a text
// item asks the input method for its direction (QWaylandInputDevice::textInput() on a missing
// device); with one, the window also gets the keyboard focus, so the app becomes active as it
// does on a desktop or a phone.
//
// Loaded with weston's --modules option. The seat functions are the ones libweston's own
// backends call; libweston exports them but installs no header that declares them.

#include <libweston/libweston.h>

#include <cstdlib>

extern "C" {
void weston_seat_init(struct weston_seat* seat, struct weston_compositor* compositor,
                      const char* seat_name);
void weston_seat_release(struct weston_seat* seat);
int weston_seat_init_keyboard(struct weston_seat* seat, struct xkb_keymap* keymap);
void weston_seat_init_pointer(struct weston_seat* seat);
}

namespace {

struct Seat {
  weston_seat seat;
  wl_listener compositorDestroyed;
};

void release(wl_listener* listener, void*) {
  Seat* owner = wl_container_of(listener, owner, compositorDestroyed);
  weston_seat_release(&owner->seat);
  std::free(owner);
}

}  // namespace

extern "C" WL_EXPORT int wet_module_init(weston_compositor* compositor, int*, char**) {
  auto* owner = static_cast<Seat*>(std::calloc(1, sizeof(Seat)));
  if (owner == nullptr) return -1;
  weston_seat_init(&owner->seat, compositor, "default");
  weston_seat_init_pointer(&owner->seat);
  // The compositor's keymap (evdev rules, US layout unless the environment says otherwise).
  if (weston_seat_init_keyboard(&owner->seat, nullptr) < 0) {
    weston_seat_release(&owner->seat);
    std::free(owner);
    return -1;
  }
  weston_compositor_add_destroy_listener_once(compositor, &owner->compositorDestroyed, release);
  return 0;
}
