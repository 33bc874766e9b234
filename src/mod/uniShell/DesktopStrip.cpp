// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/uniShell/DesktopStrip.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

// Works out the strip's rectangle at the top of the work area and announces it to the X server as
// a dock window with a reserved band. StripBounds yields the rectangle in the program's
// coordinates; ReserveStripBand scales a band to device pixels, lets TopStrut turn it into
// property values and writes them. Both functions that write properties start from X11Connection
// and return without effect when it gives null. PreferX11Platform only sets an environment
// variable, which Qt reads while the application object is constructed, so it has to run before
// that.
QRect StripBounds(const QRect& workArea, const QRect& reserved, int height) {
  // With a reserved band of rows 0 to 39 the work area starts at row 40, which is 39 + 1, so the
  // top goes back to 0. Without this the strip would move down by its own band at each new
  // calculation.
  QRect area = workArea;
  // The band the strip reserved is what the work area lost at its top.
  if (!reserved.isNull() && area.top() == reserved.bottom() + 1 && reserved.top() < area.top())
    area.setTop(reserved.top());
  return QRect(area.left(), area.top(), area.width(), height);
}

std::array<uint32_t, 12> TopStrut(const QRect& strip, const QRect& root) {
  // A negative value cast to unsigned would become a huge reservation, so it is clamped to 0.
  const auto coordinate = [](int value) { return static_cast<uint32_t>(std::max(value, 0)); };
  std::array<uint32_t, 12> values{};
  // bottom() is the last row inside the rectangle, hence the + 1. The distance counts from the
  // root's edge, not from the strip's top: a 40 pixel strip under a 24 pixel panel has bottom 63
  // and reserves 64.
  values[2] = coordinate(strip.bottom() + 1 - root.top()); // top
  values[8] = coordinate(strip.left() - root.left());      // top_start_x
  // The end is inclusive, as right() is: a strip 1920 wide from 0 ends at 1919.
  values[9] = coordinate(strip.right() - root.left());     // top_end_x
  return values;
}

void PreferX11Platform() {
  if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || qEnvironmentVariableIsEmpty("DISPLAY"))
    return;
  // Either variable is enough to recognise a Wayland session; the platform stays Qt's choice only
  // when both signs are missing.
  if (qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
      qgetenv("XDG_SESSION_TYPE") != QByteArrayLiteral("wayland"))
    return;
  qputenv("QT_QPA_PLATFORM", "xcb");
}

namespace {

// The connection to the X server, or nullptr on another platform.
xcb_connection_t* X11Connection() {
  auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
  if (application == nullptr)
    return nullptr;
  auto* x11 = application->nativeInterface<QNativeInterface::QX11Application>();
  return x11 != nullptr ? x11->connection() : nullptr;
}

xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
  // The 0 lets the server create the atom when no program has used the name yet.
  const xcb_intern_atom_cookie_t cookie =
      xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name);
  // xcb hands the reply over as malloc memory that the caller frees; a failed request gives null
  // and ends as XCB_ATOM_NONE.
  const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
      xcb_intern_atom_reply(connection, cookie, nullptr), &std::free);
  return reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

QRect DevicePixels(const QRect& rect, qreal ratio) {
  return QRect(qRound(rect.x() * ratio), qRound(rect.y() * ratio), qRound(rect.width() * ratio),
               qRound(rect.height() * ratio));
}

} // namespace

void DeclareDockWindow(QWidget& strip) {
  xcb_connection_t* connection = X11Connection();
  if (connection == nullptr)
    return;
  // winId() creates the native window if there is none yet, so the property can be set before the
  // first show.
  const auto window = static_cast<xcb_window_t>(strip.winId());
  const xcb_atom_t dock = Atom(connection, "_NET_WM_WINDOW_TYPE_DOCK");
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window,
                      Atom(connection, "_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM, 32, 1, &dock);
  // xcb only queues requests; the flush sends them now.
  xcb_flush(connection);
}

void ReserveStripBand(QWidget& strip, const QRect& band) {
  xcb_connection_t* connection = X11Connection();
  if (connection == nullptr || strip.screen() == nullptr)
    return;
  const qreal ratio = strip.devicePixelRatioF();
  // Struts are measured from the edges of the whole X screen, so the root is the virtual geometry
  // of all monitors, not the strip's own one.
  const std::array<uint32_t, 12> strut =
      TopStrut(DevicePixels(band, ratio), DevicePixels(strip.screen()->virtualGeometry(), ratio));
  const auto window = static_cast<xcb_window_t>(strip.winId());
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window,
                      Atom(connection, "_NET_WM_STRUT_PARTIAL"), XCB_ATOM_CARDINAL, 32,
                      static_cast<uint32_t>(strut.size()), strut.data());
  // The shorter property serves window managers that do not read the partial one.
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, Atom(connection, "_NET_WM_STRUT"),
                      XCB_ATOM_CARDINAL, 32, 4, strut.data());
  xcb_flush(connection);
}
