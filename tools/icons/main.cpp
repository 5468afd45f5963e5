// SPDX-License-Identifier: GPL-3.0-or-later
// Draws icon 128 of the resources: sorvanti-32.png and sorvanti-16.png, in the 16 colours of a
// classic palette plus transparency. The shapes are those of src/res/icons/sorvanti.svg.
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <array>
#include <cstdio>

namespace {

// One vector drawing is rendered at two sizes, and each rendering is then reduced to a fixed set
// of colours before it is saved. The position of a colour here is the pixel value stored in the
// image, and the reduction adds one more entry, 16, for transparency. Drawing happens in 32-unit
// coordinates whatever the output size, so the painter must be scaled before the shapes are drawn.
constexpr std::array<QRgb, 16> kPalette{
    0xFF000000, 0xFF800000, 0xFF008000, 0xFF808000, 0xFF000080, 0xFF800080, 0xFF008080, 0xFFC0C0C0,
    0xFF808080, 0xFFFF0000, 0xFF00FF00, 0xFFFFFF00, 0xFF0000FF, 0xFFFF00FF, 0xFF00FFFF, 0xFFFFFFFF,
};

// The drawing on a 32 by 32 grid.
void paintIcon(QPainter& painter) {
    // The one-unit outline is centred on the edge, so a rectangle from 1.5 to 30.5 covers 1 to 31
    // and leaves one unit free on each side.
    painter.setPen(QPen(QColor(0x00, 0x00, 0x00), 1));
    painter.setBrush(QColor(0x00, 0x00, 0x80));
    painter.drawRoundedRect(QRectF(1.5, 1.5, 29, 29), 5, 5);

    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xC0, 0xC0, 0xC0));
    // The bars start at y 7, 12 and 17.
    for (int row = 0; row < 3; ++row)
        painter.drawRect(QRectF(5, 7 + row * 5, 11, 2));
    painter.setBrush(QColor(0x00, 0xFF, 0xFF));
    painter.drawRect(QRectF(5, 24, 22, 2));
    // Spans y 22 to 28, centred on 25 like the line it crosses.
    painter.drawRect(QRectF(11, 22, 3, 6));

    painter.setBrush(QColor(0xFF, 0xFF, 0x00));
    QPainterPath notes;
    notes.addEllipse(QPointF(18.5, 18), 3, 2.3);
    notes.addEllipse(QPointF(25.5, 16), 3, 2.3);
    notes.addRect(QRectF(20.5, 5, 1.5, 13));
    notes.addRect(QRectF(27.5, 3, 1.5, 13));
    QPainterPath beam;
    // Runs from the left edge of the first stem to the right edge of the second, three units
    // thick, with the same slope as the stem tops.
    beam.moveTo(20.5, 5);
    beam.lineTo(29, 3);
    beam.lineTo(29, 6);
    beam.lineTo(20.5, 8);
    beam.closeSubpath();
    painter.drawPath(notes.united(beam));
}

QImage quantised(const QImage& source) {
    // Unpremultiplied pixels hold their true colour; premultiplied ones would look darker where
    // partly transparent and match the wrong entry.
    QImage image = source.convertToFormat(QImage::Format_ARGB32);
    QImage out(image.size(), QImage::Format_Indexed8);
    QList<QRgb> table(kPalette.begin(), kPalette.end());
    table.append(qRgba(0, 0, 0, 0)); // transparent
    out.setColorTable(table);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            QRgb pixel = image.pixel(x, y);
            // An indexed pixel here is either opaque or clear, so soft edges are cut at half:
            // alpha 127 becomes entry 16, alpha 128 gets a solid colour.
            if (qAlpha(pixel) < 128) {
                out.setPixel(x, y, 16);
                continue;
            }
            int best = 0;
            // Negative means no entry has been compared yet.
            long bestDistance = -1;
            for (int index = 0; index < 16; ++index) {
                long dr = qRed(pixel) - qRed(kPalette[index]);
                long dg = qGreen(pixel) - qGreen(kPalette[index]);
                long db = qBlue(pixel) - qBlue(kPalette[index]);
                long distance = dr * dr + dg * dg + db * db;
                // Squared distance gives the same order as distance. Grey (200, 200, 200) is 192
                // from entry 7 but 9075 from white, so 7 wins. On a tie the lower index stays.
                if (bestDistance < 0 || distance < bestDistance) {
                    best = index;
                    bestDistance = distance;
                }
            }
            out.setPixel(x, y, static_cast<uint>(best));
        }
    }
    return out;
}

bool writeIcon(const QString& directory, int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, size > 16);
    painter.scale(size / 32.0, size / 32.0);
    paintIcon(painter);
    // Painting must be finished before the image is read.
    painter.end();
    QString path = directory + QStringLiteral("/sorvanti-%1.png").arg(size);
    if (!quantised(image).save(path, "PNG")) {
        std::fprintf(stderr, "sorvanti-icons: cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication application(argc, argv);
    // Tested after the application is built, because Qt removes its own options from argc.
    if (argc != 2) {
        std::fputs("Usage: sorvanti-icons DIRECTORY\n", stderr);
        return 2;
    }
    QString directory = QString::fromLocal8Bit(argv[1]);
    // If the first size cannot be written, the second is not tried.
    return writeIcon(directory, 32) && writeIcon(directory, 16) ? 0 : 1;
}
