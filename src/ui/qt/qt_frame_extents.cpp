// Asking an X11 window manager for a window's frame before the window is
// mapped: the client sends _NET_REQUEST_FRAME_EXTENTS to the root window and
// the window manager answers by setting _NET_FRAME_EXTENTS on the window.
#include "ui/qt/qt_frame_extents.h"

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QWidget>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace rivo::qt {

namespace {

// How long the window manager gets to answer; one that handles the message
// answers at once, so this is only reached when it never does.
constexpr auto kAnswerTimeout = std::chrono::milliseconds(1000);

xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    if (!reply) return XCB_ATOM_NONE;
    const xcb_atom_t atom = reply->atom;
    std::free(reply);
    return atom;
}

// Whether the running window manager lists `wanted` in _NET_SUPPORTED.
bool Supported(xcb_connection_t* c, xcb_window_t root, xcb_atom_t wanted) {
    const xcb_atom_t supported = Atom(c, "_NET_SUPPORTED");
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        c, xcb_get_property(c, 0, root, supported, XCB_ATOM_ATOM, 0, 4096), nullptr);
    if (!reply) return false;
    bool found = false;
    if (reply->format == 32) {
        const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
        const int count = xcb_get_property_value_length(reply) / 4;
        for (int i = 0; i < count && !found; ++i) found = atoms[i] == wanted;
    }
    std::free(reply);
    return found;
}

// _NET_FRAME_EXTENTS of `window` (left, right, top, bottom) once it is set.
bool ReadExtents(xcb_connection_t* c, xcb_window_t window, xcb_atom_t extents, QMargins* out) {
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        c, xcb_get_property(c, 0, window, extents, XCB_ATOM_CARDINAL, 0, 4), nullptr);
    if (!reply) return false;
    const bool set = reply->format == 32 && xcb_get_property_value_length(reply) == 16;
    if (set) {
        const auto* v = static_cast<const uint32_t*>(xcb_get_property_value(reply));
        *out = QMargins(static_cast<int>(v[0]), static_cast<int>(v[2]), static_cast<int>(v[1]),
                        static_cast<int>(v[3]));
    }
    std::free(reply);
    return set;
}

}  // namespace

QMargins RequestFrameExtents(QWidget& window) {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection()) return {};
    xcb_connection_t* c = x11->connection();
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    if (!screen) return {};
    const xcb_window_t root = screen->root;
    const xcb_atom_t request = Atom(c, "_NET_REQUEST_FRAME_EXTENTS");
    const xcb_atom_t extents = Atom(c, "_NET_FRAME_EXTENTS");
    if (request == XCB_ATOM_NONE || !Supported(c, root, request)) return {};

    // The window manager decides the frame from the window's type and hints,
    // which Qt sets when it creates the native window.
    const auto id = static_cast<xcb_window_t>(window.winId());
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = id;
    message.type = request;
    xcb_send_event(c, 0, root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(c);

    QMargins margins;
    const auto deadline = std::chrono::steady_clock::now() + kAnswerTimeout;
    while (!ReadExtents(c, id, extents, &margins)) {
        if (std::chrono::steady_clock::now() >= deadline) return {};
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return margins;
}

}  // namespace rivo::qt
