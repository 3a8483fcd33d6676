// Renders the framework's undo, redo and restore icons with QPainter: a
// curved arrow turning left, the same arrow mirrored, and a disk with a
// turning arrow for going back to the saved state. 32 x 32 px, transparent
// background, dark blue-grey strokes that stay readable on light and dark
// tool bars.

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

QImage canvas()
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// A curved arrow whose head points left at the top.
void drawUndoArrow(QPainter &p)
{
    QPainterPath arc;
    arc.moveTo(9, 12);
    arc.cubicTo(16, 5, 28, 8, 27, 18);
    arc.cubicTo(26, 25, 18, 27, 12, 25);
    p.setPen(QPen(stroke, 3.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(arc);
    QPainterPath head;
    head.moveTo(3, 11);
    head.lineTo(13, 4);
    head.lineTo(13, 18);
    head.closeSubpath();
    p.setPen(QPen(stroke, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(fill);
    p.drawPath(head);
}

QImage undoIcon()
{
    QImage image = canvas();
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    drawUndoArrow(p);
    return image;
}

QImage redoIcon()
{
    return undoIcon().mirrored(true, false);
}

// A floppy disk with a small turning arrow before it.
QImage restoreIcon()
{
    QImage image = canvas();
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(stroke, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(fill);
    QPainterPath disk;
    disk.moveTo(10, 9);
    disk.lineTo(26, 9);
    disk.lineTo(30, 13);
    disk.lineTo(30, 30);
    disk.lineTo(10, 30);
    disk.closeSubpath();
    p.drawPath(disk);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(14, 10.5, 10, 6));
    p.drawRect(QRectF(13, 21, 14, 8));
    p.translate(-1, -2);
    p.scale(0.55, 0.55);
    drawUndoArrow(p);
    return image;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QDir dir(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("."));
    QTextStream out(stdout);
    const struct
    {
        const char *name;
        QImage image;
    } icons[]
            = {{"undo.png", undoIcon()}, {"redo.png", redoIcon()}, {"restore.png", restoreIcon()}};
    int status = 0;
    for (const auto &icon : icons) {
        const QString path = dir.filePath(QLatin1String(icon.name));
        const bool ok = icon.image.save(path, "PNG");
        out << (ok ? "wrote " : "failed ") << path << '\n';
        if (!ok)
            status = 1;
    }
    return status;
}
