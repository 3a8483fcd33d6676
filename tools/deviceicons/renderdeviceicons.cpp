// Renders the device interface icons with QPainter: the USB trident, an
// expansion card with its edge contacts for PCI, and a network socket for
// Ethernet. 32 x 32 px on a transparent background, the same dark
// blue-grey strokes as the framework's other icons.

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QTextStream>

namespace {

constexpr int size = 32;
const QColor stroke(0x2f, 0x4a, 0x6d);
const QColor fill(0x5b, 0x8d, 0xc9);
const QColor contact(0xd4, 0xa0, 0x17);

QImage canvas()
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

QImage usbIcon()
{
    QImage image = canvas();
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QPen line(stroke, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(line);
    p.setBrush(Qt::NoBrush);
    // Stem with the arrow head on top.
    p.drawLine(QPointF(16, 8), QPointF(16, 26));
    QPainterPath head;
    head.moveTo(16, 2);
    head.lineTo(20.5, 9);
    head.lineTo(11.5, 9);
    head.closeSubpath();
    p.setBrush(stroke);
    p.drawPath(head);
    // Left branch ending in a circle, right branch ending in a square.
    p.setBrush(Qt::NoBrush);
    QPainterPath left;
    left.moveTo(16, 22);
    left.lineTo(8, 16);
    left.lineTo(8, 13);
    p.drawPath(left);
    QPainterPath right;
    right.moveTo(16, 19);
    right.lineTo(24, 14);
    right.lineTo(24, 11);
    p.drawPath(right);
    p.setPen(QPen(stroke, 1.5));
    p.setBrush(fill);
    p.drawEllipse(QPointF(8, 11), 2.8, 2.8);
    p.drawRect(QRectF(21.5, 6.5, 5, 5));
    // Base plug.
    p.setBrush(stroke);
    p.drawEllipse(QPointF(16, 27.5), 3, 3);
    return image;
}

QImage pciIcon()
{
    QImage image = canvas();
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The card board with a chip on it.
    p.setPen(QPen(stroke, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(fill);
    QPainterPath board;
    board.moveTo(2, 6);
    board.lineTo(30, 6);
    board.lineTo(30, 22);
    board.lineTo(27, 22);
    board.lineTo(27, 25);
    board.lineTo(5, 25);
    board.lineTo(5, 22);
    board.lineTo(2, 22);
    board.closeSubpath();
    p.drawPath(board);
    p.setBrush(stroke);
    p.drawRect(QRectF(7, 10, 9, 7));
    p.setBrush(Qt::white);
    p.setPen(QPen(stroke, 1));
    p.drawRect(QRectF(19, 10, 7, 4));
    // Edge contacts.
    p.setPen(Qt::NoPen);
    p.setBrush(contact);
    for (int i = 0; i < 10; ++i) {
        if (i == 6)
            continue; // the key notch
        p.drawRect(QRectF(6 + i * 2.1, 26, 1.4, 4));
    }
    return image;
}

QImage ethernetIcon()
{
    QImage image = canvas();
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Socket body seen from the front, with the latch opening at the bottom.
    p.setPen(QPen(stroke, 2, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.setBrush(fill);
    p.drawRoundedRect(QRectF(3, 4, 26, 24), 3, 3);
    QPainterPath opening;
    opening.moveTo(7, 9);
    opening.lineTo(25, 9);
    opening.lineTo(25, 20);
    opening.lineTo(21, 20);
    opening.lineTo(21, 24);
    opening.lineTo(11, 24);
    opening.lineTo(11, 20);
    opening.lineTo(7, 20);
    opening.closeSubpath();
    p.setPen(QPen(stroke, 1.5, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.setBrush(stroke);
    p.drawPath(opening);
    // The eight contacts.
    p.setPen(Qt::NoPen);
    p.setBrush(contact);
    for (int i = 0; i < 8; ++i)
        p.drawRect(QRectF(8.6 + i * 2.0, 10, 1.1, 4));
    return image;
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTextStream err(stderr);
    if (argc != 2) {
        err << "usage: render-deviceicons <folder>\n";
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    const struct
    {
        const char *name;
        QImage image;
    } icons[] = {{"usb.png", usbIcon()}, {"pci.png", pciIcon()}, {"ethernet.png", ethernetIcon()}};
    for (const auto &icon : icons) {
        const QString path = dir.filePath(QString::fromLatin1(icon.name));
        if (!icon.image.save(path, "PNG")) {
            err << "cannot write " << path << "\n";
            return 1;
        }
    }
    return 0;
}
