// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/qt/HeldPicture.h"

#include <QBackingStore>
#include <QGuiApplication>
#include <QImage>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <xcb/xcb.h>

namespace ui::qt {
namespace {

xcb_connection_t* x11Connection() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

template <class Reply>
using ReplyPointer = std::unique_ptr<Reply, decltype(&std::free)>;

// The visual of a window when its pixels are 32-bit words in the layout of QImage's RGB32 (the
// usual 24-bit true colour of an X server): the picture then goes to the server as it is.
bool takesRgb32(xcb_connection_t* connection, xcb_window_t window, std::uint8_t depth) {
    const xcb_setup_t* setup = xcb_get_setup(connection);
    if (setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST || (depth != 24 && depth != 32))
        return false;
    bool thirtyTwoBits = false;
    for (auto format = xcb_setup_pixmap_formats_iterator(setup); format.rem;
         xcb_format_next(&format))
        if (format.data->depth == depth)
            thirtyTwoBits = format.data->bits_per_pixel == 32;
    ReplyPointer<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, window),
                                        nullptr),
        &std::free);
    if (!thirtyTwoBits || !attributes)
        return false;
    for (auto screen = xcb_setup_roots_iterator(setup); screen.rem; xcb_screen_next(&screen))
        for (auto depths = xcb_screen_allowed_depths_iterator(screen.data); depths.rem;
             xcb_depth_next(&depths))
            for (auto visual = xcb_depth_visuals_iterator(depths.data); visual.rem;
                 xcb_visualtype_next(&visual))
                if (visual.data->visual_id == attributes->visual)
                    return visual.data->red_mask == 0xFF0000 && visual.data->green_mask == 0xFF00 &&
                           visual.data->blue_mask == 0xFF;
    return false;
}

// Sends the picture to a new pixmap of the window's depth, in strips that fit one request.
xcb_pixmap_t uploadPicture(xcb_connection_t* connection, xcb_window_t window, std::uint8_t depth,
                           const QImage& picture) {
    auto width = static_cast<std::uint16_t>(picture.width());
    auto height = static_cast<std::uint16_t>(picture.height());
    xcb_pixmap_t pixmap = xcb_generate_id(connection);
    xcb_create_pixmap(connection, depth, pixmap, window, width, height);
    xcb_gcontext_t context = xcb_generate_id(connection);
    xcb_create_gc(connection, context, pixmap, 0, nullptr);
    const std::size_t rowBytes = std::size_t{width} * 4;
    const std::size_t requestBytes = std::size_t{xcb_get_maximum_request_length(connection)} * 4;
    const int rowsPerRequest =
        static_cast<int>(std::max<std::size_t>(1, (requestBytes - 64) / rowBytes));
    for (int top = 0; top < height; top += rowsPerRequest) {
        int rows = std::min(rowsPerRequest, height - top);
        xcb_put_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, context, width,
                      static_cast<std::uint16_t>(rows), 0, static_cast<std::int16_t>(top), 0, depth,
                      static_cast<std::uint32_t>(rows * rowBytes), picture.constScanLine(top));
    }
    xcb_free_gc(connection, context);
    return pixmap;
}

} // namespace

HeldPicture::HeldPicture(QWidget& window) {
    xcb_connection_t* connection = x11Connection();
    QWindow* handle = window.windowHandle();
    QBackingStore* store = window.backingStore();
    if (!connection || !handle || !store || !handle->isExposed())
        return;
    // What the window last painted is in its backing store, an image on this platform; parts
    // asked to repaint since have not been painted there yet, and stay as they were shown.
    QPaintDevice* device = store->paintDevice();
    if (!device || device->devType() != QInternal::Image)
        return;
    const QImage& painted = *static_cast<const QImage*>(device);
    auto xWindow = static_cast<xcb_window_t>(handle->winId());
    ReplyPointer<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, xWindow), nullptr),
        &std::free);
    if (!geometry || geometry->width > painted.width() || geometry->height > painted.height() ||
        !takesRgb32(connection, xWindow, geometry->depth))
        return;
    QImage picture =
        painted.copy(0, 0, geometry->width, geometry->height)
            .convertToFormat(geometry->depth == 32 ? QImage::Format_ARGB32_Premultiplied
                                                   : QImage::Format_RGB32);
    xcb_pixmap_t pixmap = uploadPicture(connection, xWindow, geometry->depth, picture);
    std::uint32_t background = pixmap;
    xcb_change_window_attributes(connection, xWindow, XCB_CW_BACK_PIXMAP, &background);
    // The window keeps the pixmap as long as it is its background.
    xcb_free_pixmap(connection, pixmap);
    xcb_flush(connection);
    m_window = xWindow;
}

HeldPicture::~HeldPicture() {
    xcb_connection_t* connection = x11Connection();
    if (!held() || !connection)
        return;
    // Back to no background: Qt paints every part of the window itself.
    std::uint32_t none = XCB_BACK_PIXMAP_NONE;
    xcb_change_window_attributes(connection, m_window, XCB_CW_BACK_PIXMAP, &none);
    xcb_flush(connection);
}

} // namespace ui::qt
