// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The strip's place on the desktop. The strip spans the top of the work area,
// and document windows keep below it, under any window manager of Linux's
// desktops: on X11 the strip is a dock window that reserves its band of the
// screen (_NET_WM_WINDOW_TYPE_DOCK with _NET_WM_STRUT and
// _NET_WM_STRUT_PARTIAL), so the window manager itself places, maximises and
// restores every other window in the work area below it (openbox, GNOME's
// mutter, KDE's KWin and the others that follow the EWMH rules).
//
// A Wayland compositor lets no program place its windows or reserve a part
// of the screen: the program therefore asks for the X11 platform (XWayland)
// when the session offers it, see PreferX11Platform.
#include <QRect>

#include <array>
#include <cstdint>

class QWidget;

// The bounds of the strip of `height` at the top of the work area the
// desktop reports. Once the strip has reserved its band (`reserved`, null
// before), the reported work area leaves that band out; the strip stays at
// the top of what the other panels leave.
QRect StripBounds(const QRect& workArea, const QRect& reserved, int height);

// The twelve values of _NET_WM_STRUT_PARTIAL (left, right, top, bottom, then
// the start and end of each edge's band) that reserve the strip's band
// `strip` at the top edge of the X screen `root`, in device pixels. The
// first four are also _NET_WM_STRUT.
std::array<uint32_t, 12> TopStrut(const QRect& strip, const QRect& root);

// Before the program's first window exists: on a Wayland session that also
// offers X11 (XWayland), the X11 platform, unless the user chose a platform.
void PreferX11Platform();

// Marks the strip as the desktop's dock before it is first shown; nothing on
// a platform other than X11.
void DeclareDockWindow(QWidget& strip);
// Reserves the strip's band of the screen (its frame, in the program's
// coordinates); nothing on a platform other than X11.
void ReserveStripBand(QWidget& strip, const QRect& band);
